// The application object: title, decimal separator, the toolkit's German texts, the icon, and
// the default error handler with its error report, reached the way the window reaches it (an
// OnClick handler that throws).
#include "report_watch.h"

#include "app/error_report.h"
#include "calc/errors.h"
#include "ui/toolkit/tbutton.h"
#include "ui/format_settings.h"
#include "ui/toolkit/tedit.h"

#include <QMenu>

#include <memory>
#include <stdexcept>

class ApplicationTest : public QObject {
    Q_OBJECT

public:
    // The separator must come from the locale at start-up, not stay what it was.
    void beforeInitialize() { FormatSettings.decimalSeparator = '#'; }

private slots:
    void separatorIsTheLocalesAtStartUp()
    {
        // The test runs under LC_ALL=de_DE.UTF-8.
        QCOMPARE(FormatSettings.decimalSeparator, ',');
    }

    void separatorIsReadAgainOnLocaleChange()
    {
        FormatSettings.decimalSeparator = '#';
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(Application, &change);
        QCOMPARE(FormatSettings.decimalSeparator, ',');
    }

    void titleOfExecutable()
    {
        const struct {
            const char* path;
            const char* title;
        } cases[] = {
            {"/usr/bin/rechner", "rechner"},
            {"/opt/CALC.EXE", "Calc"},
            {"RECHNER", "Rechner"},
            {"/home/a.b/mein.rechner.v2", "mein"},
            {"/tmp/rEchNer", "rechner"},
            {"/x/ÄRGER.bin", "Ärger"},
            {"/x/x1 PLUS x2", "x1 plus x2"},
            {"/x/.versteckt", ""},
            {"/x/\xF0\x9D\x90\x80" "BC", "\xF0\x9D\x90\x80" "bc"},
        };
        for (const auto& c : cases)
            QCOMPARE(applicationTitle(QString::fromUtf8(c.path)), QString::fromUtf8(c.title));
        // This test's own executable is UI_App_Tests.bin.
        QCOMPARE(Application->Title(), QStringLiteral("Ui_app_tests"));
    }

    // From a throwing OnClick handler to what the report shows.
    void errorFromAHandlerIsReported()
    {
        const struct {
            std::function<void()> fault;
            const char* text;
        } cases[] = {
            {[] { throw calc::EDivByZero(); }, "Division durch Null."},
            {[] { throw calc::Exception("endet mit Punkt."); }, "endet mit Punkt."},
            {[] { throw calc::Exception(""); }, ""},
            {[] { throw calc::EConvertError("<b>x</b> <img src=a>"); }, "<b>x</b> <img src=a>."},
            {[] { throw calc::Exception("zwei\nZeilen"); }, "zwei\nZeilen."},
            // Not one of ours: shown as an error without a message.
            {[] { throw std::runtime_error("intern"); }, ""},
        };
        TButton button;
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        for (const auto& c : cases) {
            int runs = 0;
            button.OnClick = [&](QObject* Sender) {
                ++runs;
                QCOMPARE(Sender, &button);
                c.fault();
            };
            const auto reports = closingReports([&] { QTest::mouseClick(&button, Qt::LeftButton); });
            QCOMPARE(runs, 1);
            QCOMPARE(reports.size(), 1);
            const SeenReport& report = reports[0];
            QCOMPARE(report.caption, QStringLiteral("Ui_app_tests"));
            QCOMPARE(report.text, QString::fromUtf8(c.text));
            QCOMPARE(report.icon, QMessageBox::Critical);
            QCOMPARE(report.buttons, QStringList{"OK"});
            QCOMPARE(report.labelFormat, Qt::PlainText);
            QVERIFY(report.selectableByMouse);
            QCOMPARE(report.copiedByCtrlC, "---------------------------\n"
                                           "Ui_app_tests\n"
                                           "---------------------------\n"
                                               + QString::fromUtf8(c.text)
                                               + "\n---------------------------\n"
                                                 "OK   \n"
                                                 "---------------------------\n");
        }
    }

    void abortIsDroppedSilently()
    {
        TButton button;
        int runs = 0;
        button.OnClick = [&](QObject*) {
            ++runs;
            throw calc::EAbort("still");
        };
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        const auto reports = closingReports([&] {
            QTest::mouseClick(&button, Qt::LeftButton);
            // Give a wrongly opened box the time to show up.
            QTest::qWait(50);
        });
        QCOMPARE(runs, 1);
        QCOMPARE(reports.size(), 0);
        // The loop goes on: the next click runs the handler again.
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(runs, 2);
    }

    void toolkitTextsAreGerman()
    {
        TEdit field;
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions())
            texts << action->text().remove(u'&').section(u'\t', 0, 0);
        for (const char* expected : {"Kopieren", "Einfügen", "Alles auswählen"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join(", ")));
    }

    void iconIsEmbedded()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        QVERIFY(icon.availableSizes().contains(QSize(32, 32)));
        QWidget window;
        QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
    }
};

RECHNER_QTEST_MAIN(ApplicationTest)
#include "application_test.moc"

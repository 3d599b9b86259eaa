// SPDX-License-Identifier: MIT
// The application object: title, decimal separator, the toolkit's German texts, the icon, and
// the default error handler with its error report, reached the way the window reaches it (an
// OnClick handler that throws).
#include "window_support.h"

#include "frontends/qt/report_box.h"
#include "ui/exceptions.h"
#include "frontends/qt/tbutton.h"
#include "ui/format_settings.h"
#include "frontends/qt/tedit.h"

#include <QMenu>

#include <memory>
#include <stdexcept>

class ApplicationTest : public QObject {
    Q_OBJECT

public:
    // The separator must come from the locale at start-up, not stay what it was.
    void beforeInitialize() { FormatSettings.decimalSeparator = '#'; }

private slots:
    // beforeInitialize left '#' in place, so finding ',' here shows the separator was set from the
    // locale during start-up.
    void separatorIsTheLocalesAtStartUp()
    {
        // The test runs under LC_ALL=de_DE.UTF-8.
        QCOMPARE(FormatSettings.decimalSeparator, ',');
    }

    void separatorIsReadAgainOnLocaleChange()
    {
        // Reset to '#' first, so the comparison proves it is the LocaleChange event itself that
        // reads the separator again.
        FormatSettings.decimalSeparator = '#';
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(Application, &change);
        QCOMPARE(FormatSettings.decimalSeparator, ',');
    }

    void titleOfExecutable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        // From the rows: the title is the part after the last slash up to its first dot. The first
        // character keeps its case and the rest is lower-cased, so "CALC.EXE" gives "Calc" and
        // "rEchNer" gives "rechner".
        QTest::newRow("lower case") << "/usr/bin/rechner" << "rechner";
        QTest::newRow("upper case with suffix") << "/opt/CALC.EXE" << "Calc";
        QTest::newRow("no directory") << "RECHNER" << "Rechner";
        QTest::newRow("dots in directory and name") << "/home/a.b/mein.rechner.v2" << "mein";
        QTest::newRow("first keeps its case") << "/tmp/rEchNer" << "rechner";
        QTest::newRow("umlaut") << "/x/ÄRGER.bin" << "Ärger";
        QTest::newRow("blanks") << "/x/x1 PLUS x2" << "x1 plus x2";
        QTest::newRow("hidden file") << "/x/.versteckt" << "";
        QTest::newRow("outside the BMP") << "/x/\xF0\x9D\x90\x80" "BC" << "\xF0\x9D\x90\x80" "bc";
        // Only the path's first 255 characters count.
        const QString dir248 = "/" + QString(246, u'd') + "/";
        const QString dir252 = "/" + QString(250, u'd') + "/";
        QTest::newRow("255 characters") << dir248 + "RECHNER" << "Rechner";
        QTest::newRow("cut inside the name") << dir252 + "CALCULATOR.EXE" << "Cal";
        QTest::newRow("cut before the dot") << dir248 + "RECHNERX.EXE" << "Rechner";
        // The first 255 characters are "/" and 254 a's with no further slash, so the whole cut
        // remainder becomes the title. In the next row, the 255th character is the slash, which
        // leaves an empty name.
        QTest::newRow("cut inside the directory") << "/" + QString(300, u'a') + "/rechner" << QString(254, u'a');
        QTest::newRow("cut after a slash") << "/" + QString(253, u'a') + "/rechner" << "";
        // dir252 plus "AB" is 254 units, so the cut falls inside the two-unit character. The
        // expected title keeps that character whole.
        QTest::newRow("character of two units at the cut")
            << dir252 + "AB\U0001D400CD" << "Ab\U0001D400";
    }

    void titleOfExecutable()
    {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(applicationTitle(path), title);
    }

    // The title follows the same rules here: "UI_App_Tests.bin" becomes "Ui_app_tests".
    void titleOfThisExecutable()
    {
        // This test's own executable is UI_App_Tests.bin.
        QCOMPARE(Application->Title(), QStringLiteral("Ui_app_tests"));
    }

    // From a throwing OnClick handler to what the report shows.
    void errorFromAHandlerIsReported_data()
    {
        // fault is an index into faults[] in errorFromAHandlerIsReported, in the same order as
        // these rows.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("text");
        // A full stop is added only when the message lacks one. An empty message stays empty, and
        // markup is shown literally because the label's format is plain text.
        QTest::newRow("message without full stop") << 0 << "Division durch Null.";
        QTest::newRow("message with full stop") << 1 << "endet mit Punkt.";
        QTest::newRow("empty message") << 2 << "";
        QTest::newRow("markup") << 3 << "<b>x</b> <img src=a>.";
        QTest::newRow("two lines") << 4 << "zwei\nZeilen.";
        // Not one of ours: shown as an error without a message.
        QTest::newRow("foreign exception") << 5 << "";
    }

    void errorFromAHandlerIsReported()
    {
        QFETCH(int, fault);
        QFETCH(QString, text);
        const std::function<void()> faults[] = {
            [] { throw ui::EDivByZero("Division durch Null"); },
            [] { throw ui::Exception("endet mit Punkt."); },
            [] { throw ui::Exception(""); },
            [] { throw ui::EConvertError("<b>x</b> <img src=a>"); },
            [] { throw ui::Exception("zwei\nZeilen"); },
            [] { throw std::runtime_error("intern"); },
        };
        TButton button;
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        int runs = 0;
        // The handler must run exactly once, with the button itself as Sender.
        button.OnClick = [&](QObject* Sender) {
            ++runs;
            QCOMPARE(Sender, &button);
            faults[fault]();
        };
        const auto reports = closingReports([&] { QTest::mouseClick(&button, Qt::LeftButton); });
        QCOMPARE(runs, 1);
        QCOMPARE(reports.size(), 1);
        const SeenReport& report = reports[0];
        QCOMPARE(report.caption, QStringLiteral("Ui_app_tests"));
        QCOMPARE(report.text, text);
        QCOMPARE(report.icon, QMessageBox::Critical);
        QCOMPARE(report.buttons, QStringList{"OK"});
        QCOMPARE(report.labelFormat, Qt::PlainText);
        QVERIFY(report.selectableByMouse);
        // The Ctrl+C text frames the caption, the message and the button line "OK   " between
        // dashed rules. With an empty message, its line is empty.
        QCOMPARE(report.copiedByCtrlC, "---------------------------\n"
                                       "Ui_app_tests\n"
                                       "---------------------------\n"
                                           + text
                                           + "\n---------------------------\n"
                                             "OK   \n"
                                             "---------------------------\n");
    }

    void abortIsDroppedSilently()
    {
        TButton button;
        int runs = 0;
        button.OnClick = [&](QObject*) {
            ++runs;
            // EAbort must open no report, and the button must keep responding.
            throw ui::EAbort("still");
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
        // createStandardContextMenu hands ownership to the caller, so the unique_ptr deletes the
        // menu.
        const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
        QStringList texts;
        // Mnemonic ampersands and the shortcut after the tab are stripped, so an entry like
        // "&Kopieren\tCtrl+C" compares as "Kopieren".
        for (const QAction* action : menu->actions())
            texts << action->text().remove(u'&').section(u'\t', 0, 0);
        for (const char* expected : {"Kopieren", "Einfügen", "Alles auswählen"})
            QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join(", ")));
    }

    void iconIsEmbedded()
    {
        const QIcon icon = QApplication::windowIcon();
        QVERIFY(!icon.isNull());
        const QList<QSize> sizes{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}};
        // The sizes must match exactly and in this order. The top-left pixel of each size must be
        // fully transparent.
        QCOMPARE(icon.availableSizes(), sizes);
        for (const QSize& size : sizes)
            QCOMPARE(icon.pixmap(size).toImage().pixelColor(0, 0).alpha(), 0);
        QWidget window;
        // A new window takes the application icon, and the equal cacheKey shows it is the same
        // icon.
        QCOMPARE(window.windowIcon().cacheKey(), icon.cacheKey());
    }

    void windowBelongsToItsDesktopEntry()
    {
        // The desktop file name must equal RECHNER_APP_ID, which is defined at build time.
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(RECHNER_APP_ID));
    }
};

RECHNER_QTEST_MAIN(ApplicationTest)
#include "application_test.moc"

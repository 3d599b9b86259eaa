// SPDX-License-Identifier: MIT
// The window and its error report on a Wayland compositor (run by tests/e2e/rechner-wayland.sh
// under a headless weston). A Wayland client cannot place its windows: it can only name the
// report's parent, so that a compositor that centres dialogs over their parent does so, and
// make the report wide enough for the caption in the frame Qt draws there itself.
#include "window_support.h"

#include "frontends/qt/report_box.h"

#include <QApplication>
#include <QFontMetrics>

class WaylandTest : public QObject {
    Q_OBJECT

public:
    void beforeInitialize() {}

private slots:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName().startsWith(QLatin1String("wayland")),
                 qPrintable(QGuiApplication::platformName()));
        Application->CreateForm(Form1);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }

    void windowAsDescribed()
    {
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Form1"));
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(RECHNER_APP_ID));
        QTRY_COMPARE(Form1->frameGeometry().size(), QSize(696, 480));
    }

    // The narrowest reports: a short message, a caption of its own.
    void reportOverTheWindowWithItsWholeCaption_data()
    {
        QTest::addColumn<QString>("x1");
        QTest::addColumn<QString>("x2");
        QTest::addColumn<QString>("text");
        QTest::newRow("Integerüberlauf.") << "-2147483648" << "-1" << "Integerüberlauf.";
        QTest::newRow("Division durch Null.") << "1" << "0" << "Division durch Null.";
    }

    void reportOverTheWindowWithItsWholeCaption()
    {
        QFETCH(QString, x1);
        QFETCH(QString, x2);
        QFETCH(QString, text);
        Form1->edtX1->setText(x1);
        Form1->edtX2->setText(x2);
        QWindow* parent = nullptr;
        int width = 0;
        const auto reports = closingReports([] { Form1->btnDivision->click(); }, CloseBy::Return, [&](TErrorReport& box) {
            QTest::qWaitForWindowExposed(&box);
            parent = box.windowHandle() ? box.windowHandle()->transientParent() : nullptr;
            width = box.frameGeometry().width();
        });
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].text, text);
        QCOMPARE(parent, Form1->windowHandle());
        // Qt's frame on Wayland: the caption centred between an icon and three buttons.
        const int caption = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(reports[0].caption);
        QVERIFY2(width >= caption + 2 * 80, qPrintable(QStringLiteral("%1 wide for a caption of %2").arg(width).arg(caption)));
    }
};

RECHNER_QTEST_MAIN(WaylandTest)
#include "wayland_test.moc"

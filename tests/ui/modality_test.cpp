// SPDX-License-Identifier: MIT
// While an error report is open the window takes nothing from anyone: no handler runs, no field
// changes and no second report opens, whichever route the input takes (a key or a click from
// the window system, an event sent straight to a control, an accessibility action, a write by
// an accessibility text call, a drop, an input method). Runs under de_DE.UTF-8.
#include "window_support.h"

#include "frontends/qt/report_box.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QTimer>

namespace {

QAccessibleInterface* accessibleOf(QWidget* control)
{
    return QAccessible::queryAccessibleInterface(control);
}

// Qt's press action is an animated click: the button goes down at once and clicks when it comes
// up again, a tenth of a second later.
void pressAction(QAbstractButton* control)
{
    accessibleOf(control)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_VERIFY_WITH_TIMEOUT(!control->isDown(), 5000);
}

QAccessibleEditableTextInterface* editable(QWidget* control)
{
    return accessibleOf(control)->editableTextInterface();
}

void sendKey(QWidget* control, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(control, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(control, &release);
}

void clickAtWindow(QWidget* control)
{
    const QPoint at = control->mapTo(Form1, control->rect().center());
    QTest::mouseClick(Form1->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

struct Route {
    const char* name;
    std::function<void()> input;
};

// Each would, without the report, run x1+x2 (output "1,00"), run x1/x2 again (a second report)
// or change a field.
const Route routes[] = {
    {"window system: Space to the focused x1+x2", [] {
         Form1->btnPlus->setFocus();
         QTest::keyClick(Form1->windowHandle(), Qt::Key_Space);
     }},
    {"window system: click on x1+x2", [] { clickAtWindow(Form1->btnPlus); }},
    {"window system: click on x1/x2", [] { clickAtWindow(Form1->btnGeteilt); }},
    {"window system: typing into x2", [] {
         Form1->edtX2->setFocus();
         QTest::keyClick(Form1->windowHandle(), Qt::Key_5);
     }},
    {"sent: Space to x1+x2", [] { sendKey(Form1->btnPlus, Qt::Key_Space); }},
    {"sent: Return to x1/x2", [] { sendKey(Form1->btnGeteilt, Qt::Key_Return); }},
    {"sent: mouse click on x1+x2", [] { QTest::mouseClick(Form1->btnPlus, Qt::LeftButton); }},
    {"sent: typing into x2", [] { QTest::keyClicks(Form1->edtX2, QStringLiteral("5")); }},
    {"sent: Ctrl+V into x2", [] {
         QApplication::clipboard()->setText(QStringLiteral("7"));
         QTest::keyClick(Form1->edtX2, Qt::Key_V, Qt::ControlModifier);
     }},
    {"posted: Space to x1+x2", [] {
         QApplication::postEvent(Form1->btnPlus, new QKeyEvent(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
         QApplication::postEvent(Form1->btnPlus, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
         QApplication::processEvents();
     }},
    {"sent: drop into x2", [] {
         QMimeData data;
         data.setText(QStringLiteral("8"));
         const QPoint at(2, Form1->edtX2->height() / 2);
         QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(Form1->edtX2, &enter);
         QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(Form1->edtX2, &drop);
     }},
    {"sent: input method commit into x2", [] {
         QInputMethodEvent event;
         event.setCommitString(QStringLiteral("9"));
         QApplication::sendEvent(Form1->edtX2, &event);
     }},
    {"program: click() on x1+x2", [] { Form1->btnPlus->click(); }},
    {"program: click() on x1/x2", [] { Form1->btnGeteilt->click(); }},
    {"accessibility: press action on x1+x2", [] { pressAction(Form1->btnPlus); }},
    {"accessibility: press action on x1/x2", [] { pressAction(Form1->btnGeteilt); }},
    {"accessibility: insert text into x2", [] { editable(Form1->edtX2)->insertText(0, QStringLiteral("5")); }},
    {"accessibility: delete text of x1", [] { editable(Form1->edtX1)->deleteText(0, 1); }},
    {"accessibility: replace text of x2", [] { editable(Form1->edtX2)->replaceText(0, 1, QStringLiteral("4")); }},
    {"accessibility: set the value of x1", [] { accessibleOf(Form1->edtX1)->setText(QAccessible::Value, QStringLiteral("6")); }},
};

}  // namespace

class ModalityTest : public QObject {
    Q_OBJECT

public:
    void beforeInitialize() {}

private slots:
    void initTestCase() { QVERIFY(showMainWindow()); }

    void init()
    {
        clearFields();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    // Outside a report every route is live, so the refusals below are the report's doing.
    void routesWorkWithoutAReport()
    {
        Form1->edtX1->setText(QStringLiteral("1"));
        Form1->edtX2->setText(QStringLiteral("0"));
        pressAction(Form1->btnPlus);
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("1,00"));
        editable(Form1->edtX2)->replaceText(0, 1, QStringLiteral("4"));
        QCOMPARE(Form1->edtX2->text(), QStringLiteral("4"));
        sendKey(Form1->btnMal, Qt::Key_Space);
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("4,00"));
    }

    void reportBlocksEveryRoute_data()
    {
        QTest::addColumn<int>("route");
        for (int i = 0; i < int(std::size(routes)); ++i)
            QTest::newRow(routes[i].name) << i;
    }

    void reportBlocksEveryRoute()
    {
        QFETCH(int, route);
        Form1->edtX1->setText(QStringLiteral("12"));
        Form1->edtX2->setText(QStringLiteral("3"));
        Form1->btnPlus->click();
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("15,00"));
        Form1->edtX1->setText(QStringLiteral("1"));
        Form1->edtX2->setText(QStringLiteral("0"));
        Form1->btnGeteilt->setFocus(Qt::OtherFocusReason);

        // A report that got past the block would open inside the route and wait there; this
        // closes it, so the test fails instead of hanging.
        int stacked = 0;
        TErrorReport* first = nullptr;
        QTimer closeStacked;
        closeStacked.setInterval(0);
        connect(&closeStacked, &QTimer::timeout, [&] {
            auto* box = qobject_cast<TErrorReport*>(QApplication::activeModalWidget());
            if (box && box != first && box->isVisible()) {
                ++stacked;
                box->reject();
            }
        });

        QString x1Seen, x2Seen, outputSeen;
        const auto reports = closingReports([] { press(Qt::Key_Space); }, CloseBy::Return, [&](TErrorReport& box) {
            first = &box;
            closeStacked.start();
            routes[route].input();
            QApplication::processEvents();
            closeStacked.stop();
            x1Seen = Form1->edtX1->text();
            x2Seen = Form1->edtX2->text();
            outputSeen = Form1->edtAusgabe->text();
        });
        QCOMPARE(reports.size(), 1);
        QCOMPARE(reports[0].text, QStringLiteral("Gleitkommadivision durch Null."));
        QCOMPARE(stacked, 0);
        QCOMPARE(x1Seen, QStringLiteral("1"));
        QCOMPARE(x2Seen, QStringLiteral("0"));
        QCOMPARE(outputSeen, QStringLiteral("15,00"));
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("15,00"));

        // Usable again at once, by the same route's kind of input.
        Form1->edtX2->setText(QStringLiteral("4"));
        pressAction(Form1->btnGeteilt);
        QCOMPARE(Form1->edtAusgabe->text(), QStringLiteral("0,25"));
    }
};

RECHNER_QTEST_MAIN(ModalityTest)
#include "modality_test.moc"

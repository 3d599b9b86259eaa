/*
 * Implements the helpers the header declares. showMainWindow and clearFields work on Form1 through
 * the application object. closingReports starts a repeating timer on its own stack before it runs
 * the action, so the timer's slot still fires inside any modal loop that an error report starts.
 * There the slot records the box, copies it with Ctrl+C and closes it with Return. The timer stops
 * when the function returns, so the slot never outlives `seen`.
 */
#include "report_watch.h"

#include "app/error_report.h"
#include "ui/form1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTimer>

QList<SeenReport> closingReports(const std::function<void()>& action)
{
    QList<SeenReport> seen;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        auto* box = qobject_cast<TErrorReport*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenReport report;
        report.caption = box->windowTitle();
        report.text = box->text();
        report.icon = box->icon();
        for (const QAbstractButton* button : box->buttons())
            report.buttons << button->text();
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            report.labelFormat = label->textFormat();
            report.selectableByMouse = label->textInteractionFlags() & Qt::TextSelectableByMouse;
        }
        // As a user's keys: to the focused button, which passes what it does not handle on.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        // Clearing first means a box that ignores Ctrl+C records an empty copy rather than an
        // older clipboard text.
        QApplication::clipboard()->clear();
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        report.copiedByCtrlC = QApplication::clipboard()->text();
        seen << report;
        // Return closes the box, so later ticks find no visible modal report unless the action
        // opens another.
        QTest::keyClick(target, Qt::Key_Return);
    });
    poll.start();
    action();
    return seen;
}

bool showMainWindow()
{
    Application->CreateForm(Form1);
    Form1->show();
    return QTest::qWaitForWindowActive(Form1);
}

void clearFields()
{
    for (TEdit* field : {Form1->edtX1, Form1->edtX2, Form1->edtAusgabe})
        field->clear();
}

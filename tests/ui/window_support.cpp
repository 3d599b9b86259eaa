// SPDX-License-Identifier: MIT
#include "window_support.h"

#include "frontends/qt/report_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTimer>

bool showMainWindow()
{
    Application->CreateForm(Form1);
    Form1->show();
    // qWaitForWindowActive gives false if the window has not become active within its timeout, and
    // that is what the caller gets back.
    return QTest::qWaitForWindowActive(Form1);
}

void clearFields()
{
    for (TEdit* field : {Form1->edtX1, Form1->edtX2, Form1->edtAusgabe})
        field->clear();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    // The key goes to the window and not to a widget, so it reaches whichever widget holds focus;
    // callers that aim at a field must give it focus first.
    QTest::keyClick(Form1->windowHandle(), key, modifiers);
}

void paste(TEdit* field, const QString& text)
{
    QApplication::clipboard()->setText(text);
    // press() delivers to the window, so the field must hold focus before the two key clicks or
    // they land elsewhere.
    field->setFocus(Qt::OtherFocusReason);
    // Selecting everything first makes the following Ctrl+V replace the whole content instead of
    // inserting at the caret.
    press(Qt::Key_A, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
}

QString conversionError(const QString& text)
{
    return QStringLiteral("'%1' ist kein gültiger Gleitkommawert.").arg(text);
}

TButton* button(const QString& name)
{
    // findChild yields nullptr when no child of Form1 has that object name.
    return Form1->findChild<TButton*>(name);
}

QList<SeenReport> closingReports(const std::function<void()>& action, CloseBy how,
                                 const std::function<void(TErrorReport&)>& inspect)
{
    QList<SeenReport> seen;
    QTimer poll;
    // A zero interval fires on every pass of whichever event loop is running, including the modal
    // loop of a report opened inside action.
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&seen, how, &inspect] {
        // Between reports there is no modal widget, or it is another kind of widget; such a tick
        // does nothing and waits for the next.
        auto* box = qobject_cast<TErrorReport*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        SeenReport report;
        report.caption = box->windowTitle();
        report.text = box->fullText();
        report.icon = box->icon();
        for (const QAbstractButton* button : box->buttons())
            report.buttons << button->text();
        // When Qt's label is not found, labelFormat and selectableByMouse keep their defaults,
        // AutoText and false.
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            report.labelFormat = label->textFormat();
            report.selectableByMouse = label->textInteractionFlags() & Qt::TextSelectableByMouse;
        }
        // As a user's keys: to the focused button, which passes what it does not handle on.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        // Cleared first, so copiedByCtrlC stays empty unless Ctrl+C really copied something.
        QApplication::clipboard()->clear();
        QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier);
        report.copiedByCtrlC = QApplication::clipboard()->text();
        seen << report;
        // inspect runs while the box is still open, before it is closed below.
        if (inspect)
            inspect(*box);
        switch (how) {
        case CloseBy::Return:
            QTest::keyClick(target, Qt::Key_Return);
            break;
        case CloseBy::Escape:
            QTest::keyClick(target, Qt::Key_Escape);
            break;
        case CloseBy::ClickOk:
            QTest::mouseClick(box->buttons().value(0), Qt::LeftButton);
            break;
        }
    });
    poll.start();
    // The report boxes are closed inside this call, so by the time it returns every report the
    // poll recorded is already in seen.
    action();
    return seen;
}

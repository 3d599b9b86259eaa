// SPDX-License-Identifier: MIT
// TButton: a push button that runs its OnClick handler.
//
// What it adds to QPushButton:
// - OnClick is called inside one try/catch, and whatever it throws goes to the handler the
//   application registered (error_hook.h). This is the place where Qt calls into our code:
//   Debian builds Qt's widget libraries without unwind tables, so an exception must never
//   travel through Qt's frames.
// - On a form, the form hears its keys before it does and does what its keyboard table says
//   (TForm): Enter and Space click it, not with Shift, Ctrl or Alt held; Tab and the arrows move
//   the focus.
// - While a modal window is open, it neither runs OnClick nor takes input, by any route: an
//   accessibility action, click(), an event sent to it (modality.h).
#pragma once

#include <QPushButton>

#include <functional>

// The handler of an event; Sender is the control that raised it.
using TNotifyEvent = std::function<void(QObject* Sender)>;

// Binds a form's handler method to its form object, as an event property expects.
template <class Form>
TNotifyEvent Handler(Form* form, void (Form::*method)(QObject*))
{
    return [form, method](QObject* Sender) { (form->*method)(Sender); };
}

class TButton : public QPushButton {
    Q_OBJECT

public:
    explicit TButton(QWidget* parent = nullptr);

    TNotifyEvent OnClick;

    // Runs OnClick as a click by the user does, errors included.
    void Click();

protected:
    bool event(QEvent* event) override;
};

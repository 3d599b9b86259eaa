// SPDX-License-Identifier: MIT
#include "ui/qt/tbutton.h"

#include "ui/qt/error_hook.h"
#include "ui/qt/modality.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, &TButton::Click);
}

void TButton::Click()
{
    // An accessibility action or a click() from elsewhere comes here past Qt's modality.
    if (BlockedByModal(this))
        return;
    try {
        if (OnClick)
            OnClick(this);
    } catch (...) {
        HandleEventException(this);
    }
}

bool TButton::event(QEvent* event)
{
    if (IsUserInput(event) && BlockedByModal(this)) {
        event->ignore();
        return true;
    }
    return QPushButton::event(event);
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Swallowed with a modifier, so the keystroke does not reach the form either.
        if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
            click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

// SPDX-License-Identifier: MIT
#include "ui/qt/tbutton.h"

#include "ui/qt/error_hook.h"

#include <QKeyEvent>

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, &TButton::Click);
}

void TButton::Click()
{
    try {
        if (OnClick)
            OnClick(this);
    } catch (...) {
        HandleEventException(this);
    }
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

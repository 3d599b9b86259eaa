// SPDX-License-Identifier: MIT
#include "frontends/qt/tbutton.h"

#include "frontends/qt/error_hook.h"
#include "frontends/qt/modality.h"

#include <QEvent>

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

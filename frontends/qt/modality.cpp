// SPDX-License-Identifier: MIT
#include "frontends/qt/modality.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

// False when no modal widget is active or `control` is null; a control whose window is the modal
// one, or that the modal widget contains, is not blocked.
bool BlockedByModal(const QWidget* control)
{
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && control && control->window() != modal && !modal->isAncestorOf(control);
}

// `event` must not be null; any type not listed here, such as Paint or FocusIn, counts as not from
// the user, so a blocked control still handles it.
bool IsUserInput(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

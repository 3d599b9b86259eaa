// SPDX-License-Identifier: MIT
// Modality on every route.
//
// Qt blocks the windows behind a modal box only for the input that comes from the window
// system. A click that arrives as an accessibility action, a text that a screen reader or a
// voice-control tool writes into a field, and an event sent straight to a control all pass by
// it, so they would run a handler, change a field or stack a second box while the first is
// open. The controls ask here before they act on any of them.
#pragma once

class QEvent;
class QWidget;

// True while a modal window is open that `control` is not part of.
bool BlockedByModal(const QWidget* control);

// True for the kinds of event that carry input from the user (keys, mouse, wheel, touch,
// input method, drag and drop, context menu), which a blocked control must not act on.
bool IsUserInput(const QEvent* event);

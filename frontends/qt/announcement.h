// SPDX-License-Identifier: MIT
// Telling assistive technology something without moving the focus.
//
// A screen reader speaks what has the focus and what changes there; a text set into another
// control goes unheard. With Orca and Qt 6.4 neither a text or value change of that control,
// nor its description, nor the focused control's description is spoken. What is spoken is an
// object of the notification role appearing: Orca says its role and name ("Benachrichtigung
// Ergebnis 15,00") and leaves the focus where it is.
//
// The object is a widget of one pixel that draws nothing and takes no input, beside the
// control it speaks for; it stays shown until the next announcement, when it is hidden and
// shown again, so the same text twice is spoken twice.
#pragma once

class QString;
class QWidget;

// Announces `text` in the window of `control`.
void Announce(QWidget* control, const QString& text);

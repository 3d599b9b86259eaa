// SPDX-License-Identifier: MIT
#include "frontends/qt/tlabel.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent) {}

bool TLabel::event(QEvent* event)
{
    // QLabel applies the event first, so sizeHint() below already reflects the new font.
    const bool handled = QLabel::event(event);
    // On first polish or a font change, resize to fit the caption; resize keeps the position.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        resize(sizeHint());
    return handled;
}

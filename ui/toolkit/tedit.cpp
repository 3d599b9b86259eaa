#include "ui/toolkit/tedit.h"

#include <QFocusEvent>

#include <limits>

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // QLineEdit cuts every text at 32767 characters, a paste too, without a word; the field
    // keeps whatever the user puts in, and the calculation judges it.
    setMaxLength(std::numeric_limits<int>::max());
}

std::string TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(const std::string& text)
{
    setText(QString::fromStdString(text));
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason)
        selectAll();
}

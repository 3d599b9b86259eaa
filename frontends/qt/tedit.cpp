// SPDX-License-Identifier: MIT
#include "frontends/qt/tedit.h"

#include "ui/first_line.h"
#include "frontends/qt/accessible_edit.h"
#include "frontends/qt/modality.h"
#include "ui/keyboard.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QValidator>

#include <limits>

namespace {

// How a focus reason of Qt's counts for the keyboard table.
ui::FocusReason tableReason(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason: return ui::FocusReason::Keyboard;
    case Qt::MouseFocusReason: return ui::FocusReason::Mouse;
    case Qt::ActiveWindowFocusReason: return ui::FocusReason::Reactivation;
    default: return ui::FocusReason::Program;
    }
}

// Every change of a QLineEdit's text, whatever brought it (a paste by key, menu or middle
// click, a drop, an input method, setText), passes its validator before it is shown: the one
// place that sees them all, with the caret after what came in.
class FirstLineOnly : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        std::u16string text = input.toStdU16String();
        std::ptrdiff_t caret = pos;
        rule_.apply(text, caret);
        if (text.size() != static_cast<std::size_t>(input.size()))
            input = QString::fromStdU16String(text);
        pos = static_cast<int>(caret);
        return Acceptable;
    }

private:
    mutable ui::FirstLineRule rule_;
};

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // Before anything here raises an accessibility event, which would make Qt's own accessible.
    InstallEditAccessible();
    // QLineEdit cuts every text at 32767 characters, a paste too, without a word; the field
    // keeps whatever the user puts in, and the calculation judges it.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new FirstLineOnly(this));
}

std::string TEdit::Text() const
{
    return text().toStdString();
}

void TEdit::SetText(const std::string& text)
{
    setText(QString::fromStdString(text));
}

bool TEdit::event(QEvent* event)
{
    if (IsUserInput(event) && BlockedByModal(this)) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (ui::selectsAllOnFocus(ui::ControlKind::Edit, tableReason(event->reason())))
        selectAll();
}

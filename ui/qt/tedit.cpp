// SPDX-License-Identifier: MIT
#include "ui/qt/tedit.h"

#include "ui/qt/accessible_edit.h"
#include "ui/qt/announcement.h"
#include "ui/qt/modality.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

// LF, CR, VT, FF, NEL and the Unicode line and paragraph separators; a tab is no line break.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case u'\u0085':
    case u'\u2028':
    case u'\u2029':
        return true;
    default:
        return false;
    }
}

qsizetype firstLineBreak(const QString& text, qsizetype from = 0)
{
    const auto found = std::find_if(text.begin() + from, text.end(), isLineBreak);
    return found == text.end() ? -1 : found - text.begin();
}

// Every change of a QLineEdit's text, whatever brought it (a paste by key, menu or middle
// click, a drop, an input method, setText), passes its validator before it is shown: the one
// place that sees them all. It receives the whole new text with the caret after what came in;
// the text accepted before tells where that begins.
class FirstLineOnly : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        if (firstLineBreak(input) < 0) {
            accepted_ = input;
            return Acceptable;
        }
        qsizetype start = 0;
        qsizetype end = input.size();
        const qsizetype after = input.size() - pos;
        if (pos >= 0 && pos <= input.size() && after <= accepted_.size()
            && QStringView(accepted_).right(after) == QStringView(input).mid(pos)) {
            // What came in ends at the caret and began where the text first differs from the one
            // before (never past the caret, never into the part after it).
            const qsizetype limit = std::min<qsizetype>(pos, accepted_.size() - after);
            while (start < limit && accepted_[start] == input[start])
                ++start;
            end = pos;
        }
        const qsizetype cut = firstLineBreak(input, start);
        if (cut >= 0 && cut < end) {
            input.remove(cut, end - cut);
            end = cut;
        }
        // Only if the text before was not the one seen here (some change passed by unchecked)
        // can a break be left; no field ever keeps one.
        if (const qsizetype left = firstLineBreak(input); left >= 0) {
            input.truncate(left);
            end = std::min(end, left);
        }
        pos = static_cast<int>(end);
        accepted_ = input;
        return Acceptable;
    }

private:
    mutable QString accepted_;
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
    // Only the program writes into a read-only field, to tell the user something; a screen
    // reader would not say it while the focus is elsewhere.
    if (isReadOnly()) {
        const QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this);
        const QString name = self ? self->text(QAccessible::Name) : accessibleName();
        Announce(this, name.isEmpty() ? this->text() : name + u' ' + this->text());
    }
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
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason)
        selectAll();
}

// SPDX-License-Identifier: MIT
#include "frontends/qt/accessible_edit.h"

#include "frontends/qt/modality.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>

#include <algorithm>

namespace {

// The accessible of one QLineEdit, which also serves as its text and editable-text interfaces.
// Every offset is a position in the field's QString, clamped to 0 to characterCount(). Reads go
// straight to the field, and every write ends in replaceText.
class EditAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(QLineEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {}

    // Both text interfaces are this same object, cast to the base that Qt asks for; any other type
    // is left to the widget accessible.
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // The two flags are always opposite, so a read-only field is never also reported editable.
        state.readOnly = edit()->isReadOnly();
        state.editable = !edit()->isReadOnly();
        state.selectableText = true;
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return edit()->text();
        return QAccessibleWidget::text(kind);
    }

    void setText(QAccessible::Text kind, const QString& text) override
    {
        if (kind != QAccessible::Value) {
            QAccessibleWidget::setText(kind, text);
            return;
        }
        // Replacing the whole range lets replaceText's checks apply to a value set this way as
        // well.
        replaceText(0, characterCount(), text);
    }

    // QAccessibleTextInterface

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The field has at most one selection, index 0; any other index, or no selection, reports
        // the empty range 0 to 0.
        if (selectionIndex != 0 || !edit()->hasSelectedText())
            return;
        *startOffset = edit()->selectionStart();
        *endOffset = edit()->selectionEnd();
    }

    int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }

    void addSelection(int startOffset, int endOffset) override { setSelection(0, startOffset, endOffset); }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            edit()->deselect();
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex != 0)
            return;
        // Both ends are clamped before the length is taken, so an end before the start gives a
        // negative length.
        const int start = clamped(startOffset);
        edit()->setSelection(start, clamped(endOffset) - start);
    }

    int cursorPosition() const override { return edit()->cursorPosition(); }

    void setCursorPosition(int position) override { edit()->setCursorPosition(clamped(position)); }

    QString text(int startOffset, int endOffset) const override
    {
        const int start = clamped(startOffset);
        // A reversed range gives an empty text instead of a negative count.
        return edit()->text().mid(start, std::max(clamped(endOffset) - start, 0));
    }

    int characterCount() const override { return static_cast<int>(edit()->text().size()); }

    QRect characterRect(int offset) const override
    {
        const QString content = edit()->text();
        // There is no rectangle past the last character, including at offset == size.
        if (offset < 0 || offset >= content.size())
            return {};
        // The caret's place is the one position the field tells; the others lie at the text's
        // advance from it, as the text scrolls as a whole.
        const QFontMetrics metrics(edit()->font());
        const int caret = edit()->cursorPosition();
        const QRect caretRect = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // Worked example: with digits 7 px wide, the caret at 2 and the caret's centre at x 30,
        // offset 5 lies at 30 + 35 − 14 = 51.
        const int x = caretRect.center().x() + metrics.horizontalAdvance(content.left(offset))
                      - metrics.horizontalAdvance(content.left(caret));
        QRect rect(x, caretRect.top(), metrics.horizontalAdvance(content.mid(offset, 1)), caretRect.height());
        rect.moveTopLeft(edit()->mapToGlobal(rect.topLeft()));
        return rect;
    }

    int offsetAtPoint(const QPoint& point) const override
    {
        const QPoint local = edit()->mapFromGlobal(point);
        // A point outside the field has no offset, and that is reported as -1.
        if (!edit()->rect().contains(local))
            return -1;
        return edit()->cursorPositionAt(local);
    }

    void scrollToSubstring(int startIndex, int endIndex) override
    {
        // The caret goes to the end first and then to the start, so it finishes at the start.
        edit()->setCursorPosition(clamped(endIndex));
        edit()->setCursorPosition(clamped(startIndex));
    }

    // The field shows its whole text in one font and colour: one run, the whole text.
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        // Outside 0 to characterCount() the run is empty at the offset, raised to 0 if negative:
        // offset 7 in "12" gives 7 to 7.
        if (offset < 0 || offset > characterCount())
            *startOffset = *endOffset = std::max(offset, 0);
        return {};
    }

    // QAccessibleEditableTextInterface

    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }

    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }

    // The range is selected and then deleted or typed over, so the field treats the change like
    // typed input. A reversed range is raised to an empty range at its start, and an empty range
    // with an empty text changes nothing.
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (edit()->isReadOnly() || !edit()->isEnabled() || BlockedByModal(edit()))
            return;
        const int start = clamped(startOffset);
        const int end = std::max(clamped(endOffset), start);
        if (start == end && text.isEmpty())
            return;
        edit()->setSelection(start, end - start);
        if (text.isEmpty())
            edit()->del();
        else
            edit()->insert(text);
    }

private:
    QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }

    // Keeps any offset from assistive technology inside the field's text.
    int clamped(int offset) const { return std::clamp(offset, 0, characterCount()); }
};

QAccessibleInterface* editAccessible(const QString& className, QObject* object)
{
    // Only a TEdit that really is a QLineEdit gets this accessible; for anything else nullptr
    // leaves the choice to Qt.
    if (className == QLatin1String("TEdit"))
        if (auto* edit = qobject_cast<QLineEdit*>(object))
            return new EditAccessible(edit);
    return nullptr;
}

}  // namespace

void InstallEditAccessible()
{
    // The static's initialiser runs once, so later calls install nothing more.
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(editAccessible), true);
}

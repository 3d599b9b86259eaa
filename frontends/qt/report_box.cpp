// SPDX-License-Identifier: MIT
#include "frontends/qt/report_box.h"

#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>


namespace {

// Qt's label breaks a line only at a break opportunity.
constexpr char16_t breakOpportunity = u'\u200B';  // zero-width space

// What a key does in the box by the report's rules.
ui::ReportAction reportAction(const QKeyEvent* event)
{
    ui::ReportKey key;
    switch (event->key()) {
    case Qt::Key_C: key = ui::ReportKey::C; break;
    case Qt::Key_Insert: key = ui::ReportKey::Insert; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = ui::ReportKey::Enter; break;
    case Qt::Key_Escape: key = ui::ReportKey::Escape; break;
    default: return ui::ReportAction::Toolkit;
    }
    // The keypad's keys are the same keys; a modifier the rules do not know makes another one.
    const Qt::KeyboardModifiers held = event->modifiers() & ~Qt::KeypadModifier;
    if (held & ~(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return ui::ReportAction::Toolkit;
    const unsigned modifiers = (held & Qt::ShiftModifier ? ui::Shift : 0u)
                               | (held & Qt::ControlModifier ? ui::Ctrl : 0u)
                               | (held & Qt::AltModifier ? ui::Alt : 0u);
    return ui::reportKeyAction(key, modifiers);
}

}  // namespace

TErrorReport::TErrorReport(const QString& caption, const QString& text, QWidget* owner) : QMessageBox(owner)
{
    setIcon(QMessageBox::Critical);
    setStandardButtons(QMessageBox::Ok);
    // The format first: text set before it would be taken for markup if it looked like some.
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    SetReport(caption, text);
}

void TErrorReport::SetReport(const QString& caption, const QString& text)
{
    setWindowTitle(caption);
    // QMessageBox leaves room beside the caption for a window manager's buttons. On Wayland Qt
    // draws the frame itself: the caption centred, an icon on the left and three buttons on the
    // right, about 80 pixels each side, and a narrow box ("Integerüberlauf.") cut "rechner" to
    // "rechn". A spacer of no height across the top row keeps the box wide enough.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        auto* grid = qobject_cast<QGridLayout*>(layout());
        if (grid && !captionRoom_) {
            captionRoom_ = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
            grid->addItem(captionRoom_, 0, 0, 1, grid->columnCount());
        }
        if (captionRoom_) {
            const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
            captionRoom_->changeSize(metrics.horizontalAdvance(caption) + 2 * 90, 0, QSizePolicy::Minimum,
                                     QSizePolicy::Minimum);
            grid->invalidate();
        }
    }
    text_ = text;
    whole_ = text.toStdU16String();
    shown_ = ui::showReport(whole_);
    const QString shown = QString::fromStdU16String(ui::withBreaks(shown_, breakOpportunity));
    QMessageBox::setText(shown);

    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->removeEventFilter(this);
        label->setAccessibleName(QString());
        if (shown != text) {
            label->installEventFilter(this);
            label->setAccessibleName(QString::fromStdU16String(shown_.text));
        }
    }
}

QString TErrorReport::copiedText() const
{
    return QString::fromStdU16String(ui::copiedReport(windowTitle().toStdU16String(), whole_, ui::kReportButton));
}

QString TErrorReport::selectedText(const QLabel* label) const
{
    const qsizetype start = label->selectionStart();
    if (start < 0)
        return {};
    const auto unmarked = [this](qsizetype marked) {
        return ui::unmarkedPosition(shown_, static_cast<std::size_t>(marked));
    };
    const std::u16string_view copied = ui::copiedSelection(shown_, whole_, unmarked(start),
                                                           unmarked(start + label->selectedText().size()));
    return QString(reinterpret_cast<const QChar*>(copied.data()), static_cast<qsizetype>(copied.size()));
}

void TErrorReport::keyPressEvent(QKeyEvent* event)
{
    // The keys the focused OK button leaves to the box (it clicks itself on Enter).
    switch (reportAction(event)) {
    case ui::ReportAction::Copy:
        QGuiApplication::clipboard()->setText(copiedText());
        return;
    case ui::ReportAction::Close:
        if (QAbstractButton* ok = button(QMessageBox::Ok)) {
            ok->click();
            return;
        }
        break;
    case ui::ReportAction::Toolkit:
        break;
    }
    QMessageBox::keyPressEvent(event);
}

bool TErrorReport::eventFilter(QObject* watched, QEvent* event)
{
    // Only installed on the label of a text shown otherwise than it is: its own copying would
    // copy the zero-width spaces and the "…".
    auto* label = qobject_cast<QLabel*>(watched);
    if (!label)
        return QMessageBox::eventFilter(watched, event);
    QClipboard* clipboard = QGuiApplication::clipboard();
    switch (event->type()) {
    case QEvent::KeyPress:
        if (reportAction(static_cast<QKeyEvent*>(event)) == ui::ReportAction::Copy && label->hasSelectedText()) {
            clipboard->setText(selectedText(label));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        // The label puts its selection into the X11 primary selection when the button goes up.
        if (clipboard->supportsSelection()) {
            static_cast<QObject*>(label)->event(event);
            if (label->hasSelectedText())
                clipboard->setText(selectedText(label), QClipboard::Selection);
            return true;
        }
        break;
    case QEvent::ContextMenu: {
        // The label's own menu, with copying that copies the text.
        QMenu menu(label);
        QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy"));
        copy->setShortcut(QKeySequence::Copy);
        copy->setEnabled(label->hasSelectedText());
        menu.addSeparator();
        QAction* selectAll = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All"));
        selectAll->setShortcut(QKeySequence::SelectAll);
        const QAction* chosen = menu.exec(static_cast<QContextMenuEvent*>(event)->globalPos());
        if (chosen == copy)
            clipboard->setText(selectedText(label));
        else if (chosen == selectAll)
            label->setSelection(0, static_cast<int>(label->text().size()));
        return true;
    }
    default:
        break;
    }
    return QMessageBox::eventFilter(watched, event);
}

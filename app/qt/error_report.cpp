// SPDX-License-Identifier: MIT
#include "app/qt/error_report.h"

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

#include <algorithm>

namespace {

constexpr QChar breakOpportunity = u'\u200B';  // zero-width space
constexpr QChar ellipsis = u'\u2026';

// A break between `before` and `after` neither splits a character of two UTF-16 units nor
// parts a base character from the mark that follows it.
bool breakableBetween(QChar before, QChar after)
{
    return !before.isHighSurrogate() && !after.isLowSurrogate() && !after.isMark();
}

// Appends text[from, to) to `shown`, with break opportunities inside words longer than
// `longestWord`, and the whole text's position of each shown position to `whole`.
void appendShown(const QString& text, qsizetype from, qsizetype to, qsizetype longestWord, QString& shown,
                 std::vector<qsizetype>& whole)
{
    qsizetype wordStart = from;
    for (qsizetype i = from; i < to; ++i) {
        if (text[i].isSpace())
            wordStart = i + 1;
        shown += text[i];
        whole.push_back(i);
        const bool inLongWord = [&] {
            qsizetype end = i + 1;
            while (end < to && !text[end].isSpace() && end - wordStart <= longestWord)
                ++end;
            return end - wordStart > longestWord;
        }();
        if (inLongWord && i + 1 < to && !text[i + 1].isSpace() && breakableBetween(text[i], text[i + 1])) {
            shown += breakOpportunity;
            whole.push_back(i + 1);
        }
    }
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
    wholePosition_.clear();
    QString shown;
    if (text.size() <= longestShown) {
        appendShown(text, 0, text.size(), longestUnbrokenWord, shown, wholePosition_);
    } else {
        // Never split a character outside the basic plane into halves.
        const qsizetype head = shownEnds - (text[shownEnds - 1].isHighSurrogate() ? 1 : 0);
        const qsizetype tail = shownEnds - (text[text.size() - shownEnds].isLowSurrogate() ? 1 : 0);
        appendShown(text, 0, head, longestUnbrokenWord, shown, wholePosition_);
        shown += ellipsis;
        wholePosition_.push_back(head);
        appendShown(text, text.size() - tail, text.size(), longestUnbrokenWord, shown, wholePosition_);
    }
    wholePosition_.push_back(text.size());
    QMessageBox::setText(shown);

    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        label->removeEventFilter(this);
        label->setAccessibleName(QString());
        if (shown != text) {
            label->installEventFilter(this);
            label->setAccessibleName(QString(shown).remove(breakOpportunity));
        }
    }
}

QString TErrorReport::copiedText() const
{
    const QString rule = QStringLiteral("---------------------------\n");
    QString buttons;
    for (const QAbstractButton* b : this->buttons())
        buttons += b->text().remove(u'&') + QStringLiteral("   ");
    return rule + windowTitle() + u'\n' + rule + fullText() + u'\n' + rule + buttons + u'\n' + rule;
}

QString TErrorReport::selectedText(const QLabel* label) const
{
    const qsizetype start = label->selectionStart();
    if (start < 0)
        return {};
    const auto at = [this](qsizetype shown) {
        return wholePosition_[static_cast<size_t>(std::clamp<qsizetype>(shown, 0, wholePosition_.size() - 1))];
    };
    const qsizetype from = at(start);
    const qsizetype to = at(start + label->selectedText().size());
    return text_.mid(from, to - from);
}

void TErrorReport::keyPressEvent(QKeyEvent* event)
{
    // Qt offers this only on Windows.
    if (event == QKeySequence::Copy) {
        QGuiApplication::clipboard()->setText(copiedText());
        return;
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
        if (static_cast<QKeyEvent*>(event) == QKeySequence::Copy && label->hasSelectedText()) {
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

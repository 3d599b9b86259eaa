#include "app/error_report.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TErrorReport::TErrorReport(const QString& caption, const QString& text, QWidget* owner)
    : QMessageBox(owner), text_(text)
{
    setIcon(QMessageBox::Critical);
    setWindowTitle(caption);
    setStandardButtons(QMessageBox::Ok);
    // The format first: text set before it would be taken for markup if it looked like some.
    setTextFormat(Qt::PlainText);
    if (text.size() <= longestShown) {
        QMessageBox::setText(text);
    } else {
        // Never split a character outside the basic plane into halves.
        headShown_ = shownEnds - (text[shownEnds - 1].isHighSurrogate() ? 1 : 0);
        tailShown_ = shownEnds - (text[text.size() - shownEnds].isLowSurrogate() ? 1 : 0);
        QMessageBox::setText(text.left(headShown_) + u'\u2026' + text.right(tailShown_));
        if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            label->installEventFilter(this);
    }
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QString TErrorReport::copiedText() const
{
    const QString rule = QStringLiteral("---------------------------\n");
    QString buttons;
    for (const QAbstractButton* b : this->buttons())
        buttons += b->text().remove(u'&') + QStringLiteral("   ");
    return rule + windowTitle() + u'\n' + rule + fullText() + u'\n' + rule + buttons + u'\n' + rule;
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
    // Only installed on the label of a shortened text: its own copy would copy the "…".
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event) == QKeySequence::Copy
        && label->hasSelectedText()) {
        // Shown positions up to the "…" are the text's own; after it they stand for the tail.
        const auto wholePosition = [this](qsizetype shown) {
            return shown <= headShown_ ? shown : text_.size() - tailShown_ + (shown - headShown_ - 1);
        };
        const qsizetype from = wholePosition(label->selectionStart());
        const qsizetype to = wholePosition(label->selectionStart() + label->selectedText().size());
        QGuiApplication::clipboard()->setText(text_.mid(from, to - from));
        return true;
    }
    return QMessageBox::eventFilter(watched, event);
}

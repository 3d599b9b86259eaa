// SPDX-License-Identifier: MIT
// The error report: how an error's message reaches the user.
#pragma once

#include "ui/report_text.h"

#include <QMessageBox>

class QLabel;

// A modal box with the error icon and a single OK button. The text is plain text (an operand
// like <b>x</b> shows literally) and can be selected with the mouse; Ctrl+C copies caption and
// text, laid out as other message boxes do, so the error can be pasted into a mail.
//
// What is shown and what is copied are the report rule's (ui/report_text.h): a long text shown
// by its ends around "…", break points inside long words, and everything that copies (Ctrl+C on
// the box, Ctrl+C, the context menu and the mouse selection in the label) copies the whole text.
// Qt's label wraps only at break opportunities, so the rule's break points are shown as
// zero-width spaces, which no copy takes along.
//
// One box serves every report of a program (SetReport gives it the next caption and text): a
// box made and destroyed for each report left about 1.5 KB behind in Qt on X11 every time.
class TErrorReport : public QMessageBox {
    Q_OBJECT

public:
    TErrorReport(const QString& caption, const QString& text, QWidget* owner);

    // The next report's caption and text, as a new box would show them.
    void SetReport(const QString& caption, const QString& text);

    // The whole text, as given; QMessageBox::text() holds what is shown.
    const QString& fullText() const { return text_; }

    QString copiedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The part of the text that the label's selection shows.
    QString selectedText(const QLabel* label) const;

    QString text_;
    std::u16string whole_;
    ui::ShownReport shown_;
    // On Wayland: room for the caption in the frame Qt draws (see SetReport).
    class QSpacerItem* captionRoom_ = nullptr;
};

// SPDX-License-Identifier: MIT
// The error report: how an error's message reaches the user.
#pragma once

#include <QMessageBox>

#include <vector>

class QLabel;

// A modal box with the error icon and a single OK button. The text is plain text (an operand
// like <b>x</b> shows literally) and can be selected with the mouse; Ctrl+C copies caption and
// text, laid out as other message boxes do, so the error can be pasted into a mail.
//
// What is shown differs from the text in two ways, and everything that copies (Ctrl+C on the
// box, Ctrl+C, the context menu and the mouse selection in the label) still copies the text
// itself:
// - A word too long for a line (a long operand) may break anywhere: the label wraps only at
//   break opportunities, and a word wider than the box would run off its edge, so zero-width
//   spaces are shown between the characters of long words.
// - A text of many thousand characters (a long paste quoted by the conversion error) is shown
//   with its middle replaced by "…": Qt lays a label's text out several times while sizing the
//   box, at about 10 ms per thousand characters, so a megabyte would freeze the program for
//   minutes, and a line that long cannot be read on screen anyway. A selection that takes in
//   the "…" takes in everything it stands for.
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

    // Texts longer than this are shown shortened to their first and last `shownEnds` characters.
    static constexpr qsizetype longestShown = 2000;
    static constexpr qsizetype shownEnds = 500;
    // Words longer than this may break between any two characters.
    static constexpr qsizetype longestUnbrokenWord = 20;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The part of the text that the label's selection shows.
    QString selectedText(const QLabel* label) const;

    QString text_;
    // On Wayland: room for the caption in the frame Qt draws (see SetReport).
    class QSpacerItem* captionRoom_ = nullptr;
    // For each position in the shown text (and its end), the position in the whole text.
    std::vector<qsizetype> wholePosition_;
};

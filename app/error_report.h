// The error report: how an error's message reaches the user.
#pragma once

#include <QMessageBox>

// A modal box with the error icon and a single OK button. The text is plain text (an operand
// like <b>x</b> shows literally) and can be selected with the mouse; Ctrl+C copies caption and
// text, laid out as other message boxes do, so the error can be pasted into a mail.
//
// A text of many thousand characters (a long paste quoted by the conversion error) is shown
// with its middle replaced by "…": Qt lays a label's text out several times while sizing the
// box, at about 10 ms per thousand characters, so a megabyte would freeze the program for
// minutes, and a line that long cannot be read on screen anyway. Everything that copies still
// copies the whole text: Ctrl+C on the box, and Ctrl+C on a selection in the label, where a
// selection that takes in the "…" takes in everything it stands for.
class TErrorReport : public QMessageBox {
    Q_OBJECT

public:
    TErrorReport(const QString& caption, const QString& text, QWidget* owner);

    // The whole text, as given; QMessageBox::text() holds what is shown.
    const QString& fullText() const { return text_; }

    QString copiedText() const;

    // Texts longer than this are shown shortened to their first and last `shownEnds` characters.
    static constexpr qsizetype longestShown = 2000;
    static constexpr qsizetype shownEnds = 500;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString text_;
    qsizetype headShown_ = 0;  // length of the shown beginning when shortened, else 0
    qsizetype tailShown_ = 0;
};

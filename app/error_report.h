// The error report: how an error's message reaches the user.
#pragma once

#include <QMessageBox>

// A modal box with the error icon and a single OK button. The text is plain text (an operand
// like <b>x</b> shows literally) and can be selected with the mouse; Ctrl+C copies caption and
// text, laid out as other message boxes do, so the error can be pasted into a mail.
class TErrorReport : public QMessageBox {
    Q_OBJECT

public:
    TErrorReport(const QString& caption, const QString& text, QWidget* owner);

    QString copiedText() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

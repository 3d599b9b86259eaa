// The error report: how an error's message reaches the user.
#pragma once

#include <QMessageBox>

// The message as the report shows it: a full stop is added unless the message is empty or its
// last character sorts at or before "." (so "Text." stays, "Text)" and "Text " stay too).
QString completedMessage(const QString& message);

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

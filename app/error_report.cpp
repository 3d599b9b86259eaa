#include "app/error_report.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>

TErrorReport::TErrorReport(const QString& caption, const QString& text, QWidget* owner)
    : QMessageBox(owner)
{
    setIcon(QMessageBox::Critical);
    setWindowTitle(caption);
    setStandardButtons(QMessageBox::Ok);
    // The format first: text set before it would be taken for markup if it looked like some.
    setTextFormat(Qt::PlainText);
    setText(text);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

QString TErrorReport::copiedText() const
{
    const QString rule = QStringLiteral("---------------------------\n");
    QString buttons;
    for (const QAbstractButton* b : this->buttons())
        buttons += b->text().remove(u'&') + QStringLiteral("   ");
    return rule + windowTitle() + u'\n' + rule + text() + u'\n' + rule + buttons + u'\n' + rule;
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

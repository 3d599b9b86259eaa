// SPDX-License-Identifier: MIT
// What the window tests share: showing the window, typing, pasting and pressing as a user does,
// closing the error reports a test triggers, the conversion error's text, and the test entry
// that creates the application object the program uses.
#pragma once

#include "frontends/qt/application.h"
#include "frontends/qt/form1.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>

// Creates the main window as start-up does, shows it and waits until it is active.
bool showMainWindow();

// Empties both operand fields and the output field.
void clearFields();

// A key as the user presses it: to the main window, so Qt's focus handling runs.
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// Pastes `text` over everything in `field`, as Ctrl+A, Ctrl+V from the keyboard do.
void paste(TEdit* field, const QString& text);

// The report for an operand text that is not a number.
QString conversionError(const QString& text);

// The button of the main window with this object name.
TButton* button(const QString& name);

// What one error report showed while it was open.
struct SeenReport {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    Qt::TextFormat labelFormat = Qt::AutoText;
    bool selectableByMouse = false;
    QString copiedByCtrlC;
};

// How a test closes an error report: as a user does, with Return, with Escape or by clicking OK.
enum class CloseBy { Return, Escape, ClickOk };

class TErrorReport;

// Runs `action` and closes every error report it opens, after recording it, pressing Ctrl+C in
// it and handing it to `inspect`. It looks at every turn of the box's event loop, so a report
// costs no timer period (a single zero-delay shot would fire before a box opened from a key
// event is up).
QList<SeenReport> closingReports(const std::function<void()>& action, CloseBy how = CloseBy::Return,
                                 const std::function<void(TErrorReport&)>& inspect = {});

#define RECHNER_QTEST_MAIN(TestObject)                                                             \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        TestObject test;                                                                           \
        test.beforeInitialize();                                                                   \
        application.Initialize();                                                                  \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

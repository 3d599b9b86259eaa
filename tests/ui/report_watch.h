// Support for driving the window from QtTest: showing it, closing the modal error reports a test triggers,
// and the test entry that creates the application object the program uses.
#pragma once

#include "app/application.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QtTest>

#include <functional>

// Creates the main window as start-up does, shows it and waits until it is active.
bool showMainWindow();

// Empties both operand fields and the output field.
void clearFields();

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

// Runs `action` and closes every error report it opens by pressing Return in it, after
// recording it and pressing Ctrl+C. It polls every 10 ms: a single zero-delay shot fires before
// a box opened from a key event is up.
QList<SeenReport> closingReports(const std::function<void()>& action);

#define RECHNER_QTEST_MAIN(TestObject)                                                             \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        TApplication application(argc, argv);                                                      \
        TestObject test;                                                                           \
        test.beforeInitialize();                                                                   \
        application.Initialize();                                                                  \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

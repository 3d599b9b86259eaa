// SPDX-License-Identifier: MIT
// The floor for the start-up benchmark: the least a Qt Widgets program does to show a window
// like the calculator's. The same eleven controls with the same captions and geometry, but no
// form description, no translation, no icon, no font of its own and no handlers.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.setGeometry(192, 114, 696, 480);

    for (const QRect& geometry : {QRect(96, 40, 105, 21), QRect(96, 88, 105, 21), QRect(480, 48, 153, 21)})
        (new QLineEdit(&window))->setGeometry(geometry);
    (new QLabel(QStringLiteral("x1="), &window))->setGeometry(56, 40, 17, 13);
    (new QLabel(QStringLiteral("x2="), &window))->setGeometry(56, 88, 17, 13);
    const struct {
        const char* caption;
        QRect geometry;
    } buttons[] = {
        {"x1+x2", {272, 40, 145, 33}},  {"x1-x2", {272, 96, 145, 33}},
        {"x1*x2", {272, 152, 145, 33}}, {"x1/x2", {272, 200, 145, 33}},
        {"x1/x2 Ganzzahlendivison", {272, 256, 145, 33}}, {"Rest", {440, 256, 145, 33}},
    };
    for (const auto& b : buttons)
        (new QPushButton(QString::fromLatin1(b.caption), &window))->setGeometry(b.geometry);

    window.show();
    return application.exec();
}

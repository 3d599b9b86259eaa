// SPDX-License-Identifier: MIT
// The floor for the start-up benchmark: the least a Qt Widgets program does to show a window
// like the calculator's. The same eleven controls with the same captions and geometry, read from
// the same description, but no toolkit layer, no translation, no icon, no font of its own and no
// handlers.
#include "ui/form1_description.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const ui::FormDescription& form = ui::form1Description();
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(form.caption.data(), static_cast<qsizetype>(form.caption.size())));
    window.setGeometry(form.bounds.left, form.bounds.top, form.bounds.width, form.bounds.height);

    for (const ui::ControlDescription& c : form.controls) {
        const QString caption = QString::fromUtf8(c.caption.data(), static_cast<qsizetype>(c.caption.size()));
        QWidget* control = nullptr;
        switch (c.kind) {
        case ui::ControlKind::Label: control = new QLabel(caption, &window); break;
        case ui::ControlKind::Edit: control = new QLineEdit(&window); break;
        case ui::ControlKind::Button: control = new QPushButton(caption, &window); break;
        }
        control->setGeometry(c.bounds.left, c.bounds.top, c.bounds.width, c.bounds.height);
    }

    window.show();
    return application.exec();
}

// SPDX-License-Identifier: MIT
// The Qt window as it is realised (form_dump.h): its widgets, where they are, what they show,
// the order the keyboard takes through them, what assistive technology is told about them (as
// Qt's accessibility interface reports it). Run on Qt's offscreen platform at 96 dpi.
//
//   qt_form_dump                  the dump
//   qt_form_dump --screen         "screen DPI TEXT-HEIGHT DEVICE-PIXEL-RATIO": the screen's
//                                 logical resolution and the height of "0" in the window's font
//                                 there, which the scaling rule takes (form_description_dump
//                                 --dpi DPI --text-height TEXT-HEIGHT), and the factor by which
//                                 Qt itself scales every place on the screen (2 on X11 with
//                                 "Xft.dpi: 192")
#include "tests/frontends/form_dump.h"
#include "frontends/qt/form1.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    TForm1 form;
    form.show();
    QApplication::processEvents();
    if (argc > 1 && QByteArray(argv[1]) == "--screen") {
        const QScreen* screen = form.screen();
        std::cout << "screen " << qRound(screen->logicalDotsPerInchY()) << ' '
                  << QFontMetrics(form.font()).size(Qt::TextSingleLine, QStringLiteral("0")).height() << ' '
                  << form.devicePixelRatio() << '\n';
        return 0;
    }

    std::vector<QWidget*> keyboardOrder;
    for (QWidget* w = form.nextInFocusChain(); w != &form; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            keyboardOrder.push_back(w);
    }

    std::vector<RealisedControl> controls;
    for (QWidget* w : form.findChildren<QWidget*>()) {
        std::string_view kind;
        std::string text;
        bool readOnly = false;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            kind = ui::kindName(ui::ControlKind::Label);
            text = label->text().toStdString();
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            kind = ui::kindName(ui::ControlKind::Edit);
            text = edit->text().toStdString();
            readOnly = edit->isReadOnly();
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            kind = ui::kindName(ui::ControlKind::Button);
            text = button->text().toStdString();
        } else {
            continue;
        }
        const QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        const QString accessibleName = accessible ? accessible->text(QAccessible::Name) : QString();
        const QString accessibleDescription = accessible ? accessible->text(QAccessible::Description) : QString();
        const QPoint at = w->mapTo(&form, QPoint(0, 0));
        const auto tab = std::find(keyboardOrder.begin(), keyboardOrder.end(), w);
        controls.push_back({w->objectName().toStdString(), kind, {at.x(), at.y(), w->width(), w->height()},
                            tab == keyboardOrder.end() ? -1 : static_cast<int>(tab - keyboardOrder.begin()),
                            readOnly, text, accessibleName.toStdString(), accessibleDescription.toStdString()});
    }
    const QRect outer = form.frameGeometry();
    writeFormDump(std::cout, form.objectName().toStdString(), {outer.x(), outer.y(), outer.width(), outer.height()},
                  form.windowTitle().toStdString(), controls);
    return 0;
}

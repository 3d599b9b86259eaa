// TForm: the top-level window of a form loaded from a Qt Designer description.
//
// What it adds to a plain QWidget:
// - The controls sit at absolute positions on a content widget inside a frameless scroll area,
//   so a window made smaller than the controls' area gets scroll bars instead of cutting them.
// - The description's size (and its "Left"/"Top" properties, which uic does not apply) are those
//   of the outer window, frame and title bar included. The frame is only known once the window
//   manager has framed the window, so the client size is corrected once, on the first move after
//   showing.
// - Font sizes in the description are meant at 96 pixels per inch, as the layout is.
#pragma once

#include <QSize>
#include <QWidget>

class QScrollArea;

class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

protected:
    // Call once the description has been loaded onto this widget (after setupUi).
    void Loaded();

    bool event(QEvent* event) override;

private:
    QScrollArea* scrollArea_ = nullptr;
    QSize outerSize_;
    bool outerSizeFitted_ = false;
};

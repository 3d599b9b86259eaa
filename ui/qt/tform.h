// SPDX-License-Identifier: MIT
// TForm: the top-level window of a form loaded from a Qt Designer description.
//
// What it adds to a plain QWidget:
// - The controls sit at absolute positions on a content widget inside a frameless scroll area,
//   so a window made smaller than the controls' area gets scroll bars instead of cutting them.
// - The description's size (and its "Left"/"Top" properties, which uic does not apply) are those
//   of the outer window, frame and title bar included, in screen pixels at every resolution.
//   The frame is only known once the window manager has framed the window, so the client size
//   is corrected once, on the first move after showing.
// - The description is made for the resolution in its "PixelsPerInch" property (96 if absent),
//   its font in points at that resolution. On a screen of another resolution the font's pixel
//   size is scaled by the ratio of the two; if the height of the text "0" in that font then
//   differs from the description's "TextHeight" (13 if absent), every control's position and
//   size is scaled by the ratio of the two heights. The outer size stays as described.
// - A font family that is not installed is replaced by its first installed substitute
//   (QFont::insertSubstitution) before any control exists, and the controls are created in the
//   form's final font, so each font is looked up and loaded once.
#pragma once

#include <QFont>
#include <QSize>
#include <QWidget>

#include <optional>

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
    void takeFinalFont();
    void scaleControls();

    QScrollArea* scrollArea_ = nullptr;
    QSize outerSize_;
    bool outerSizeFitted_ = false;
    bool fontTaken_ = false;
    // The application's font while the controls are created in the form's (see takeFinalFont).
    std::optional<QFont> applicationFont_;
};

// SPDX-License-Identifier: MIT
// TForm: the top-level window of a form, built from its description (ui/form1_description.h).
//
// What it adds to a plain QWidget:
// - The controls sit at absolute positions on a content widget inside a frameless scroll area,
//   so a window made smaller than the controls' area gets scroll bars instead of cutting them.
// - The description's place and size are those of the outer window, frame and title bar
//   included, in screen pixels at every resolution.
//   The frame is only known once the window manager has framed the window, so the client size
//   is corrected once, on the first move after showing.
// - On a screen of another resolution than the description's, font and controls scale by the
//   rule in ui/scaling.h. The outer size stays as described.
// - The keyboard and focus contract (ui/keyboard.h) is read from its table: the form watches
//   its fields' and buttons' keys (an event filter, so before the control itself, which Qt's Tab
//   handling needs) and does what the table's row says (or leaves the key to the control); the
//   controls know nothing of the form. The first focus is the table's, and a control that gets
//   the focus by any route is scrolled into view when the window is smaller than its controls.
//   Qt itself gives the focus back to the control that had it when the window is active again
//   (after a report too).
// - A text the program writes into a control (Write) is announced to assistive technology as
//   ui::announcementOfWrite says: a result in the output field, as the focus stays elsewhere.
// - A font family that is not installed is replaced by its first installed substitute
//   (QFont::insertSubstitution) before any control exists, and the controls are created in the
//   form's final font, so each font is looked up and loaded once.
#pragma once

#include "ui/form1_description.h"
#include "ui/keyboard.h"

#include <QFont>
#include <QSize>
#include <QWidget>

#include <optional>
#include <string>

class QKeyEvent;
class QScrollArea;
class TEdit;

class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // The form's description, once built.
    const ui::FormDescription* Description() const { return description_; }

    // Writes `text` into `field`, one of this form's, and announces it if the rule says so.
    void Write(TEdit* field, const std::string& text);

protected:
    // Creates the window and its controls (TLabel, TEdit, TButton) as the description says.
    void Build(const ui::FormDescription& description);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Does what the keyboard table says for `event` on `control`; false when the key is the
    // control's own (ui::KeyAction::Toolkit), which then handles it as Qt does.
    bool keyPressed(QWidget* control, QKeyEvent* event);
    void takeFinalFont();
    void createControls();
    void scaleControls();
    void loaded();

    const ui::FormDescription* description_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
    QSize outerSize_;
    bool outerSizeFitted_ = false;
    bool fontTaken_ = false;
    // The application's font while the controls are created in the form's (see takeFinalFont).
    std::optional<QFont> applicationFont_;
};

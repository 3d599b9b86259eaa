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
// - A font family that is not installed is replaced by its first installed substitute
//   (QFont::insertSubstitution) before any control exists, and the controls are created in the
//   form's final font, so each font is looked up and loaded once.
#pragma once

#include "ui/form1_description.h"

#include <QFont>
#include <QSize>
#include <QWidget>

#include <optional>

class QScrollArea;

class TForm : public QWidget {
    Q_OBJECT

public:
    explicit TForm(QWidget* parent = nullptr);

    // The form's description, once built.
    const ui::FormDescription* Description() const { return description_; }

protected:
    // Creates the window and its controls (TLabel, TEdit, TButton) as the description says.
    void Build(const ui::FormDescription& description);

    bool event(QEvent* event) override;

private:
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

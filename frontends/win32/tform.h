// SPDX-License-Identifier: MIT
// TForm: the top-level window of a form on Win32, built from its description
// (ui/form1_description.h) with the system's own controls.
//
// - The description's place and size are those of the outer window, frame and title bar
//   included, in physical screen pixels at every resolution (the program is per-monitor aware).
// - On a screen of another resolution than the description's, font and controls scale by the
//   rule in ui/scaling.h, also when the window moves to a monitor of another resolution; the
//   outer size stays as described.
// - The controls are created in tab order, each label just before the field it names (so the
//   system's accessibility proxies take the label as the field's name), and each control's
//   accessible name and description are those of ui/accessibility.h (frontends/win32/accessibility.h).
// - The keyboard follows the table in ui/keyboard.h: each key press on a control is looked up
//   there and realised (the focus moved, the button clicked, the key swallowed), or left to the
//   control and the system's dialog keys where the table leaves it to the toolkit.
// - A window made smaller than the area its controls occupy gets scroll bars; the mouse wheel
//   scrolls it, and a control that gets the focus is scrolled into view.
// - A result is announced through a live region that is no control of the description: a static
//   of no size after the controls, its identifier outside theirs.
// - A control's identifier (GetDlgCtrlID) is 100 plus its place in the description, so a
//   program outside (the tests' probe, assistive tools) can tell the controls apart.
#pragma once

#include "ui/form1_description.h"
#include "ui/keyboard.h"
#include "frontends/win32/controls.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TForm : public TObject {
public:
    TForm();
    ~TForm() override;
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    HWND Handle() const { return handle_; }
    const ui::FormDescription* Description() const { return description_; }

    // The control of that name, or nullptr.
    TControl* FindControl(std::string_view name) const;

    // The keyboard's part of the message loop, for a message to this form or one of its
    // controls; true when it was handled and must not be dispatched.
    bool PreTranslateMessage(MSG& message);

    // Says `words` to assistive technology (the live region's announcement).
    void Announce(std::string_view words);

    // Writes `text` into `field`, one of this form's, and announces it if
    // ui::announcementOfWrite says so (a result in the output field).
    void Write(TEdit& field, const std::string& text);

    // Called when the window is to be minimised (its button, its menu, the window manager);
    // true when that was done elsewhere (the application minimised instead).
    std::function<bool()> OnMinimize;
    // Called when the window is destroyed (closed).
    std::function<void()> OnDestroy;

protected:
    // Creates the window, hidden, and its controls as the description says.
    void Build(const ui::FormDescription& description);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    TControl* controlOf(HWND window) const;
    HWND focusTarget() const;
    void createControls();
    void layOut(int dpi);
    void moveFocus(TControl& from, ui::KeyAction action);
    void updateScrollBars();
    void scroll(int bar, WORD request);
    void scrollTo(POINT position);
    void scrollIntoView(HWND control);
    void wheel(int bar, int delta);

    const ui::FormDescription* description_ = nullptr;
    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    // In the description's order.
    std::vector<std::unique_ptr<TControl>> controls_;
    HWND liveRegion_ = nullptr;
    HWND lastFocus_ = nullptr;
    // A key with Alt was swallowed: Alt's release goes with it.
    bool altReleaseSwallowed_ = false;
    // Wheel turns short of one notch, kept for the next.
    int wheelRest_ = 0;
    // The controls' area at the current resolution, and how far it is scrolled.
    SIZE extent_{};
    POINT scrolled_{};
};

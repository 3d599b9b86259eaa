// SPDX-License-Identifier: MIT
// TForm: the top-level window of a form on Win32, built from its description
// (ui/form1_description.h) with the system's own controls.
//
// - The description's place and size are those of the outer window, frame and title bar
//   included, in physical screen pixels at every resolution (the program is per-monitor aware).
// - On a screen of another resolution than the description's, font and controls scale by the
//   rule in ui/scaling.h, also when the window moves to a monitor of another resolution; the
//   outer size stays as described.
// - The controls are created in tab order, each label just before the field it names (so
//   assistive technology takes the label as the field's name), and the keyboard goes through
//   them as the system's dialogs do: Tab and Shift+Tab, the arrow keys on a button, Enter and
//   Space on a focused button. No button is the default one: Enter in a field does nothing.
// - A window made smaller than the area its controls occupy gets scroll bars.
// - A control's identifier (GetDlgCtrlID) is 100 plus its place in the description, so a
//   program outside (the tests' probe, assistive tools) can tell the controls apart.
#pragma once

#include "ui/form1_description.h"
#include "ui/win32/controls.h"

#include <windows.h>

#include <functional>
#include <memory>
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

    // Called when a top-level window is told that a system setting changed (WM_SETTINGCHANGE).
    std::function<void(const wchar_t* area)> OnSettingChange;
    // Called when the window is destroyed (closed).
    std::function<void()> OnDestroy;

protected:
    // Creates the window, hidden, and its controls as the description says.
    void Build(const ui::FormDescription& description);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    TControl* controlOf(HWND window) const;
    void createControls();
    void layOut(int dpi);
    void moveFocus(HWND from, bool forward);
    void updateScrollBars();
    void scroll(int bar, WORD request);
    void scrollTo(POINT position);

    const ui::FormDescription* description_ = nullptr;
    HWND handle_ = nullptr;
    HFONT font_ = nullptr;
    int dpi_ = 96;
    // In the description's order.
    std::vector<std::unique_ptr<TControl>> controls_;
    // In tab order.
    std::vector<TControl*> tabStops_;
    HWND lastFocus_ = nullptr;
    // The controls' area at the current resolution, and how far it is scrolled.
    SIZE extent_{};
    POINT scrolled_{};
};

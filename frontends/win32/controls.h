// SPDX-License-Identifier: MIT
// The controls of a form on Win32: the system's own EDIT, BUTTON and STATIC windows, each
// created by its form (tform.h) from one entry of the form's description.
#pragma once

#include "ui/first_line.h"
#include "ui/form1_description.h"

#include <windows.h>

#include <functional>
#include <string>

class TObject {
public:
    virtual ~TObject() = default;
};

class TControl : public TObject {
public:
    TControl(const ui::ControlDescription& description, HWND handle)
        : description_(&description), handle_(handle)
    {
    }

    HWND Handle() const { return handle_; }
    const ui::ControlDescription& Description() const { return *description_; }

private:
    const ui::ControlDescription* description_;
    HWND handle_;
};

class TLabel : public TControl {
public:
    using TControl::TControl;
};

// A one-line field: whatever comes in by typing, pasting or dropping keeps only its first line.
class TEdit : public TControl {
public:
    TEdit(const ui::ControlDescription& description, HWND handle);

    // The text in UTF-8, exactly as the field holds it.
    std::string Text() const;
    void SetText(const std::string& text);

    // The field's text changed and is about to be shown (EN_UPDATE).
    void Updated();

private:
    ui::FirstLineRule firstLine_;
    bool updating_ = false;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TButton : public TControl {
public:
    using TControl::TControl;

    // Called when the button is pressed, by mouse or keyboard. May throw: the form hands the
    // error to the application's handler.
    TNotifyEvent OnClick;

    void Click();
};

namespace win32 {

// The resolution of the monitor the window is on.
int WindowDpi(HWND window);

}  // namespace win32

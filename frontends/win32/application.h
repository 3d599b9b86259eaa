// SPDX-License-Identifier: MIT
// TApplication on Win32: the application object. It starts up (title, decimal separator),
// creates and runs the main window, and is the default error handler: every error that leaves
// an event handler ends here and is shown as an error report (frontends/win32/report_box.h).
//
// It has a top-level window of its own, of no size, that carries the title and the icon and owns
// the main window: so the program has one taskbar button, the application's, and the main
// window none. Minimising the main window minimises the application (its windows are hidden and
// shown again with it); activating the application activates the window last active in it. It
// is the window that hears the system's broadcasts of changed settings.
#pragma once

#include "frontends/win32/tform.h"
#include "ui/application.h"

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

class TApplication {
public:
    // `showCommand`: how the program was asked to show its window (wWinMain's nCmdShow).
    explicit TApplication(int showCommand);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    void Initialize();

    // Creates the main window and stores it in `reference` (left empty when construction fails).
    template <class Form>
    void CreateForm(Form*& reference)
    {
        ui::createForm(reference, [this](std::unique_ptr<Form> form) { adopt(std::move(form)); });
    }

    // Shows the main window and runs the event loop until it is closed.
    void Run();

    // The default error handler. Call it from a catch block: it shows the report that
    // ui::errorReport gives for the error, if any.
    void HandleException(TObject* Sender);

    // The error report: a modal box owned by the main window, with the title as caption, the
    // report's text, the error icon and OK.
    void ShowReport(const std::string& report);

    const std::wstring& Title() const { return title_; }
    // The application window.
    HWND Handle() const { return handle_; }

    // The whole application minimised, its windows hidden; and back, the window last active in
    // it active again.
    void Minimize();
    void Restore();

    // Whether `message` tells the application window that the user's settings changed: the
    // system's settings broadcast (WM_SETTINGCHANGE, once WM_WININICHANGE) or the shell's
    // "TaskbarCreated", which a new shell sends after it started (its settings may be new).
    static bool IsSettingsBroadcast(UINT message);
    // For a settings broadcast, the settings read again (the thread's locale back to the user's,
    // then the number format) and true; false for any other message. The application window
    // calls it for every message it gets.
    static bool SettingsBroadcastReceived(UINT message);

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void adopt(std::unique_ptr<TForm> form);

    int showCommand_;
    std::wstring title_;
    HWND handle_ = nullptr;
    std::unique_ptr<TForm> mainForm_;
    // The windows Minimize hid, for Restore to show.
    std::vector<HWND> hidden_;
};

// The application object while it exists.
extern TApplication* Application;

// The title for the executable at `executablePath` (UTF-16): of the path's first 255
// characters, the file name without folder and without everything from the first ".", every
// character after the first in lower case as the system lower-cases.
std::wstring applicationTitle(std::wstring_view executablePath);

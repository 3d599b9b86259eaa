// SPDX-License-Identifier: MIT
// TApplication on Win32: the application object. It starts up (title, decimal separator),
// creates and runs the main window, and is the default error handler: every error that leaves
// an event handler ends here and is shown as an error report, a modal MessageBoxW.
#pragma once

#include "ui/win32/tform.h"

#include <windows.h>

#include <memory>
#include <string>

namespace ui {
class Exception;
}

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
        reference = nullptr;
        auto form = std::make_unique<Form>();
        reference = form.get();
        adopt(std::move(form));
    }

    // Shows the main window and runs the event loop until it is closed.
    void Run();

    // The default error handler. Call it from a catch block: it drops EAbort silently and shows
    // any other error as an error report.
    void HandleException(TObject* Sender);

    // The error report: a modal box owned by the main window, with the title as caption, the
    // completed message, the error icon and OK.
    void ShowException(const ui::Exception& error);

    const std::wstring& Title() const { return title_; }

private:
    void adopt(std::unique_ptr<TForm> form);

    int showCommand_;
    std::wstring title_;
    std::unique_ptr<TForm> mainForm_;
};

// The application object while it exists.
extern TApplication* Application;

// The title for the executable at `executablePath` (UTF-16): of the path's first 255
// characters, the file name without folder and without everything from the first ".", every
// character after the first in lower case as the system lower-cases.
std::wstring applicationTitle(std::wstring_view executablePath);

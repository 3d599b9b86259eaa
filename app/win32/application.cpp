// SPDX-License-Identifier: MIT
#include "app/win32/application.h"

#include "app/win32/error_report.h"
#include "calc/errors.h"
#include "ui/exceptions.h"
#include "ui/format_settings.h"
#include "ui/title_rule.h"
#include "ui/win32/error_hook.h"
#include "ui/win32/text.h"

TApplication* Application = nullptr;

namespace {

std::wstring executablePath()
{
    // The longest path Windows knows; the title rule looks at the first 255 characters.
    std::wstring path(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

}  // namespace

std::wstring applicationTitle(std::wstring_view executablePath)
{
    const auto lowerCase = [](std::u16string_view text) {
        std::u16string lower(text);
        if (!lower.empty())
            CharLowerBuffW(reinterpret_cast<wchar_t*>(lower.data()), static_cast<DWORD>(lower.size()));
        return lower;
    };
    const std::u16string title = ui::applicationTitle(
        std::u16string_view(reinterpret_cast<const char16_t*>(executablePath.data()), executablePath.size()),
        u"\\/", lowerCase);
    return {reinterpret_cast<const wchar_t*>(title.data()), title.size()};
}

TApplication::TApplication(int showCommand) : showCommand_(showCommand), title_(applicationTitle(executablePath()))
{
    Application = this;
    SetExceptionHandler([this](TObject* Sender) { HandleException(Sender); });
}

TApplication::~TApplication()
{
    mainForm_.reset();
    SetExceptionHandler({});
    Application = nullptr;
}

void TApplication::Initialize()
{
    // The themed controls of common controls 6 come with the manifest alone: the system loads
    // them when the first control is created. Registering every common control class
    // (InitCommonControlsEx) cost a tenth of the start-up under wine and gives nothing here.
    // Before any window exists, so the first calculation already reads and writes the user's
    // mark; the same function as rechner-eval's, so the two programs always agree.
    ReadLocaleFormatSettings();
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    // The first form created is the main window: closing it ends the program, and it is told
    // when the user's regional settings change.
    form->OnDestroy = [] { PostQuitMessage(0); };
    form->OnSettingChange = [](const wchar_t*) { ReadLocaleFormatSettings(); };
    mainForm_ = std::move(form);
}

void TApplication::Run()
{
    if (!mainForm_ || !mainForm_->Handle())
        return;
    ShowWindow(mainForm_->Handle(), showCommand_);
    UpdateWindow(mainForm_->Handle());
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (mainForm_->PreTranslateMessage(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void TApplication::HandleException(TObject*)
{
    // A pressed button or a drag holding the mouse would otherwise stay captured behind the box.
    if (HWND captured = GetCapture())
        SendMessageW(captured, WM_CANCELMODE, 0, 0);
    try {
        throw;
    } catch (const ui::EAbort&) {
    } catch (const ui::Exception& error) {
        ShowException(error);
    } catch (...) {
        ShowException(ui::Exception({}));
    }
}

void TApplication::ShowException(const ui::Exception& error)
{
    HWND owner = mainForm_ ? mainForm_->Handle() : nullptr;
    const std::wstring text = shownReportText(win32::toWide(calc::reportText(error.message())));
    MessageBoxW(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

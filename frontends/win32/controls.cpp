// SPDX-License-Identifier: MIT
#include "frontends/win32/controls.h"

#include "frontends/win32/text.h"

#include <string_view>

namespace {

std::wstring windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)), L'\0');
    if (!text.empty())
        text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()) + 1)));
    return text;
}

std::u16string_view asU16(std::wstring_view text)
{
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

}  // namespace

TEdit::TEdit(const ui::ControlDescription& description, HWND handle) : TControl(description, handle)
{
    // The system's fields stop at 30000 characters unless told otherwise, a paste too, without a
    // word; the field keeps whatever the user puts in, and the calculation judges it.
    SendMessageW(handle, EM_SETLIMITTEXT, 0, 0);
}

std::string TEdit::Text() const
{
    return win32::toUtf8(windowText(Handle()));
}

void TEdit::SetText(const std::string& text)
{
    SetWindowTextW(Handle(), win32::toWide(text).c_str());
}

void TEdit::Updated()
{
    if (updating_)
        return;
    const std::wstring shown = windowText(Handle());
    std::u16string text(asU16(shown));
    DWORD selectionEnd = 0;
    SendMessageW(Handle(), EM_GETSEL, 0, reinterpret_cast<LPARAM>(&selectionEnd));
    std::ptrdiff_t caret = static_cast<std::ptrdiff_t>(selectionEnd);
    firstLine_.apply(text, caret);
    if (text.size() == shown.size())
        return;
    updating_ = true;
    SetWindowTextW(Handle(), reinterpret_cast<const wchar_t*>(text.c_str()));
    SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(caret), static_cast<LPARAM>(caret));
    updating_ = false;
}

void TButton::Click()
{
    if (OnClick)
        OnClick(this);
}

namespace win32 {

// The resolution of the monitor the window is on. GetDpiForWindow exists from Windows 10 on;
// before, every monitor has the system's resolution.
int WindowDpi(HWND window)
{
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace win32

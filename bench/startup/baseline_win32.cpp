// SPDX-License-Identifier: MIT
// The floor for the start-up benchmark on Windows: the least a Win32 program does to show a
// window like the calculator's. The same eleven controls of the system's classes with the same
// captions and places, read from the same description, and the same manifest (themed controls,
// aware of the resolution), but no toolkit layer, no icon, no font of its own, no keyboard
// handling and no handlers.
#include "ui/form1_description.h"

#include <windows.h>

#include <string>

namespace {

std::wstring wide(std::string_view text)
{
    std::wstring result(text.size(), L'\0');
    const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                                      static_cast<int>(result.size()));
    result.resize(static_cast<std::size_t>(n));
    return result;
}

LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand)
{
    const ui::FormDescription& form = ui::form1Description();
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = windowProcedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = L"Baseline";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"Baseline", wide(form.caption).c_str(), WS_OVERLAPPEDWINDOW, form.bounds.left,
                                  form.bounds.top, form.bounds.width, form.bounds.height, nullptr, nullptr, instance,
                                  nullptr);
    for (const ui::ControlDescription& c : form.controls) {
        const wchar_t* className = c.kind == ui::ControlKind::Label  ? L"Static"
                                   : c.kind == ui::ControlKind::Edit ? L"Edit"
                                                                     : L"Button";
        CreateWindowExW(c.kind == ui::ControlKind::Edit ? WS_EX_CLIENTEDGE : 0, className, wide(c.caption).c_str(),
                        WS_CHILD | WS_VISIBLE, c.bounds.left, c.bounds.top, c.bounds.width, c.bounds.height, window,
                        nullptr, instance, nullptr);
    }
    ShowWindow(window, showCommand);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}

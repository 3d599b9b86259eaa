// SPDX-License-Identifier: MIT
#include "frontends/win32/report_box.h"

#include "ui/first_line.h"
#include "ui/keyboard.h"
#include "ui/report_text.h"
#include "frontends/win32/controls.h"

#include <algorithm>
#include <string>
#include <vector>

namespace win32 {

namespace {

const wchar_t* wide(std::u16string_view text)
{
    return reinterpret_cast<const wchar_t*>(text.data());
}

struct Line {
    std::size_t from;
    std::size_t to;
};

// The shown text's lines at `width` pixels: a line ends at a line end of the text, or where the
// next word no longer fits, after a space or at one of the break points inside a long word.
std::vector<Line> layOut(HDC dc, const ui::ShownReport& shown, int width)
{
    const std::u16string& text = shown.text;
    const auto breakAt = [&shown](std::size_t at) {
        return std::binary_search(shown.breaks.begin(), shown.breaks.end(), at);
    };
    std::vector<Line> lines;
    std::vector<int> extents;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = start;
        while (end < text.size() && !ui::isLineBreak(text[end]))
            ++end;
        const int count = static_cast<int>(end - start);
        int fit = count;
        if (count > 0) {
            extents.resize(static_cast<std::size_t>(count));
            SIZE size{};
            GetTextExtentExPointW(dc, wide(text) + start, count, width, &fit, extents.data(), &size);
        }
        if (fit >= count) {
            lines.push_back({start, end});
            if (end == text.size())
                break;
            // "\r\n" is one line end.
            start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
            continue;
        }
        // The last place where the line may end and that still fits; else the first after it
        // (a word wider than the box that has no break point runs over).
        std::size_t cut = 0;
        for (std::size_t at = start + static_cast<std::size_t>(fit); at > start && !cut; --at) {
            if (ui::isWrapSpace(text[at - 1]) || breakAt(at))
                cut = at;
        }
        for (std::size_t at = start + static_cast<std::size_t>(fit) + 1; at <= end && !cut; ++at) {
            if (at == end || ui::isWrapSpace(text[at - 1]) || breakAt(at))
                cut = at;
        }
        std::size_t shownEnd = cut;
        while (shownEnd > start && ui::isWrapSpace(text[shownEnd - 1]))
            --shownEnd;
        lines.push_back({start, shownEnd});
        start = cut;
        while (start < end && ui::isWrapSpace(text[start]))
            ++start;
        if (start == end && end == text.size())
            break;
    }
    return lines;
}

int lineWidth(HDC dc, const std::u16string& text, Line line)
{
    SIZE size{};
    GetTextExtentPoint32W(dc, wide(text) + line.from, static_cast<int>(line.to - line.from), &size);
    return size.cx;
}

struct Box {
    std::u16string caption;
    std::u16string whole;
    ui::ShownReport shown;
    // The windows the box disabled, and what had the focus before it opened.
    std::vector<HWND> disabled;
    HWND active = nullptr;
    HWND focus = nullptr;
    HFONT font = nullptr;
    int lineHeight = 0;
    std::vector<Line> lines;
    WNDPROC buttonProcedure = nullptr;
};

// The one box open on this thread (a report cannot open another: the window behind is disabled).
Box* current = nullptr;

void copyToClipboard(HWND window, std::u16string_view text)
{
    // Windows' own text on the clipboard ends its lines in CR LF.
    std::u16string crlf;
    for (char16_t c : text) {
        if (c == u'\n' && (crlf.empty() || crlf.back() != u'\r'))
            crlf += u'\r';
        crlf += c;
    }
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (crlf.size() + 1) * sizeof(char16_t));
    if (!memory)
        return;
    auto* target = static_cast<char16_t*>(GlobalLock(memory));
    std::copy(crlf.begin(), crlf.end(), target);
    target[crlf.size()] = 0;
    GlobalUnlock(memory);
    // Another program may hold the clipboard for a moment.
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (OpenClipboard(window)) {
            EmptyClipboard();
            if (SetClipboardData(CF_UNICODETEXT, memory))
                memory = nullptr;
            CloseClipboard();
            break;
        }
        Sleep(20);
    }
    if (memory)
        GlobalFree(memory);
}

void copyReport(HWND box)
{
    if (current)
        copyToClipboard(box, ui::copiedReport(current->caption, current->whole, ui::kReportButton));
}

// What a key pressed now does in the box.
ui::ReportAction reportAction(WPARAM key)
{
    ui::ReportKey reportKey;
    switch (key) {
    case 'C': reportKey = ui::ReportKey::C; break;
    case VK_INSERT: reportKey = ui::ReportKey::Insert; break;
    case VK_RETURN: reportKey = ui::ReportKey::Enter; break;
    case VK_ESCAPE: reportKey = ui::ReportKey::Escape; break;
    default: return ui::ReportAction::Toolkit;
    }
    const unsigned modifiers = (GetKeyState(VK_SHIFT) < 0 ? ui::Shift : 0u)
                               | (GetKeyState(VK_CONTROL) < 0 ? ui::Ctrl : 0u)
                               | (GetKeyState(VK_MENU) < 0 ? ui::Alt : 0u);
    return ui::reportKeyAction(reportKey, modifiers);
}

// The OK button holds the focus while the box is open, so the box's keys arrive there. The keys
// the box's rules name are the button's, not the dialog manager's.
LRESULT CALLBACK buttonProcedure(HWND button, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETDLGCODE && lParam) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key->message == WM_KEYDOWN && reportAction(key->wParam) != ui::ReportAction::Toolkit)
            return DLGC_WANTMESSAGE | CallWindowProcW(current->buttonProcedure, button, message, wParam, lParam);
    }
    if (message == WM_KEYDOWN) {
        switch (reportAction(wParam)) {
        case ui::ReportAction::Copy:
            copyReport(GetParent(button));
            return 0;
        case ui::ReportAction::Close:
            SendMessageW(GetParent(button), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return 0;
        case ui::ReportAction::Toolkit:
            break;
        }
    }
    if (message == WM_CHAR && wParam == 0x03)  // the Ctrl+C character, already handled
        return 0;
    if (message == WM_COPY) {
        copyReport(GetParent(button));
        return 0;
    }
    return CallWindowProcW(current->buttonProcedure, button, message, wParam, lParam);
}

void enableAgain(Box& box)
{
    for (HWND window : box.disabled) {
        if (IsWindow(window))
            EnableWindow(window, TRUE);
    }
    box.disabled.clear();
}

void initialise(HWND dialog, Box& box)
{
    const int dpi = WindowDpi(dialog);
    const auto px = [dpi](int pixelsAt96) { return MulDiv(pixelsAt96, dpi, 96); };

    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    box.font = CreateFontIndirectW(&metrics.lfMessageFont);

    // On the monitor of the window that was active, within its work area.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(box.active ? box.active : GetParent(dialog), MONITOR_DEFAULTTOPRIMARY),
                    &monitor);
    const RECT work = monitor.rcWork;
    const int workWidth = work.right - work.left;
    const int workHeight = work.bottom - work.top;

    const int margin = px(11);
    const int iconSize = GetSystemMetrics(SM_CXICON);
    const int buttonWidth = px(88);
    const int buttonHeight = px(26);
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrW(dialog, GWL_EXSTYLE));
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, FALSE, exStyle);
    const int frameWidth = frame.right - frame.left;
    const int frameHeight = frame.bottom - frame.top;

    HDC dc = GetDC(dialog);
    HGDIOBJ before = SelectObject(dc, box.font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    box.lineHeight = tm.tmHeight;
    // As wide as the system's box at most; a text too high for the screen at that width gets the
    // whole width of the work area.
    const int chrome = frameWidth + 3 * margin + iconSize;
    int textWidth = 0;
    for (int widest : {workWidth * 5 / 8 - chrome, workWidth - chrome}) {
        box.lines = layOut(dc, box.shown, std::max(widest, px(100)));
        textWidth = 0;
        for (Line line : box.lines)
            textWidth = std::max(textWidth, lineWidth(dc, box.shown.text, line));
        if (static_cast<int>(box.lines.size()) * box.lineHeight + buttonHeight + 3 * margin + frameHeight <= workHeight)
            break;
    }
    SelectObject(dc, before);
    ReleaseDC(dialog, dc);

    const int textHeight = std::min(static_cast<int>(box.lines.size()) * box.lineHeight,
                                    workHeight - frameHeight - buttonHeight - 3 * margin);
    const int bodyHeight = std::max(iconSize, textHeight);
    const int clientWidth = std::max(3 * margin + iconSize + textWidth, buttonWidth + 2 * margin);
    const int clientHeight = margin + bodyHeight + margin + buttonHeight + margin;
    const int width = std::min(clientWidth + frameWidth, workWidth);
    const int height = std::min(clientHeight + frameHeight, workHeight);
    SetWindowPos(dialog, nullptr, work.left + (workWidth - width) / 2, work.top + (workHeight - height) / 2, width,
                 height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowTextW(dialog, wide(box.caption));

    HINSTANCE instance = GetModuleHandleW(nullptr);
    HWND icon = CreateWindowExW(0, L"Static", nullptr, WS_CHILD | WS_VISIBLE | SS_ICON, margin, margin, iconSize,
                                iconSize, dialog, nullptr, instance, nullptr);
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, IDI_HAND)), 0);
    // Its text is the shown text itself: assistive technology and other programs read exactly
    // what the box shows. The box draws it (WM_DRAWITEM).
    HWND text = CreateWindowExW(0, L"Static", wide(box.shown.text), WS_CHILD | WS_VISIBLE | SS_OWNERDRAW | SS_NOPREFIX,
                                2 * margin + iconSize, margin + (bodyHeight - textHeight) / 2, textWidth, textHeight,
                                dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kReportTextId)), instance, nullptr);
    SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
    HWND ok = CreateWindowExW(0, L"Button", wide(ui::kReportButton),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON,
                              (clientWidth - buttonWidth) / 2, clientHeight - margin - buttonHeight, buttonWidth,
                              buttonHeight, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), instance,
                              nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(box.font), FALSE);
    box.buttonProcedure =
        reinterpret_cast<WNDPROC>(SetWindowLongPtrW(ok, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&buttonProcedure)));
    SetFocus(ok);
    MessageBeep(MB_ICONERROR);
}

void draw(const DRAWITEMSTRUCT& item, const Box& box)
{
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
    HGDIOBJ before = SelectObject(item.hDC, box.font);
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_WINDOWTEXT));
    int y = item.rcItem.top;
    for (Line line : box.lines) {
        if (y >= item.rcItem.bottom)
            break;
        ExtTextOutW(item.hDC, item.rcItem.left, y, ETO_CLIPPED, &item.rcItem, wide(box.shown.text) + line.from,
                    static_cast<UINT>(line.to - line.from), nullptr);
        y += box.lineHeight;
    }
    SelectObject(item.hDC, before);
}

INT_PTR CALLBACK dialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Box* box = current;
    switch (message) {
    case WM_INITDIALOG:
        initialise(dialog, *box);
        return FALSE;  // the focus is set: on OK
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item->CtlID != static_cast<UINT>(kReportTextId))
            return FALSE;
        draw(*item, *box);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_COPY:
        copyReport(dialog);
        return TRUE;
    case WM_COMMAND:
        // OK, the keys that close the box and the close button end it.
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            // Before the box goes, so the system gives the activation back to our window and
            // not to another program's.
            enableAgain(*box);
            EndDialog(dialog, IDOK);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace

void ShowReportBox(HWND owner, std::u16string_view caption, std::u16string_view whole)
{
    Box box;
    box.caption = caption;
    box.whole = whole;
    box.shown = ui::showReport(whole);
    box.active = GetActiveWindow();
    box.focus = GetFocus();

    // Every window of the thread that takes input now takes none until the box is closed.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            if (IsWindowVisible(window) && IsWindowEnabled(window)) {
                EnableWindow(window, FALSE);
                reinterpret_cast<Box*>(data)->disabled.push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&box));

    // The box without controls: they are created when it opens, sized to the text.
    struct alignas(DWORD) Template {
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
    } dialogTemplate{};
    dialogTemplate.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    dialogTemplate.dialog.dwExtendedStyle = WS_EX_DLGMODALFRAME;

    Box* outer = current;
    current = &box;
    DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &dialogTemplate.dialog, owner, dialogProcedure, 0);
    current = outer;
    enableAgain(box);
    if (box.font)
        DeleteObject(box.font);
    // Back to the window and the control that had the focus.
    if (box.active && IsWindow(box.active)) {
        SetActiveWindow(box.active);
        if (box.focus && IsWindow(box.focus))
            SetFocus(box.focus);
    }
}

}  // namespace win32

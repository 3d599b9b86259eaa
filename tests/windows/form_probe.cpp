// SPDX-License-Identifier: MIT
// form_probe.exe: looks at a running rechner.exe from outside, as another program on the same
// desktop does, and answers a test script's questions about it. One command per line on
// standard input, one answer per line on standard output (a dump ends with "end"), so a script
// starts it once per wine session:
//
//   find                  waits for the window "Form1" (class TForm1): "ok" or "none"
//   find-window           waits for the window "Form1" to exist, shown or not: "ok" or "none"
//   placement             "Form1 maximised|minimised|normal"
//   dump                  the realised form (tests/frontends/form_dump.h), then "end"; names
//                         and descriptions as the system's accessibility (oleacc) gives them
//   annotations           whether the system's accessibility takes Direct Annotation
//                         (IAccPropServices): "supported", else what failed
//   listen                from now on counts the live region's announcements (a WinEvent hook
//                         on EVENT_OBJECT_LIVEREGIONCHANGED): "ok"
//   announcements         waits half a second, then the number counted since "listen" and
//                         the live region's name then: "N NAME"
//   announced             the live region's accessible name (what a result announced), or "-"
//   taskbar               the shell's taskbar buttons (wine's explorer: buttons in its tray
//                         window), the titles of the windows they stand for joined by "|";
//                         "no taskbar" without a shell
//   tray                  what the tray window holds, for a test that finds no buttons there
//   taskbar-rect TITLE    where the taskbar's button TITLE is: left top right bottom
//   windows               rechner's top-level windows that would get a button of their own
//                         (visible, unowned or WS_EX_APPWINDOW, no tool window): titles by "|"
//   state                 "Form1 visible|hidden application minimised|normal active NAME"
//   minimize              Form1's minimise command, as its title bar's button gives it
//   rect NAME             a control's (or Form1's) rectangle on the screen: left top right bottom
//   client                Form1's client area on the screen (what its scroll bars leave of it):
//                         left top right bottom
//   text NAME             a control's text
//   wait-text NAME TEXT   waits until the control shows TEXT; answers the text it shows then
//   focus                 the name of the control with the keyboard focus ("-" for none)
//   wait-focus NAME       waits until NAME has the focus; answers the focused control's name
//   report                waits for an error report: "caption|text|owner|form" where owner is
//                         "application" when the application window (Form1's owner) owns it,
//                         and form is "disabled" while Form1 takes no input; "none" when none opens
//   no-report             "none" when no report is open, else its caption and text as above
//   wait-closed           waits until the report is gone: "closed" or "open"
//   fill NAME N C         sets the control's text to N times the character C, as a paste would
//   length                the length of the open report's text (UTF-16 units), and whether the
//                         box lies on the screen: "N on the screen"
//   set-dpi N             the resolution the next programs started get (wine's LogPixels)
//   set-decimal C         the user's decimal separator, announced to every window as a change
//                         of the regional settings (WM_SETTINGCHANGE "intl")
//   title PATH            the title rechner gives itself when started as PATH (the caption of
//                         its reports), by the application's own rule
//   text-height DPI       the height of "0" in the description's font at DPI pixels per inch,
//                         the measure the layout scales by (ui/scaling.h)
//   quit                  ends the probe
//
// A control is named by its identifier, which the window gives as 100 plus its place in the
// description. Waits give up after 10 seconds.
#include "tests/frontends/form_dump.h"
#include "frontends/win32/application.h"
#include "ui/form1_description.h"
#include "ui/scaling.h"
#include "frontends/win32/report_box.h"
#include "frontends/win32/text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFirstControlId = 100;
constexpr DWORD kPatienceMs = 10000;

const ui::FormDescription& form = ui::form1Description();
HWND form1 = nullptr;

std::wstring textOf(HWND window)
{
    // Through WM_GETTEXT: GetWindowText does not ask a window of another process.
    const auto length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const auto copied = SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

std::wstring classOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::string nameOf(HWND window)
{
    if (window == form1)
        return std::string(form.name);
    if (!window || GetParent(window) != form1)
        return "-";
    const auto index = GetDlgCtrlID(window) - kFirstControlId;
    if (index < 0 || static_cast<std::size_t>(index) >= form.controls.size())
        return "?";
    return std::string(form.controls[static_cast<std::size_t>(index)].name);
}

HWND controlNamed(const std::string& name)
{
    if (name == form.name)
        return form1;
    for (std::size_t i = 0; i < form.controls.size(); ++i) {
        if (form.controls[i].name == name)
            return GetDlgItem(form1, kFirstControlId + static_cast<int>(i));
    }
    return nullptr;
}

template <class Condition>
bool waitFor(Condition condition)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > kPatienceMs)
            return false;
        Sleep(20);
    }
    return true;
}

// The kind as the description names it, from the system's class.
std::string_view kindOf(HWND control)
{
    const std::wstring name = classOf(control);
    if (lstrcmpiW(name.c_str(), L"Edit") == 0)
        return ui::kindName(ui::ControlKind::Edit);
    if (lstrcmpiW(name.c_str(), L"Button") == 0)
        return ui::kindName(ui::ControlKind::Button);
    if (lstrcmpiW(name.c_str(), L"Static") == 0)
        return ui::kindName(ui::ControlKind::Label);
    return "?";
}

// What the system's accessibility tells a screen reader about a window: its name and
// description through the standard proxy (oleacc), annotations included.
struct Accessible {
    std::string name;
    std::string description;
};

Accessible accessibleOf(HWND window)
{
    Accessible result;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object))))
        return result;
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK && text)
        result.name = win32::toUtf8(text);
    SysFreeString(text);
    text = nullptr;
    if (object->get_accDescription(self, &text) == S_OK && text)
        result.description = win32::toUtf8(text);
    SysFreeString(text);
    object->Release();
    return result;
}

// Annotates a window of the probe's own and reads the annotation back.
std::string annotationSupport()
{
    IAccPropServices* services = nullptr;
    HRESULT result = CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                      reinterpret_cast<void**>(&services));
    if (FAILED(result))
        return "no IAccPropServices (CoCreateInstance: " + std::to_string(static_cast<unsigned long>(result)) + ")";
    HWND window = CreateWindowExW(0, L"Static", L"text", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    result = services->SetHwndPropStr(window, OBJID_CLIENT, CHILDID_SELF, PROPID_ACC_NAME, L"annotated");
    const std::string name = accessibleOf(window).name;
    services->Release();
    DestroyWindow(window);
    if (FAILED(result))
        return "SetHwndPropStr fails (" + std::to_string(static_cast<unsigned long>(result)) + ")";
    return name == "annotated" ? "supported" : "annotations set but not read (the name read is \"" + name + "\")";
}

int announcements = 0;

void CALLBACK countAnnouncement(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD)
{
    ++announcements;
}

// Lets the hook's events arrive (they come as messages to this thread).
void pumpFor(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(10);
    }
}

HWND liveRegion()
{
    HWND region = nullptr;
    for (HWND child = GetWindow(form1, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == kFirstControlId - 1)
            region = child;
    }
    return region;
}

bool isDescribed(HWND child)
{
    const auto index = GetDlgCtrlID(child) - kFirstControlId;
    return index >= 0 && static_cast<std::size_t>(index) < form.controls.size();
}

// As tests/frontends/form_dump.h writes it, from what the window shows.
void dump()
{
    RECT outer{};
    GetWindowRect(form1, &outer);
    std::vector<RealisedControl> controls;
    // The keyboard goes through the children in their order, stopping at tab stops.
    int tab = 0;
    for (HWND child = GetWindow(form1, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        // The live region is no control of the form.
        if (!isDescribed(child))
            continue;
        const auto style = GetWindowLongPtrW(child, GWL_STYLE);
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(HWND_DESKTOP, form1, reinterpret_cast<POINT*>(&r), 2);
        const bool stop = (style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED);
        const std::string_view kind = kindOf(child);
        const Accessible accessible = accessibleOf(child);
        controls.push_back({nameOf(child), kind, {r.left, r.top, r.right - r.left, r.bottom - r.top},
                            stop ? tab++ : -1, kind == ui::kindName(ui::ControlKind::Edit) && (style & ES_READONLY), win32::toUtf8(textOf(child)),
                            accessible.name, accessible.description});
    }
    writeFormDump(std::cout, nameOf(form1),
                  {outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top},
                  win32::toUtf8(textOf(form1)), controls);
    std::cout << "end\n";
}

HWND focused()
{
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(form1, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

HWND openReport()
{
    // A message box is a dialog (#32770) of Form1's thread.
    struct Search {
        DWORD thread;
        HWND found;
    } search{GetWindowThreadProcessId(form1, nullptr), nullptr};
    EnumThreadWindows(
        search.thread,
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            if (classOf(window) == L"#32770" && IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The box's text: the static that is no icon.
std::wstring reportMessage(HWND box)
{
    if (HWND text = GetDlgItem(box, win32::kReportTextId))
        return textOf(text);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (lstrcmpiW(classOf(child).c_str(), L"Static") == 0
            && (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON)
            return textOf(child);
    }
    return {};
}

HWND application()
{
    return form1 ? GetWindow(form1, GW_OWNER) : nullptr;
}

std::string describeReport(HWND box)
{
    const std::wstring message = reportMessage(box);
    HWND boxOwner = GetWindow(box, GW_OWNER);
    const std::string owner = boxOwner && boxOwner == application() ? "application"
                              : boxOwner == form1                   ? "Form1"
                                                                    : "another window";
    return win32::toUtf8(textOf(box)) + '|' + win32::toUtf8(message) + '|' + owner + '|'
           + (IsWindowEnabled(form1) ? "enabled" : "disabled");
}

}  // namespace

int main()
{
    // Screen coordinates in physical pixels, as xdotool sees them, at every resolution.
    SetProcessDPIAware();
    // Lines end in "\n" alone, as the script reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string command, name;
        in >> command >> name;
        std::string rest;
        std::getline(in, rest);
        if (!rest.empty() && rest.front() == ' ')
            rest.erase(0, 1);

        if (command == "quit")
            break;
        if (command == "set-dpi") {
            DWORD dpi = static_cast<DWORD>(std::stoul(name));
            HKEY key = nullptr;
            LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\Desktop", 0, nullptr, 0, KEY_SET_VALUE,
                                             nullptr, &key, nullptr);
            if (status == ERROR_SUCCESS) {
                status = RegSetValueExW(key, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dpi), sizeof dpi);
                RegCloseKey(key);
            }
            std::cout << (status == ERROR_SUCCESS ? "ok" : "failed") << '\n';
        } else if (command == "set-decimal") {
            const std::wstring mark = win32::toWide(name);
            const bool set = SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, mark.c_str());
            DWORD_PTR result = 0;
            SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"),
                                SMTO_ABORTIFHUNG, 5000, &result);
            std::cout << (set ? "ok" : "failed") << '\n';
        } else if (command == "fill") {
            std::istringstream arguments(rest);
            std::size_t count = 0;
            std::string character;
            arguments >> count >> character;
            const std::wstring text(count, win32::toWide(character).front());
            SendMessageW(controlNamed(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
            std::cout << textOf(controlNamed(name)).size() << '\n';
        } else if (command == "length") {
            HWND box = openReport();
            const std::wstring message = box ? reportMessage(box) : std::wstring();
            // The whole box, its OK button with it, on the screen.
            RECT box_rect{};
            GetWindowRect(box, &box_rect);
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor);
            const RECT& screen = monitor.rcMonitor;
            const bool inside = box && box_rect.left >= screen.left && box_rect.top >= screen.top
                                && box_rect.right <= screen.right && box_rect.bottom <= screen.bottom;
            std::cout << message.size() << (inside ? " on the screen" : " beyond the screen") << '\n';
        } else if (command == "decimal") {
            wchar_t mark[8] = {};
            GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, mark, 8);
            std::cout << win32::toUtf8(mark) << '\n';
        } else if (command == "taskbar" || command == "taskbar-rect") {
            // wine's explorer: one button per window with a taskbar button, its title as text.
            HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
            std::string titles;
            RECT place{};
            bool found = false;
            for (HWND child = tray ? GetWindow(tray, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
                if (lstrcmpiW(classOf(child).c_str(), L"Button") != 0 || !IsWindowVisible(child))
                    continue;
                // wine's explorer draws its buttons itself and gives each the handle of the window
                // it stands for as identifier; the start button's is 0.
                const auto shown = reinterpret_cast<HWND>(static_cast<INT_PTR>(GetDlgCtrlID(child)));
                if (!shown)
                    continue;
                const std::string title = IsWindow(shown) ? win32::toUtf8(textOf(shown)) : "(no window)";
                titles += (titles.empty() ? "" : "|") + title;
                if (title == name + (rest.empty() ? "" : " " + rest) && !found) {
                    GetWindowRect(child, &place);
                    found = true;
                }
            }
            if (command == "taskbar" && !tray)
                std::cout << "no taskbar\n";
            else if (command == "taskbar")
                std::cout << titles << '\n';
            else if (found)
                std::cout << place.left << ' ' << place.top << ' ' << place.right << ' ' << place.bottom << '\n';
            else
                std::cout << "none: " << titles << '\n';
        } else if (command == "tray") {
            // What the shell's tray window holds, for a test that finds no buttons there.
            HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
            std::string children;
            for (HWND child = tray ? GetWindow(tray, GW_CHILD) : nullptr; child; child = GetWindow(child, GW_HWNDNEXT)) {
                RECT r{};
                GetWindowRect(child, &r);
                children += (children.empty() ? "" : "|") + win32::toUtf8(classOf(child)) + ":"
                            + win32::toUtf8(textOf(child)) + (IsWindowVisible(child) ? "" : "(hidden)") + " id "
                            + std::to_string(GetDlgCtrlID(child)) + " at " + std::to_string(r.left) + ","
                            + std::to_string(r.top) + " style " + std::to_string(GetWindowLongPtrW(child, GWL_STYLE) & 0xFFFF)
                            + " data " + std::to_string(GetWindowLongPtrW(child, GWLP_USERDATA));
            }
            std::cout << (tray ? "tray " : "no tray ") << children << '\n';
        } else if (command == "title") {
            std::cout << win32::toUtf8(::applicationTitle(win32::toWide(name + (rest.empty() ? "" : " " + rest)))) << '\n';
        } else if (command == "text-height") {
            const std::wstring family = win32::toWide(form.fontName);
            HFONT font = CreateFontW(-ui::fontPixelSize(form, std::stoi(name)), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                     DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, family.c_str());
            HDC dc = GetDC(nullptr);
            HGDIOBJ before = SelectObject(dc, font);
            SIZE zero{};
            GetTextExtentPoint32W(dc, L"0", 1, &zero);
            SelectObject(dc, before);
            ReleaseDC(nullptr, dc);
            DeleteObject(font);
            std::cout << zero.cy << '\n';
        } else if (command == "find" || command == "find-window") {
            const bool shown = command == "find";
            const bool found = waitFor([shown] {
                form1 = FindWindowW(L"TForm1", L"Form1");
                return form1 && (!shown || IsWindowVisible(form1));
            });
            std::cout << (found ? "ok" : "none") << '\n';
        } else if (!form1) {
            std::cout << "no Form1\n";
        } else if (command == "dump") {
            dump();
        } else if (command == "annotations") {
            std::cout << annotationSupport() << '\n';
        } else if (command == "listen") {
            DWORD process = 0;
            GetWindowThreadProcessId(form1, &process);
            constexpr DWORD kLiveRegionChanged = 0x8019;
            const bool hooked = SetWinEventHook(kLiveRegionChanged, kLiveRegionChanged, nullptr, countAnnouncement,
                                                process, 0, WINEVENT_OUTOFCONTEXT);
            announcements = 0;
            std::cout << (hooked ? "ok" : "no hook") << '\n';
        } else if (command == "announcements") {
            pumpFor(500);
            HWND region = liveRegion();
            std::cout << announcements << ' ' << (region ? accessibleOf(region).name : "-") << '\n';
        } else if (command == "announced") {
            HWND region = liveRegion();
            std::cout << (region ? accessibleOf(region).name : "-") << '\n';
        } else if (command == "windows") {
            struct Search {
                DWORD process;
                std::string titles;
            } search{0, {}};
            GetWindowThreadProcessId(form1, &search.process);
            EnumWindows(
                [](HWND window, LPARAM data) -> BOOL {
                    auto* s = reinterpret_cast<Search*>(data);
                    DWORD process = 0;
                    GetWindowThreadProcessId(window, &process);
                    const auto exStyle = GetWindowLongPtrW(window, GWL_EXSTYLE);
                    const bool button = IsWindowVisible(window) && !(exStyle & WS_EX_TOOLWINDOW)
                                        && (!GetWindow(window, GW_OWNER) || (exStyle & WS_EX_APPWINDOW));
                    if (process == s->process && button)
                        s->titles += (s->titles.empty() ? "" : "|") + win32::toUtf8(textOf(window));
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&search));
            std::cout << search.titles << '\n';
        } else if (command == "state") {
            HWND active = GetForegroundWindow();
            std::cout << "Form1 " << (IsWindowVisible(form1) ? "visible" : "hidden") << " application "
                      << (application() && IsIconic(application()) ? "minimised" : "normal") << " active "
                      << (active == form1 ? "Form1" : active && active == application() ? "application" : "other")
                      << '\n';
        } else if (command == "minimize") {
            PostMessageW(form1, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            std::cout << "ok\n";
        } else if (command == "rect") {
            RECT r{};
            GetWindowRect(controlNamed(name), &r);
            std::cout << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
        } else if (command == "placement") {
            std::cout << "Form1 " << (IsZoomed(form1) ? "maximised" : IsIconic(form1) ? "minimised" : "normal") << '\n';
        } else if (command == "client") {
            RECT r{};
            GetClientRect(form1, &r);
            MapWindowPoints(form1, nullptr, reinterpret_cast<POINT*>(&r), 2);
            std::cout << r.left << ' ' << r.top << ' ' << r.right << ' ' << r.bottom << '\n';
        } else if (command == "text") {
            std::cout << win32::toUtf8(textOf(controlNamed(name))) << '\n';
        } else if (command == "wait-text") {
            HWND control = controlNamed(name);
            const std::wstring expected = win32::toWide(rest);
            waitFor([&] { return textOf(control) == expected; });
            std::cout << win32::toUtf8(textOf(control)) << '\n';
        } else if (command == "focus") {
            std::cout << nameOf(focused()) << '\n';
        } else if (command == "wait-focus") {
            HWND control = controlNamed(name);
            waitFor([&] { return focused() == control; });
            std::cout << nameOf(focused()) << '\n';
        } else if (command == "report") {
            HWND box = nullptr;
            waitFor([&] { return (box = openReport()) != nullptr; });
            std::cout << (box ? describeReport(box) : "none") << '\n';
        } else if (command == "no-report") {
            HWND box = openReport();
            std::cout << (box ? describeReport(box) : "none") << '\n';
        } else if (command == "wait-closed") {
            std::cout << (waitFor([] { return openReport() == nullptr; }) ? "closed" : "open") << '\n';
        } else {
            std::cout << "unknown command " << command << '\n';
        }
        std::cout.flush();
    }
    return 0;
}

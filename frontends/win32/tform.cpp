// SPDX-License-Identifier: MIT
#include "frontends/win32/tform.h"

#include "ui/accessibility.h"
#include "ui/scaling.h"
#include "frontends/win32/accessibility.h"
#include "frontends/win32/error_hook.h"
#include "frontends/win32/text.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace {

// Control identifiers start above IDOK and IDCANCEL, which the system's keyboard handling sends
// as commands of their own for Enter and Escape.
constexpr int kFirstControlId = 100;
// The live region's, below the controls'.
constexpr int kLiveRegionId = kFirstControlId - 1;
// The names of fields that no label names, below those.
constexpr int kUnlabelledNameId = kFirstControlId - 2;
// Where a control keeps the system's procedure that ours passes its messages on to.
constexpr wchar_t kSystemProcedure[] = L"TForm.SystemProcedure";

// The key of the keyboard table a virtual key is, if any.
std::optional<ui::Key> tableKey(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_TAB: return ui::Key::Tab;
    case VK_RETURN: return ui::Key::Enter;
    case VK_SPACE: return ui::Key::Space;
    case VK_ESCAPE: return ui::Key::Escape;
    case VK_LEFT: return ui::Key::Left;
    case VK_RIGHT: return ui::Key::Right;
    case VK_UP: return ui::Key::Up;
    case VK_DOWN: return ui::Key::Down;
    default: return std::nullopt;
    }
}

unsigned heldModifiers()
{
    return (GetKeyState(VK_SHIFT) < 0 ? ui::Shift : 0u) | (GetKeyState(VK_CONTROL) < 0 ? ui::Ctrl : 0u)
           | (GetKeyState(VK_MENU) < 0 ? ui::Alt : 0u);
}

HINSTANCE instance()
{
    return GetModuleHandleW(nullptr);
}

[[noreturn]] void throwLastError()
{
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

const wchar_t* systemClass(ui::ControlKind kind)
{
    switch (kind) {
    case ui::ControlKind::Label: return L"Static";
    case ui::ControlKind::Edit: return L"Edit";
    case ui::ControlKind::Button: return L"Button";
    }
    return L"Static";
}

void registerClass(const std::wstring& name)
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance(), name.c_str(), &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance();
    // The program's icon, if it has one, in the sizes of the title bar and of the task switcher.
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance(), L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance(), L"MAINICON", IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_DEFAULTCOLOR));
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassExW(&windowClass))
        throwLastError();
}

}  // namespace

TForm::TForm() = default;

TForm::~TForm()
{
    for (const auto& control : controls_) {
        if (control)
            win32::ClearAnnotations(control->Handle());
    }
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    if (font_)
        DeleteObject(font_);
}

void TForm::Build(const ui::FormDescription& description)
{
    description_ = &description;
    const std::wstring className = win32::toWide(description.className);
    registerClass(className);
    const ui::Bounds outer = description.bounds;
    // The window procedure is ours from the first message on that carries the form.
    handle_ = CreateWindowExW(WS_EX_CONTROLPARENT, className.c_str(), win32::toWide(description.caption).c_str(),
                              WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top, outer.width,
                              outer.height, nullptr, nullptr, instance(), nullptr);
    if (!handle_)
        throwLastError();
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TForm::windowProcedure));
    createControls();
    dpi_ = win32::WindowDpi(handle_);
    layOut(dpi_);
}

void TForm::createControls()
{
    // Tab order is the order of the children.
    const std::vector<const ui::ControlDescription*> order = ui::readingOrder(*description_);

    controls_.resize(description_->controls.size());
    for (const ui::ControlDescription* c : order) {
        const auto index = static_cast<std::size_t>(c - description_->controls.data());
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD extendedStyle = 0;
        switch (c->kind) {
        case ui::ControlKind::Label:
            // Plain text: an "&" in a caption is shown, not taken as a mnemonic.
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case ui::ControlKind::Edit:
            style |= WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL | (c->readOnly ? ES_READONLY : 0);
            extendedStyle |= WS_EX_CLIENTEDGE;
            break;
        case ui::ControlKind::Button:
            style |= WS_TABSTOP | BS_PUSHBUTTON;
            break;
        }
        // A field that no label names gets a label of no size with its name just before it: the
        // proxies' own rule (the static before a field in z-order names it) then gives its name
        // where annotations are missing, instead of a label further back ("x2=").
        if (c->kind == ui::ControlKind::Edit && !ui::labelOf(*description_, *c)) {
            CreateWindowExW(0, L"Static", win32::toWide(ui::accessibleName(*description_, *c)).c_str(),
                            WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, handle_,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kUnlabelledNameId)), instance(), nullptr);
        }
        HWND window = CreateWindowExW(extendedStyle, systemClass(c->kind), win32::toWide(c->caption).c_str(), style,
                                      0, 0, 0, 0, handle_,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + index)),
                                      instance(), nullptr);
        if (!window)
            throwLastError();
        switch (c->kind) {
        case ui::ControlKind::Label: controls_[index] = std::make_unique<TLabel>(*c, window); break;
        case ui::ControlKind::Edit: controls_[index] = std::make_unique<TEdit>(*c, window); break;
        case ui::ControlKind::Button: controls_[index] = std::make_unique<TButton>(*c, window); break;
        }
        if (c->kind != ui::ControlKind::Label)
            win32::AnnotateControl(window, ui::accessibleName(*description_, *c), c->accessibleDescription);
        // The control's own procedure first, then ours: a control that gets the focus is
        // scrolled into view.
        SetPropW(window, kSystemProcedure,
                 reinterpret_cast<HANDLE>(SetWindowLongPtrW(window, GWLP_WNDPROC,
                                                            reinterpret_cast<LONG_PTR>(&TForm::controlProcedure))));
    }
    // Last in z-order, so no field takes it for its label.
    liveRegion_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0, handle_,
                                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(kLiveRegionId)), instance(), nullptr);
    if (liveRegion_)
        win32::MakeLiveRegion(liveRegion_);
}

void TForm::Announce(std::string_view words)
{
    if (liveRegion_)
        win32::Announce(liveRegion_, words);
}

void TForm::Write(TEdit& field, const std::string& text)
{
    field.SetText(text);
    if (const std::optional<std::string> words = ui::announcementOfWrite(*description_, field.Description(), text))
        Announce(*words);
}

LRESULT CALLBACK TForm::controlProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    const auto system = reinterpret_cast<WNDPROC>(GetPropW(window, kSystemProcedure));
    const LRESULT result = CallWindowProcW(system, window, message, wParam, lParam);
    if (message == WM_SETFOCUS) {
        if (auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(GetParent(window), GWLP_USERDATA)))
            form->scrollIntoView(window);
    } else if (message == WM_NCDESTROY) {
        RemovePropW(window, kSystemProcedure);
    }
    return result;
}

void TForm::layOut(int dpi)
{
    const std::wstring family = win32::toWide(description_->fontName);
    HFONT font = CreateFontW(-ui::fontPixelSize(*description_, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, family.c_str());
    if (!font)
        throwLastError();
    SIZE zero{};
    HDC dc = GetDC(handle_);
    HGDIOBJ before = SelectObject(dc, font);
    GetTextExtentPoint32W(dc, L"0", 1, &zero);
    SelectObject(dc, before);
    ReleaseDC(handle_, dc);

    extent_ = {};
    HDWP moves = BeginDeferWindowPos(static_cast<int>(controls_.size()));
    for (const auto& control : controls_) {
        ui::Bounds b = ui::scaledBounds(*description_, control->Description().bounds, dpi, zero.cy);
        if (dynamic_cast<TLabel*>(control.get())) {
            // A label is as large as its text, so a substitute font a little wider than the
            // one the layout was made for never cuts the caption.
            const std::wstring caption = win32::toWide(control->Description().caption);
            RECT text{};
            dc = GetDC(handle_);
            before = SelectObject(dc, font);
            DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE);
            SelectObject(dc, before);
            ReleaseDC(handle_, dc);
            b.width = text.right;
            b.height = text.bottom;
        }
        SendMessageW(control->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (moves)
            moves = DeferWindowPos(moves, control->Handle(), nullptr, b.left - scrolled_.x, b.top - scrolled_.y,
                                   b.width, b.height, SWP_NOZORDER | SWP_NOACTIVATE);
        extent_.cx = std::max<LONG>(extent_.cx, b.left + b.width);
        extent_.cy = std::max<LONG>(extent_.cy, b.top + b.height);
    }
    if (moves)
        EndDeferWindowPos(moves);
    if (font_)
        DeleteObject(font_);
    font_ = font;
    InvalidateRect(handle_, nullptr, TRUE);
    updateScrollBars();
}

TControl* TForm::FindControl(std::string_view name) const
{
    for (const auto& control : controls_) {
        if (control->Description().name == name)
            return control.get();
    }
    return nullptr;
}

HWND TForm::focusTarget() const
{
    // Back where it was; the first time, the first control in tab order.
    if (lastFocus_ && IsWindow(lastFocus_))
        return lastFocus_;
    const TControl* first = FindControl(ui::firstFocus(*description_).name);
    return first ? first->Handle() : handle_;
}

TControl* TForm::controlOf(HWND window) const
{
    for (const auto& control : controls_) {
        if (control->Handle() == window)
            return control.get();
    }
    return nullptr;
}

void TForm::moveFocus(TControl& from, ui::KeyAction action)
{
    TControl* target = FindControl(ui::focusAfter(*description_, from.Description(), action).name);
    if (!target)
        return;
    // As the system's own keyboard navigation does: the focus shows, the pressed look moves
    // with it, and a field the keyboard reaches has its whole text selected.
    SendMessageW(handle_, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
    if (dynamic_cast<TButton*>(&from))
        SendMessageW(from.Handle(), BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    SetFocus(target->Handle());
    if (dynamic_cast<TButton*>(target))
        SendMessageW(target->Handle(), BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    if (ui::selectsAllOnFocus(target->Description().kind, ui::FocusReason::Keyboard))
        SendMessageW(target->Handle(), EM_SETSEL, 0, -1);
}

bool TForm::PreTranslateMessage(MSG& message)
{
    if (!handle_ || (message.hwnd != handle_ && !IsChild(handle_, message.hwnd)))
        return false;
    if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
        TControl* control = controlOf(GetFocus());
        const std::optional<ui::Key> key = tableKey(message.wParam);
        if (control && key) {
            const ui::KeyAction action = ui::keyAction(control->Description().kind, *key, heldModifiers());
            switch (action) {
            case ui::KeyAction::FocusNext:
            case ui::KeyAction::FocusPrevious:
                moveFocus(*control, action);
                return true;
            case ui::KeyAction::Click:
                // Space is the button's own: it clicks when the key comes up, as the system's
                // buttons do. Enter is no key of a button's, so the form clicks it.
                if (*key == ui::Key::Space)
                    break;
                if (auto* button = dynamic_cast<TButton*>(control)) {
                    try {
                        button->Click();
                    } catch (...) {
                        HandleEventException(button);
                    }
                }
                return true;
            case ui::KeyAction::Nothing:
                // With Alt held: the system, not having seen the key, would take Alt's release
                // for Alt pressed alone and open the window menu's keyboard mode.
                altReleaseSwallowed_ = message.message == WM_SYSKEYDOWN;
                return true;
            case ui::KeyAction::Toolkit:
                break;
            }
        }
    }
    if ((message.message == WM_SYSKEYUP || message.message == WM_KEYUP) && message.wParam == VK_MENU
        && altReleaseSwallowed_) {
        altReleaseSwallowed_ = false;
        return true;
    }
    // The control's own keys and the system's dialog keys.
    return IsDialogMessageW(handle_, &message);
}

void TForm::updateScrollBars()
{
    RECT client{};
    GetClientRect(handle_, &client);
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = extent_.cx - 1;
    info.nPage = static_cast<UINT>(client.right);
    SetScrollInfo(handle_, SB_HORZ, &info, TRUE);
    info.nMax = extent_.cy - 1;
    info.nPage = static_cast<UINT>(client.bottom);
    SetScrollInfo(handle_, SB_VERT, &info, TRUE);
    // A bar that came or went changed the client area; the position follows what is left.
    GetClientRect(handle_, &client);
    scrollTo({std::min(scrolled_.x, std::max<LONG>(0, extent_.cx - client.right)),
              std::min(scrolled_.y, std::max<LONG>(0, extent_.cy - client.bottom))});
}

void TForm::scrollTo(POINT position)
{
    position.x = std::max<LONG>(0, position.x);
    position.y = std::max<LONG>(0, position.y);
    if (position.x == scrolled_.x && position.y == scrolled_.y)
        return;
    ScrollWindowEx(handle_, scrolled_.x - position.x, scrolled_.y - position.y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    scrolled_ = position;
    SetScrollPos(handle_, SB_HORZ, scrolled_.x, TRUE);
    SetScrollPos(handle_, SB_VERT, scrolled_.y, TRUE);
}

void TForm::scrollIntoView(HWND control)
{
    RECT client{};
    GetClientRect(handle_, &client);
    RECT r{};
    GetWindowRect(control, &r);
    MapWindowPoints(HWND_DESKTOP, handle_, reinterpret_cast<POINT*>(&r), 2);
    // In the controls' coordinates: the smallest move that shows the control whole, its top
    // left corner first where it is larger than the window.
    const auto shift = [](LONG low, LONG high, LONG size) {
        LONG delta = high > size ? high - size : 0;
        if (low - delta < 0)
            delta = low;
        return delta;
    };
    POINT target{scrolled_.x + shift(r.left, r.right, client.right), scrolled_.y + shift(r.top, r.bottom, client.bottom)};
    target.x = std::min<LONG>(target.x, std::max<LONG>(0, extent_.cx - client.right));
    target.y = std::min<LONG>(target.y, std::max<LONG>(0, extent_.cy - client.bottom));
    scrollTo(target);
}

void TForm::wheel(int bar, int delta)
{
    // A notch is WHEEL_DELTA, and scrolls as many lines as the user set (a page for "one screen").
    UINT lines = 3;
    SystemParametersInfoW(bar == SB_VERT ? SPI_GETWHEELSCROLLLINES : SPI_GETWHEELSCROLLCHARS, 0, &lines, 0);
    wheelRest_ += delta;
    const int notches = wheelRest_ / WHEEL_DELTA;
    wheelRest_ %= WHEEL_DELTA;
    for (int i = 0; i < std::abs(notches); ++i) {
        if (lines == WHEEL_PAGESCROLL) {
            scroll(bar, notches > 0 ? SB_PAGEUP : SB_PAGEDOWN);
            continue;
        }
        for (UINT line = 0; line < lines; ++line)
            scroll(bar, notches > 0 ? SB_LINEUP : SB_LINEDOWN);
    }
}

void TForm::scroll(int bar, WORD request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(handle_, bar, &info);
    const int line = ui::scaled(8, dpi_, 96);
    const int page = static_cast<int>(info.nPage);
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP: position -= line; break;
    case SB_LINEDOWN: position += line; break;
    case SB_PAGEUP: position -= page; break;
    case SB_PAGEDOWN: position += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: position = info.nTrackPos; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: return;
    }
    position = std::clamp(position, 0, std::max(0, info.nMax + 1 - page));
    POINT target = scrolled_;
    (bar == SB_HORZ ? target.x : target.y) = position;
    scrollTo(target);
}

LRESULT CALLBACK TForm::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, wParam, lParam);
    // Nothing may unwind through the system's frames.
    try {
        return form->handle(message, wParam, lParam);
    } catch (...) {
        HandleEventException(form);
        return 0;
    }
}

LRESULT TForm::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND: {
        TControl* control = controlOf(reinterpret_cast<HWND>(lParam));
        if (!control)
            return 0;
        const WORD code = HIWORD(wParam);
        if (auto* button = dynamic_cast<TButton*>(control); button && code == BN_CLICKED) {
            try {
                button->Click();
            } catch (...) {
                HandleEventException(button);
            }
        } else if (auto* edit = dynamic_cast<TEdit*>(control); edit && code == EN_UPDATE) {
            edit->Updated();
        }
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        // Labels and the read-only field on the form's own colour.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_ACTIVATE:
        // The focus goes to the first tab stop the first time, then back where it was.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(handle_, focus))
                lastFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            SetFocus(focusTarget());
        }
        return 0;
    case WM_SETFOCUS:
        SetFocus(focusTarget());
        return 0;
    case WM_MOUSEWHEEL:
        // Shift turns the wheel sideways, as in the system's lists.
        wheel(LOWORD(wParam) & MK_SHIFT ? SB_HORZ : SB_VERT, GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_MOUSEHWHEEL:
        wheel(SB_HORZ, -GET_WHEEL_DELTA_WPARAM(wParam));
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE && OnMinimize && OnMinimize())
            return 0;
        break;
    case WM_SIZE:
        updateScrollBars();
        break;
    case WM_HSCROLL:
        scroll(SB_HORZ, LOWORD(wParam));
        return 0;
    case WM_VSCROLL:
        scroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_DPICHANGED: {
        // The outer window keeps its size in physical pixels; it takes the place the system
        // suggests on the new monitor, and the font and controls scale.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        RECT outer{};
        GetWindowRect(handle_, &outer);
        SetWindowPos(handle_, nullptr, suggested->left, suggested->top, outer.right - outer.left,
                     outer.bottom - outer.top, SWP_NOZORDER | SWP_NOACTIVATE);
        dpi_ = HIWORD(wParam);
        layOut(dpi_);
        return 0;
    }
    case WM_DESTROY:
        if (OnDestroy)
            OnDestroy();
        break;
    case WM_NCDESTROY: {
        HWND window = handle_;
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        handle_ = nullptr;
        return DefWindowProcW(window, message, wParam, lParam);
    }
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

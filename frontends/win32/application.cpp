// SPDX-License-Identifier: MIT
#include "frontends/win32/application.h"

#include "ui/format_settings.h"
#include "ui/title_rule.h"
#include "frontends/win32/error_hook.h"
#include "frontends/win32/report_box.h"
#include "frontends/win32/text.h"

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

constexpr wchar_t kApplicationClass[] = L"TApplication";
// Posted to the application window when it became active: the activation goes on to the window
// last active in the application, once the system has finished activating.
constexpr UINT kForwardActivation = WM_APP + 1;

void registerApplicationClass()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, kApplicationClass, &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    // The taskbar button's and the task switcher's icon.
    windowClass.hIcon = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON, GetSystemMetrics(SM_CXICON),
                                                      GetSystemMetrics(SM_CYICON), LR_DEFAULTCOLOR));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, L"MAINICON", IMAGE_ICON,
                                                        GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                                        LR_DEFAULTCOLOR));
    windowClass.lpszClassName = kApplicationClass;
    RegisterClassExW(&windowClass);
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
    registerApplicationClass();
    // Unowned and, once shown, visible: the taskbar's one button. A popup of no size with a
    // window menu and a minimise command, so the button's menu minimises and restores.
    handle_ = CreateWindowExW(0, kApplicationClass, title_.c_str(), WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0,
                              0, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TApplication::windowProcedure));
    }
}

TApplication::~TApplication()
{
    mainForm_.reset();
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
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
    form->OnMinimize = [this] {
        Minimize();
        return true;
    };
    // Owned by the application window, so it has no taskbar button of its own. It has not been
    // shown yet, so the system has not yet given it one.
    if (handle_ && form->Handle())
        SetWindowLongPtrW(form->Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(handle_));
    mainForm_ = std::move(form);
}

bool TApplication::IsSettingsBroadcast(UINT message)
{
    static const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    return message == WM_SETTINGCHANGE || (taskbarCreated && message == taskbarCreated);
}

bool TApplication::SettingsBroadcastReceived(UINT message)
{
    if (!IsSettingsBroadcast(message))
        return false;
    SetThreadLocale(LOCALE_USER_DEFAULT);
    ReadLocaleFormatSettings();
    return true;
}

void TApplication::Minimize()
{
    if (!handle_ || IsIconic(handle_))
        return;
    // The application's visible windows go with it, and come back with it.
    hidden_.clear();
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM data) -> BOOL {
            auto* self = reinterpret_cast<TApplication*>(data);
            if (window != self->handle_ && IsWindowVisible(window) && GetWindow(window, GW_OWNER) == self->handle_)
                self->hidden_.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
    for (HWND window : hidden_)
        ShowWindow(window, SW_HIDE);
    ShowWindow(handle_, SW_MINIMIZE);
}

void TApplication::Restore()
{
    if (!handle_)
        return;
    if (IsIconic(handle_))
        ShowWindow(handle_, SW_RESTORE);
    for (HWND window : hidden_) {
        if (IsWindow(window))
            ShowWindow(window, SW_SHOWNA);
    }
    hidden_.clear();
    PostMessageW(handle_, kForwardActivation, 0, 0);
}

LRESULT CALLBACK TApplication::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* application = reinterpret_cast<TApplication*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!application)
        return DefWindowProcW(window, message, wParam, lParam);
    try {
        return application->handle(message, wParam, lParam);
    } catch (...) {
        HandleEventException(nullptr);
        return 0;
    }
}

LRESULT TApplication::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (SettingsBroadcastReceived(message))
        return DefWindowProcW(handle_, message, wParam, lParam);
    switch (message) {
    case WM_SYSCOMMAND:
        // The taskbar button's menu, and the taskbar itself when it minimises or restores.
        switch (wParam & 0xFFF0) {
        case SC_MINIMIZE: Minimize(); return 0;
        case SC_RESTORE: Restore(); return 0;
        default: break;
        }
        break;
    case WM_SIZE:
        // Restored by someone else than through its commands (the task switcher).
        if (wParam == SIZE_RESTORED && !hidden_.empty())
            Restore();
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(handle_))
            PostMessageW(handle_, kForwardActivation, 0, 0);
        return 0;
    case kForwardActivation: {
        // The window the user last worked in: the main window, or an open error report.
        HWND last = GetLastActivePopup(handle_);
        if (last == handle_ && mainForm_)
            last = mainForm_->Handle();
        if (last && last != handle_ && IsWindowVisible(last) && IsWindowEnabled(last) && GetActiveWindow() != last)
            SetActiveWindow(last);
        return 0;
    }
    case WM_CLOSE:
        // Closing the application's button closes the main window, which ends the program.
        if (mainForm_ && mainForm_->Handle())
            PostMessageW(mainForm_->Handle(), WM_CLOSE, 0, 0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, wParam, lParam);
}

void TApplication::Run()
{
    if (!mainForm_ || !mainForm_->Handle())
        return;
    HWND form = mainForm_->Handle();
    // The application window (of no size) first, so its taskbar button is there for the main
    // window. Minimised (states 2, 6, 7): the whole application, the main window shown when it
    // is restored; maximised (3) and the others: the main window as asked.
    if (handle_)
        ShowWindow(handle_, SW_SHOWNA);
    if (handle_ && (showCommand_ == SW_SHOWMINNOACTIVE || showCommand_ == SW_MINIMIZE
                    || showCommand_ == SW_SHOWMINIMIZED)) {
        hidden_ = {form};
        ShowWindow(handle_, SW_SHOWMINNOACTIVE);
    } else {
        ShowWindow(form, showCommand_);
        UpdateWindow(form);
    }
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
    if (const std::optional<std::string> report = ui::errorReport(std::current_exception()))
        ShowReport(*report);
}

void TApplication::ShowReport(const std::string& report)
{
    const std::wstring text = win32::toWide(report);
    win32::ShowReportBox(handle_, {reinterpret_cast<const char16_t*>(title_.data()), title_.size()},
                         {reinterpret_cast<const char16_t*>(text.data()), text.size()});
}

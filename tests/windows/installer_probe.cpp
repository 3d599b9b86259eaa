// SPDX-License-Identifier: MIT
// installer_probe.exe: what the installer has left on the system, as Windows itself tells it,
// for installer-test.sh. Prints UTF-8, one fact per line:
//
//   installer_probe state UPGRADE_CODE
//     product CODE VERSION|NAME|PUBLISHER|icon present   each installed product of that
//                                                        upgrade code (Windows Installer)
//     uninstall-entry CODE NAME|VERSION|PUBLISHER         its entry under Apps (uninstall)
//     start-menu NAME -> TARGET, icon FILE present        each Start-menu entry named rechner
//     folder PATH: FILE...                                the install folder, when it exists
//     user-path ENTRY;...                                 the user's PATH (HKCU\Environment),
//                                                        when it is set
//   installer_probe start NAME
//     opens the Start-menu entry NAME as Explorer does, waits for the window Form1 and prints
//     the program its process runs, then closes the window
//
// Paths under the user's local application data begin with %LOCALAPPDATA%, so the answer does
// not depend on the user's name.
#include "frontends/win32/text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <msi.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Asks the shell for the user's local application data folder; the result is not checked, so a
// failed lookup leaves the zeroed buffer and yields an empty string, which shown treats as having
// no prefix.
std::wstring localAppData()
{
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::string shown(std::wstring path)
{
    const std::wstring base = localAppData();
    // Only the first min(path, base) characters of path are compared. A path shorter than base
    // then has a length that differs from base's, so it can never compare equal and the substr
    // below never runs past its end.
    if (!base.empty() && CompareStringOrdinal(path.c_str(), static_cast<int>(std::min(path.size(), base.size())),
                                              base.c_str(), static_cast<int>(base.size()), TRUE) == CSTR_EQUAL) {
        path = L"%LOCALAPPDATA%" + path.substr(base.size());
    }
    return win32::toUtf8(path);
}

bool exists(const std::wstring& path)
{
    return !path.empty() && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring fileName(const std::wstring& path)
{
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The size is counted in characters, 1023 plus the terminator. Any failure, including a value too
// long for the buffer, prints as (none).
std::wstring productInfo(const wchar_t* code, const wchar_t* property)
{
    wchar_t value[1024] = {};
    DWORD size = 1024;
    if (MsiGetProductInfoW(code, property, value, &size) != ERROR_SUCCESS) {
        return L"(none)";
    }
    return value;
}

std::wstring registryText(HKEY key, const wchar_t* name)
{
    wchar_t value[1024] = {};
    // Unlike MsiGetProductInfoW, RegGetValueW counts the size in bytes, so sizeof is right here.
    // RRF_NOEXPAND returns REG_EXPAND_SZ text unexpanded.
    DWORD size = sizeof value;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, value, &size)
        != ERROR_SUCCESS) {
        return L"(none)";
    }
    return value;
}

// A per-user installation's entry belongs under HKCU; wine writes it under HKLM.
void printUninstallEntry(const std::wstring& code)
{
    const std::wstring path = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + code;
    // Both roots are tried, so an entry present in each prints two uninstall-entry lines, and an
    // entry present in neither prints nothing. KEY_WOW64_64KEY reads the 64-bit view even from a
    // 32-bit build.
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | KEY_WOW64_64KEY, &key) != ERROR_SUCCESS) {
            continue;
        }
        std::cout << "uninstall-entry " << win32::toUtf8(code) << ' '
                  << win32::toUtf8(registryText(key, L"DisplayName")) << '|'
                  << win32::toUtf8(registryText(key, L"DisplayVersion")) << '|'
                  << win32::toUtf8(registryText(key, L"Publisher")) << '\n';
        RegCloseKey(key);
    }
}

void printProducts(const wchar_t* upgradeCode)
{
    // Holds a product code in braced GUID form: 38 characters plus the terminator.
    wchar_t code[39] = {};
    // Indexes count up from 0. The loop stops at the first result other than success, which is
    // normally ERROR_NO_MORE_ITEMS and also covers an unknown upgrade code.
    for (DWORD i = 0; MsiEnumRelatedProductsW(upgradeCode, 0, i, code) == ERROR_SUCCESS; ++i) {
        // If the product has no icon property, this is (none), and exists then reports the icon as
        // missing.
        const std::wstring icon = productInfo(code, INSTALLPROPERTY_PRODUCTICON);
        std::cout << "product " << win32::toUtf8(code) << ' '
                  << win32::toUtf8(productInfo(code, INSTALLPROPERTY_VERSIONSTRING)) << '|'
                  << win32::toUtf8(productInfo(code, INSTALLPROPERTY_INSTALLEDPRODUCTNAME)) << '|'
                  << win32::toUtf8(productInfo(code, INSTALLPROPERTY_PUBLISHER)) << '|' << "icon "
                  << (exists(icon) ? "present" : "missing") << '\n';
        printUninstallEntry(code);
    }
}

// Returns the entries matching pattern, without . and .., in sorted order so the output is stable.
// It returns an empty list when the folder or any match is missing.
std::vector<std::wstring> filesIn(const std::wstring& folder, const wchar_t* pattern)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((folder + L"\\" + pattern).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        return names;
    }
    do {
        if (std::wstring(found.cFileName) != L"." && std::wstring(found.cFileName) != L"..") {
            names.push_back(found.cFileName);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

void printStartMenu()
{
    wchar_t programs[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    // A subfolder whose name matches is listed too. Loading it as a link fails, so it prints as
    // (not a shortcut).
    for (const std::wstring& name : filesIn(programs, L"*rechner*")) {
        std::cout << "start-menu " << win32::toUtf8(name);
        IShellLinkW* link = nullptr;
        IPersistFile* file = nullptr;
        // Evaluation short-circuits, so whichever interfaces were obtained are released below.
        // CoCreateInstance relies on wmain having initialised COM.
        if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                       reinterpret_cast<void**>(&link)))
            && SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))
            && SUCCEEDED(file->Load((std::wstring(programs) + L"\\" + name).c_str(), STGM_READ))) {
            wchar_t target[MAX_PATH] = {};
            wchar_t icon[MAX_PATH] = {};
            int iconIndex = 0;
            link->GetPath(target, MAX_PATH, nullptr, 0);
            // A link with no explicit icon gives an empty location, which prints an empty file
            // name and missing.
            link->GetIconLocation(icon, MAX_PATH, &iconIndex);
            std::cout << " -> " << shown(target) << ", icon " << win32::toUtf8(fileName(icon)) << ' '
                      << (exists(icon) ? "present" : "missing");
        } else {
            std::cout << " (not a shortcut)";
        }
        if (file) {
            file->Release();
        }
        if (link) {
            link->Release();
        }
        std::cout << '\n';
    }
}

void printFolder()
{
    const std::wstring folder = localAppData() + L"\\Programs\\rechner";
    if (!exists(folder)) {
        return;
    }
    std::cout << "folder " << shown(folder) << ':';
    for (const std::wstring& name : filesIn(folder, L"*")) {
        std::cout << ' ' << win32::toUtf8(name);
    }
    std::cout << '\n';
}

void printUserPath()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Environment", 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    wchar_t value[4096] = {};
    DWORD size = sizeof value;
    // A PATH longer than the 4096-character buffer makes the call fail, and then no user-path line
    // is printed. Entries keep their %variables% as written.
    const bool set = RegGetValueW(key, nullptr, L"PATH", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND,
                                  nullptr, value, &size)
                     == ERROR_SUCCESS;
    RegCloseKey(key);
    if (!set) {
        return;
    }
    std::cout << "user-path ";
    std::wstring entries = value;
    // Splits on semicolons and passes each entry through shown. For A;B: end is 1, so it prints A
    // and ';', and start becomes 2. Then end is npos, substr(2, npos - 2) clamps to B, and the
    // loop breaks. A trailing semicolon yields a final empty entry, so the semicolon is kept.
    for (std::size_t start = 0;;) {
        const std::size_t end = entries.find(L';', start);
        std::cout << shown(entries.substr(start, end - start));
        if (end == std::wstring::npos) {
            break;
        }
        std::cout << ';';
        start = end + 1;
    }
    std::cout << '\n';
}

int start(const std::wstring& name)
{
    wchar_t programs[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PROGRAMS, nullptr, SHGFP_TYPE_CURRENT, programs);
    const std::wstring entry = std::wstring(programs) + L"\\" + name;
    SHELLEXECUTEINFOW execute = {};
    execute.cbSize = sizeof execute;
    // SEE_MASK_NOASYNC makes ShellExecuteExW finish its work before returning, since this thread
    // runs no message loop and the probe exits soon after.
    execute.fMask = SEE_MASK_NOASYNC;
    execute.lpVerb = L"open";
    execute.lpFile = entry.c_str();
    execute.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExW(&execute)) {
        std::cout << "cannot open " << shown(entry) << " (error " << GetLastError() << ")\n";
        return 1;
    }
    HWND form1 = nullptr;
    // Polls every 100 ms for at most 200 tries, the 20 seconds named below, for a window of class
    // TForm1 titled Form1. The window is found by name, not through the process that was started,
    // so the path printed is that of whatever process owns it.
    for (int waited = 0; !form1 && waited < 200; ++waited) {
        form1 = FindWindowW(L"TForm1", L"Form1");
        if (!form1) {
            Sleep(100);
        }
    }
    if (!form1) {
        std::cout << "no window Form1 within 20 s\n";
        return 1;
    }
    DWORD id = 0;
    GetWindowThreadProcessId(form1, &id);
    // SYNCHRONIZE is needed for the WaitForSingleObject after WM_CLOSE. Limited query rights
    // suffice for the image name.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, id);
    wchar_t path[MAX_PATH] = {};
    DWORD size = MAX_PATH;
    if (!process || !QueryFullProcessImageNameW(process, 0, path, &size)) {
        std::cout << "cannot ask the window's process (error " << GetLastError() << ")\n";
        return 1;
    }
    std::cout << "window Form1 of " << shown(path) << '\n';
    PostMessageW(form1, WM_CLOSE, 0, 0);
    // Gives the process 10 seconds to exit after the close request. Exiting is what shows that the
    // window ended its program.
    const bool ended = WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
    CloseHandle(process);
    if (!ended) {
        std::cout << "the window's process did not end after WM_CLOSE\n";
        return 1;
    }
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // Binary mode writes the UTF-8 bytes and each '\n' unchanged, with no CRLF translation.
    _setmode(_fileno(stdout), _O_BINARY);
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if (command == L"state" && argc == 3) {
        // Both commands use an apartment-threaded COM thread, which the shell link objects and
        // ShellExecuteExW expect.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        printProducts(argv[2]);
        printStartMenu();
        printFolder();
        printUserPath();
        CoUninitialize();
        return 0;
    }
    if (command == L"start" && argc == 3) {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        return start(argv[2]);
    }
    std::cout << "usage: installer_probe state UPGRADE_CODE | installer_probe start NAME\n";
    // Exit code 2 marks wrong usage, apart from the 1 that start returns on failure.
    return 2;
}

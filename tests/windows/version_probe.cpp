// SPDX-License-Identifier: MIT
// version_probe.exe FILE: reads FILE's version resource as Explorer's Details tab does
// (GetFileVersionInfoW, VerQueryValueW) and prints it in UTF-8, one "Key=Value" per line:
// the fixed part's file and product version, the translations, then each string of the
// first translation. Exits with 1, saying why, when FILE has none.
#include "frontends/win32/text.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

namespace {

std::string quad(DWORD high, DWORD low)
{
    return std::to_string(HIWORD(high)) + '.' + std::to_string(LOWORD(high)) + '.'
           + std::to_string(HIWORD(low)) + '.' + std::to_string(LOWORD(low));
}

std::string hex4(unsigned value)
{
    // Prints only the low 16 bits as four uppercase hex digits with leading zeros, so 0x4B0
    // becomes "04B0". Five chars leave room for the terminating zero snprintf writes.
    char text[5];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFFu);
    return text;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    // In binary mode the C runtime writes each '\n' as it is, not as CR LF, and passes the UTF-8
    // bytes through unchanged.
    _setmode(_fileno(stdout), _O_BINARY);
    if (argc != 2) {
        std::cout << "usage: version_probe FILE\n";
        return 2;
    }
    const wchar_t* file = argv[1];
    DWORD ignored = 0;
    // The second argument must be given but is not used here. A size of zero means there is no
    // resource or the call failed, and GetLastError says which.
    const DWORD size = GetFileVersionInfoSizeW(file, &ignored);
    if (size == 0) {
        std::cout << "no version resource in " << win32::toUtf8(file) << " (error " << GetLastError() << ")\n";
        return 1;
    }
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(file, 0, size, info.data())) {
        std::cout << "GetFileVersionInfoW failed (error " << GetLastError() << ")\n";
        return 1;
    }

    void* value = nullptr;
    UINT length = 0;
    // "\\" names the root block, the VS_FIXEDFILEINFO. The length check keeps a short block from
    // being read past its end.
    if (!VerQueryValueW(info.data(), L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) {
        std::cout << "no fixed file information\n";
        return 1;
    }
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    std::cout << "FixedFileVersion=" << quad(fixed->dwFileVersionMS, fixed->dwFileVersionLS) << '\n'
              << "FixedProductVersion=" << quad(fixed->dwProductVersionMS, fixed->dwProductVersionLS) << '\n';

    // One entry of the Translation value: two 16-bit words, language first, then code page.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &value, &length)
        || length < sizeof(Translation)) {
        std::cout << "no translation\n";
        return 1;
    }
    const auto* translations = static_cast<const Translation*>(value);
    std::string list;
    // The byte length divided by the entry size gives the count, and a trailing partial entry is
    // dropped. For example, 8 bytes give two entries, printed as two eight-digit groups separated
    // by a space.
    for (UINT i = 0; i < length / sizeof(Translation); ++i) {
        list += (i ? " " : "") + hex4(translations[i].language) + hex4(translations[i].codePage);
    }
    std::cout << "Translation=" << list << '\n';

    // Only the first translation's strings are read. Its block path is "\StringFileInfo\" plus
    // language and code page as eight hex digits and a trailing backslash, and each key is
    // appended to it.
    const std::wstring block = L"\\StringFileInfo\\" + win32::toWide(hex4(translations[0].language))
                               + win32::toWide(hex4(translations[0].codePage)) + L"\\";
    for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                               L"LegalCopyright", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
        std::cout << win32::toUtf8(key) << '=';
        // Requiring length > 0 keeps length - 1 from wrapping. A missing key or an empty value
        // prints "(missing)".
        if (VerQueryValueW(info.data(), (block + key).c_str(), &value, &length) && length > 0) {
            // The length counts the terminating zero.
            std::cout << win32::toUtf8(std::wstring(static_cast<const wchar_t*>(value), length - 1));
        } else {
            std::cout << "(missing)";
        }
        std::cout << '\n';
    }
    return 0;
}

// SPDX-License-Identifier: MIT
#include "frontends/win32/accessibility.h"

#include "frontends/win32/text.h"

#include <initguid.h>
#include <ole2.h>
#include <oleacc.h>

#include <string>

namespace win32 {

namespace {

// UI Automation's LiveSetting property, as Direct Annotation takes it, and its value "polite".
// {C12BCD8E-2A8E-4950-8AE7-3625111D58EB}
const GUID kLiveSettingProperty = {0xc12bcd8e, 0x2a8e, 0x4950, {0x8a, 0xe7, 0x36, 0x25, 0x11, 0x1d, 0x58, 0xeb}};
constexpr LONG kPolite = 1;
#ifndef EVENT_OBJECT_LIVEREGIONCHANGED
constexpr DWORD EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019;
#endif

// The system's annotation service, created once for the thread that builds the windows; null
// where there is none.
IAccPropServices* services()
{
    static IAccPropServices* const instance = [] {
        // Already initialised in another mode is fine: the service is free-threaded.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        IAccPropServices* created = nullptr;
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void**>(&created))))
            return static_cast<IAccPropServices*>(nullptr);
        return created;
    }();
    return instance;
}

bool setString(HWND control, const GUID& property, std::string_view value)
{
    IAccPropServices* service = services();
    if (!service)
        return false;
    const std::wstring text = toWide(value);
    return SUCCEEDED(service->SetHwndPropStr(control, OBJID_CLIENT, CHILDID_SELF, property, text.c_str()));
}

}  // namespace

bool AnnotateControl(HWND control, std::string_view name, std::string_view description)
{
    bool annotated = setString(control, PROPID_ACC_NAME, name);
    if (!description.empty())
        annotated = setString(control, PROPID_ACC_DESCRIPTION, description) && annotated;
    return annotated;
}

void MakeLiveRegion(HWND region)
{
    if (IAccPropServices* service = services()) {
        VARIANT polite;
        VariantInit(&polite);
        polite.vt = VT_I4;
        polite.lVal = kPolite;
        service->SetHwndProp(region, OBJID_CLIENT, CHILDID_SELF, kLiveSettingProperty, polite);
    }
}

void Announce(HWND region, std::string_view words)
{
    // A static's accessible name is its text; the annotation says the same where it exists.
    SetWindowTextW(region, toWide(words).c_str());
    setString(region, PROPID_ACC_NAME, words);
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, region, OBJID_CLIENT, CHILDID_SELF);
    NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, region, OBJID_CLIENT, CHILDID_SELF);
}

void ClearAnnotations(HWND control)
{
    if (IAccPropServices* service = services()) {
        MSAAPROPID properties[] = {PROPID_ACC_NAME, PROPID_ACC_DESCRIPTION, kLiveSettingProperty};
        service->ClearHwndProps(control, OBJID_CLIENT, CHILDID_SELF, properties, 3);
    }
}

}  // namespace win32

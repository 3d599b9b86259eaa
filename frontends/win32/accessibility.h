// SPDX-License-Identifier: MIT
// What assistive technology learns about a form on Win32, by the system's standard means for its
// own controls: names and descriptions set on each control by Direct Annotation
// (IAccPropServices, which the system's accessibility proxies consult before their own rules),
// and a live region whose name is spoken when it changes (UI Automation's LiveSetting "polite",
// announced with EVENT_OBJECT_LIVEREGIONCHANGED).
//
// Where annotation is missing (an older system, or wine's oleacc, which implements no
// IAccPropServices), the proxies fall back on their own rules: a field is named by the static
// just before it in z-order, a static by its text; the form orders its children so those rules
// give the same names.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32 {

// Sets the control's accessible name and, when not empty, its description. False when the
// system offers no annotation.
bool AnnotateControl(HWND control, std::string_view name, std::string_view description);

// Makes `region` (a static) a polite live region.
void MakeLiveRegion(HWND region);

// Sets the live region's text, which is its name, and announces it: the same text twice is
// announced twice.
void Announce(HWND region, std::string_view words);

// Removes the control's annotations (before the control is destroyed).
void ClearAnnotations(HWND control);

}  // namespace win32

// SPDX-License-Identifier: MIT
// The error report on Win32: a box that looks like the system's message box (stop icon, the
// text, one OK) but shows and copies the text by the rules in ui/report_text.h.
//
// The system's MessageBoxW cannot do that: it wraps only at spaces (a long operand runs off its
// edge or makes the box wider than the screen), takes break points only as characters that it
// then draws and copies, and its Ctrl+C copies the shortened text it shows. Here the text is a
// static control that the box draws itself, line by line, breaking at spaces and at the rule's
// break points, so the control's text is exactly the shown text; Ctrl+C (and Ctrl+Insert, and
// WM_COPY) copies caption, whole text and button as the system's box lays them out.
//
// The box is modal: while it is open every other window of the thread is disabled, and when it
// closes they are enabled again and the window that was active gets the focus back where it
// was. It opens on the monitor of the active window, within its work area.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32 {

// Shows the report for `whole` (the report's text, its full stop included) and returns when it
// is closed. `owner` owns the box (the application window).
void ShowReportBox(HWND owner, std::u16string_view caption, std::u16string_view whole);

// The dialog identifier of the box's text, for programs that read the box from outside.
inline constexpr int kReportTextId = 0xFFFF;

}  // namespace win32

// SPDX-License-Identifier: MIT
// One text for a realised form, whatever toolkit realised it, so that front ends can be
// compared with each other and with the description:
//
//   form Form1 LEFT TOP WIDTH HEIGHT "CAPTION"                        the outer window
//   control NAME KIND LEFT TOP WIDTH HEIGHT TAB READ-ONLY "TEXT" "ACCESSIBLE-NAME" "ACCESSIBLE-DESCRIPTION"
//
// one control line per control, fields separated by one space. KIND is Label, Edit or Button
// (ui::kindName);
// places are in the client area. A label sizes itself to its text in the font the toolkit has
// (as the platform's labels do), so its size is written "auto". TAB is the control's place in
// the keyboard's order ("-" for none); READ-ONLY is "read-only" for a field the user cannot
// type into and "-" otherwise (labels and buttons are "-"). TEXT is what the control shows
// (a field's text, a label's or button's caption). ACCESSIBLE-NAME and ACCESSIBLE-DESCRIPTION
// are what assistive technology is told the control is (ui::accessibleName, the description's
// accessibleDescription), "" when there is none. Every quoted text is UTF-8, with `\` written
// `\\`, `"` written `\"` and a line break `\n`, so that a line always is one control. Control
// lines are sorted (byte order), so the order in which a toolkit lists its children does not
// matter. form_probe.exe writes the same text for the Win32 window, the page test compares the
// same columns.
#pragma once

#include "ui/form1_description.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

struct RealisedControl {
    std::string name;
    std::string_view kind;
    ui::Bounds bounds;
    int tab;  // -1: not reached by the keyboard
    bool readOnly;
    std::string text;
    std::string accessibleName = {};
    std::string accessibleDescription = {};
};

// A text in the dump's quotes.
inline std::string dumpQuoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '\\' || c == '"')
            quoted += '\\';
        if (c == '\n')
            quoted += "\\n";
        else
            quoted += c;
    }
    return quoted + '"';
}

inline void writeFormDump(std::ostream& out, std::string_view name, ui::Bounds outer, std::string_view caption,
                          const std::vector<RealisedControl>& controls)
{
    out << "form " << name << ' ' << outer.left << ' ' << outer.top << ' ' << outer.width << ' ' << outer.height
        << ' ' << dumpQuoted(caption) << '\n';
    std::vector<std::string> lines;
    for (const RealisedControl& c : controls) {
        std::ostringstream line;
        line << "control " << c.name << ' ' << c.kind << ' ' << c.bounds.left << ' ' << c.bounds.top << ' ';
        if (c.kind == ui::kindName(ui::ControlKind::Label))
            line << "auto auto ";
        else
            line << c.bounds.width << ' ' << c.bounds.height << ' ';
        line << (c.tab >= 0 ? std::to_string(c.tab) : "-") << ' ' << (c.readOnly ? "read-only" : "-") << ' '
             << dumpQuoted(c.text) << ' ' << dumpQuoted(c.accessibleName) << ' '
             << dumpQuoted(c.accessibleDescription);
        lines.push_back(line.str());
    }
    std::sort(lines.begin(), lines.end());
    for (const std::string& line : lines)
        out << line << '\n';
}

// SPDX-License-Identifier: MIT
// Form1 as its description says it is to be realised, for the tests that drive or compare the
// front ends, so that none of them restates a place, a caption or a rule:
//
//   form_description_dump                                  the form (form_dump.h) at the
//                                                          description's resolution: what every
//                                                          front end's dump must equal
//   form_description_dump --dpi DPI --text-height H        the form on a screen of DPI pixels per
//                                                          inch where "0" is H pixels high
//                                                          (ui/scaling.h's rule)
//   form_description_dump --keyboard                       the keyboard and focus contract
//                                                          (ui/keyboard.h), one line each:
//     rule KIND KEY MODIFIERS ACTION       a row of ui::keyboardRules(); MODIFIERS "-" or e.g. "Shift+Ctrl"
//     first-focus NAME                     ui::firstFocus
//     focus NAME NEXT PREVIOUS             ui::focusAfter from NAME, for each control in tab order
//     selects-all KIND REASON yes|no       ui::selectsAllOnFocus (REASON Keyboard, Mouse, Program, Reactivation)
//   form_description_dump --copied-report CAPTION          what Ctrl+C on a report box of that
//                                                          caption copies (ui::copiedReport), for
//                                                          the report text on standard input
#include "tests/frontends/form_dump.h"
#include "ui/accessibility.h"
#include "ui/keyboard.h"
#include "ui/scaling.h"

#include "ui/report_text.h"

#include <cstdlib>
#include <iterator>
#include <string>

namespace {

void writeKeyboard(const ui::FormDescription& form)
{
    for (const ui::KeyRule& rule : ui::keyboardRules()) {
        std::cout << "rule " << ui::kindName(rule.kind) << ' ' << ui::keyName(rule.key) << ' '
                  << (rule.modifiers ? ui::modifierNames(rule.modifiers) : "-") << ' '
                  << ui::actionName(rule.action) << '\n';
    }
    std::cout << "first-focus " << ui::firstFocus(form).name << '\n';
    for (const ui::ControlDescription* c : ui::tabOrder(form)) {
        std::cout << "focus " << c->name << ' ' << ui::focusAfter(form, *c, ui::KeyAction::FocusNext).name << ' '
                  << ui::focusAfter(form, *c, ui::KeyAction::FocusPrevious).name << '\n';
    }
    using enum ui::FocusReason;
    for (const ui::ControlKind kind : {ui::ControlKind::Label, ui::ControlKind::Edit, ui::ControlKind::Button}) {
        for (const auto& [reason, name] :
             {std::pair{Keyboard, "Keyboard"}, {Mouse, "Mouse"}, {Program, "Program"}, {Reactivation, "Reactivation"}}) {
            std::cout << "selects-all " << ui::kindName(kind) << ' ' << name << ' '
                      << (ui::selectsAllOnFocus(kind, reason) ? "yes" : "no") << '\n';
        }
    }
}

int usage()
{
    std::cerr << "usage: form_description_dump [--dpi DPI --text-height H | --keyboard | --copied-report CAPTION]\n";
    return 2;
}

}  // namespace

int main(int argc, char* argv[])
{
    const ui::FormDescription& form = ui::form1Description();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args == std::vector<std::string>{"--keyboard"}) {
        writeKeyboard(form);
        return 0;
    }
    if (args.size() == 2 && args[0] == "--copied-report") {
        const std::string whole{std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>()};
        std::cout << ui::utf8FromUtf16(
            ui::copiedReport(ui::utf16FromUtf8(args[1]), ui::utf16FromUtf8(whole), ui::kReportButton));
        return 0;
    }
    int dpi = form.pixelsPerInch;
    int textHeight = form.textHeight;
    if (args.size() == 4 && args[0] == "--dpi" && args[2] == "--text-height") {
        dpi = std::atoi(args[1].c_str());
        textHeight = std::atoi(args[3].c_str());
        if (dpi <= 0 || textHeight <= 0)
            return usage();
    } else if (!args.empty()) {
        return usage();
    }

    const std::vector<const ui::ControlDescription*> order = ui::tabOrder(form);
    std::vector<RealisedControl> controls;
    for (const ui::ControlDescription& c : form.controls) {
        const auto at = std::find(order.begin(), order.end(), &c);
        // Fields start empty; labels and buttons show their caption.
        const std::string_view text = c.kind == ui::ControlKind::Edit ? std::string_view() : c.caption;
        controls.push_back({std::string(c.name), ui::kindName(c.kind), ui::scaledBounds(form, c.bounds, dpi, textHeight),
                            at == order.end() ? -1 : static_cast<int>(at - order.begin()),
                            c.kind == ui::ControlKind::Edit && c.readOnly, std::string(text),
                            std::string(ui::accessibleName(form, c)), std::string(c.accessibleDescription)});
    }
    writeFormDump(std::cout, form.name, form.bounds, form.caption, controls);
    return 0;
}

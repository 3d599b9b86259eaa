// SPDX-License-Identifier: MIT
// Form1 as its description says it is to be realised (form_dump.h), at the description's
// resolution: what every front end's dump must equal.
#include "tests/frontends/form_dump.h"

int main()
{
    const ui::FormDescription& form = ui::form1Description();
    const std::vector<const ui::ControlDescription*> order = ui::tabOrder(form);
    std::vector<RealisedControl> controls;
    for (const ui::ControlDescription& c : form.controls) {
        const auto at = std::find(order.begin(), order.end(), &c);
        // Fields start empty; labels and buttons show their caption.
        const std::string_view text = c.kind == ui::ControlKind::Edit ? std::string_view() : c.caption;
        controls.push_back({std::string(c.name), dumpKindName(c.kind), c.bounds,
                            at == order.end() ? -1 : static_cast<int>(at - order.begin()),
                            c.kind == ui::ControlKind::Edit && c.readOnly, std::string(text)});
    }
    writeFormDump(std::cout, form.name, form.bounds, form.caption, controls);
    return 0;
}

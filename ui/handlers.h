// SPDX-License-Identifier: MIT
// What the window does when a button is pressed, without any toolkit: the button's handler takes
// the two fields' texts exactly as they are and runs its operation. The front end writes the
// result text into the output field, or shows the error as a report and leaves the field alone.
//
// The window's six handlers are named here once. A front end's TForm1 has a method of the same
// name for each, which runs the handler of that name; Form1's description wires each button to
// its handler by that name, as a form file does.
#pragma once

#include "calc/number_format.h"
#include "calc/operations.h"

#include <span>
#include <string_view>

namespace ui {

struct ClickHandler {
    std::string_view name;
    calc::Operation operation;

    // One click: x1 from edtX1, x2 from edtX2, in the window's number format.
    calc::Outcome operator()(std::string_view x1, std::string_view x2, calc::NumberFormat format) const noexcept
    {
        return calc::calculate(operation, x1, x2, format);
    }
};

inline constexpr ClickHandler btnPlusClick{"btnPlusClick", calc::Operation::Sum};
inline constexpr ClickHandler btnMinusClick{"btnMinusClick", calc::Operation::Difference};
inline constexpr ClickHandler btnMalClick{"btnMalClick", calc::Operation::Product};
inline constexpr ClickHandler btnGeteiltClick{"btnGeteiltClick", calc::Operation::RealQuotient};
inline constexpr ClickHandler btnDivisionClick{"btnDivisionClick", calc::Operation::IntQuotient};
inline constexpr ClickHandler btnRestClick{"btnRestClick", calc::Operation::IntRemainder};

// The six, in the order the window declares them.
std::span<const ClickHandler* const> clickHandlers() noexcept;

// The handler of that name, or nullptr (also for the empty name of a control that runs none).
const ClickHandler* findHandler(std::string_view name) noexcept;

}  // namespace ui

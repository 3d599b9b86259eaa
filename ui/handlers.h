// SPDX-License-Identifier: MIT
// What the window does when a button is pressed, without any toolkit: the button's handler takes
// the two fields' texts exactly as they are and runs its operation. The front end writes the
// result text into the output field, or shows the error as a report and leaves the field alone.
#pragma once

#include "calc/number_format.h"
#include "calc/operations.h"
#include "ui/form1_description.h"

#include <string_view>

namespace ui {

// The operation a handler runs; Handler::None runs none (aborts: no control calls it).
calc::Operation operationOf(Handler handler) noexcept;

// One click: x1 from edtX1, x2 from edtX2, in the window's number format.
calc::Outcome click(Handler handler, std::string_view x1, std::string_view x2, calc::NumberFormat format) noexcept;

}  // namespace ui

// SPDX-License-Identifier: MIT
#include "ui/handlers.h"

#include <cstdlib>

namespace ui {

calc::Operation operationOf(Handler handler) noexcept
{
    switch (handler) {
    case Handler::btnPlusClick: return calc::Operation::Sum;
    case Handler::btnMinusClick: return calc::Operation::Difference;
    case Handler::btnMalClick: return calc::Operation::Product;
    case Handler::btnGeteiltClick: return calc::Operation::RealQuotient;
    case Handler::btnDivisionClick: return calc::Operation::IntQuotient;
    case Handler::btnRestClick: return calc::Operation::IntRemainder;
    case Handler::None: break;
    }
    std::abort();
}

calc::Outcome click(Handler handler, std::string_view x1, std::string_view x2, calc::NumberFormat format) noexcept
{
    return calc::calculate(operationOf(handler), x1, x2, format);
}

}  // namespace ui

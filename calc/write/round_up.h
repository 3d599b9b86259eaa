// SPDX-License-Identifier: MIT
// The decimal round-up both writers make after the 18-digit rounding: one unit added in the
// last place of a run of digit characters.
#pragma once

namespace calc {

// Adds one to the digits [first, last), carrying through nines. Returns true when the carry ran
// out of the front: all the digits were '9' and are now '0', and the caller puts a '1' before.
inline bool roundUpDigits(char* first, char* last) noexcept
{
    while (last != first) {
        --last;
        if (*last != '9') {
            ++*last;
            return false;
        }
        *last = '0';
    }
    return true;
}

}  // namespace calc

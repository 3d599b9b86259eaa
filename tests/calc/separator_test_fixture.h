// SPDX-License-Identifier: MIT
// A test suite run once per decimal separator (',' and '.'), passed to the core as the format.
#pragma once

#include "calc/number_format.h"

#include <gtest/gtest.h>

#include <string>

class SeparatorTest : public ::testing::TestWithParam<char> {
protected:
    static calc::NumberFormat format() { return calc::NumberFormat{GetParam()}; }

    // Expected texts are written with ","; this puts in the separator under test.
    static std::string localized(std::string text)
    {
        for (char& c : text)
            if (c == ',')
                c = GetParam();
        return text;
    }
};

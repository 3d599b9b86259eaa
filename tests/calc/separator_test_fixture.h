// A test suite run once per decimal separator (',' and '.'), restoring the setting afterwards.
#pragma once

#include "calc/decimal_separator.h"

#include <gtest/gtest.h>

#include <string>

class SeparatorTest : public ::testing::TestWithParam<char> {
protected:
    void SetUp() override
    {
        previous_ = calc::decimalSeparator();
        calc::setDecimalSeparator(GetParam());
    }
    void TearDown() override { calc::setDecimalSeparator(previous_); }

    // Expected texts are written with ","; this puts in the separator under test.
    static std::string localized(std::string text)
    {
        for (char& c : text)
            if (c == ',')
                c = GetParam();
        return text;
    }

private:
    char previous_ = '.';
};

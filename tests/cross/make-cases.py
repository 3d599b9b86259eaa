#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a large JSON Lines input for rechner-eval to standard output: every operation, results
and every error class, conversion errors, long mantissas, subnormals, huge exponents, texts with
either separator, and lines that are no case at all. The same bytes on every run and machine:
the pseudo-random choices come from a fixed seed and a generator of our own.

    make-cases.py [COUNT]      (default 100000 lines)
"""
import json
import sys

MASK = (1 << 64) - 1


class SplitMix64:
    def __init__(self, seed):
        self.state = seed & MASK

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & MASK
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def pick(self, items):
        return items[self.below(len(items))]

    def digits(self, count):
        text = ""
        while len(text) < count:
            text += str(self.next() % 10**19).zfill(19)
        return text[:count]


OPERATIONS = ["+", "-", "*", "/", "div", "mod"]

# Texts that hit one rule each: signs, zeros, blanks, the single and integer boundaries, the
# extended format's ends, and texts that are no number.
FIXED = [
    "0", "-0", "+0", "0,0", "-0.0", ",5", "5,", ".5", "5.", ",", ".", "", " ", "  1  ", " -2 ",
    "1", "-1", "2", "3", "7", "10", "0,1", "0.1", "0,2", "0.2", "0,125", "0.125", "0,005", "-0,005",
    "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295", "4294967296",
    "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
    "18446744073709551615", "18446744073709551616", "1e18", "1e19", "999999999999999999",
    "3,4028234663852886e38", "3.4028235e38", "3,40282356779733661637539395458142568448e38",
    "3.4028235677973366e38", "1,1754943508222875e-38", "1.401298464324817e-45", "7e-46",
    "1,18973149535723176502e4932", "1.18973149535723176508e4932", "1,2e4932", "1e4933",
    "3,64519953188247460253e-4951", "3.6e-4951", "1,8e-4951", "1.9e-4951", "1e-4952", "1e-5000",
    "1e99999", "1e-99999", "1e+10", "1E10", "1e-0", "-1e0", "12345678901234567890123456789",
    "abc", "1e", "e5", "--1", "+-1", "1,2,3", "1.2.3", "1 2", "+", "-", "0x10", "inf", "nan",
    "Infinity", "1_000", "١", "ä", "€5", "5€", "\t1", "1\t", "\u00a01", "1e+", "1e-", "1,5e3,2",
]


def typed_number(rng, separator):
    """A number as people type it: a few digits, maybe a fraction, maybe an exponent."""
    text = rng.pick(["", "", "", "-", "+"]) + rng.digits(1 + rng.below(9))
    if rng.below(2):
        text += separator + rng.digits(rng.below(8))
    if rng.below(4) == 0:
        text += rng.pick(["e", "E"]) + rng.pick(["", "-", "+"]) + str(rng.below(45))
    return text


def long_mantissa(rng, separator):
    count = rng.pick([19, 20, 21, 30, 40, 64, 100, 300, 800])
    digits = rng.digits(count)
    cut = rng.below(count + 1)
    text = rng.pick(["", "-"]) + digits[:cut] + separator + digits[cut:]
    if rng.below(2):
        text += "e" + str(rng.below(80) - 40)
    return text


def halfway(rng, separator):
    """Decimal texts close to a tie between two neighbours, where rounding mistakes show."""
    base = rng.pick(["0,3", "0.15", "2,675", "1.005", "16777217", "16777216,5", "33554434",
                     "9007199254740993", "0,000000059604644775390625"])
    text = base + "0" * rng.below(30) + rng.pick(["", "1", "0000000001"])
    return text.replace(",", separator).replace(".", separator)


def extreme_exponent(rng, separator):
    mantissa = rng.pick(["1", "9,99", "1.18973149535723176502", "3.6451995318824746", "4", "5"])
    exponent = rng.pick([4932, 4931, 4933, -4951, -4950, -4952, -4940, -4960, -4930,
                         38, 39, -38, -45, -46, 99999, -99999, 12345678901234567890])
    if rng.below(3) == 0:
        exponent += rng.below(21) - 10
    return rng.pick(["", "-"]) + mantissa.replace(",", separator).replace(".", separator) + "e" + str(exponent)


def integer_operand(rng, separator):
    value = rng.pick([0, 1, 2, 3, 7, 2**31 - 1, 2**31, 2**32, 2**63 - 1, 2**63, 2**64, 10**9])
    value = value + rng.below(5) - 2
    return rng.pick(["", "-"]) + str(value) + rng.pick(["", "", separator + "9", separator + "5", "e0"])


GENERATORS = [typed_number] * 6 + [long_mantissa, halfway, extreme_exponent] + [integer_operand] * 2


def operand(rng, separator):
    if rng.below(8) == 0:
        return rng.pick(FIXED)
    if rng.below(8) == 0:
        separator = rng.pick([",", "."])
    return rng.pick(GENERATORS)(rng, separator)


# Pairs for the integer operations' own errors and the quotients' zero divisors.
def special_case(rng):
    x1 = rng.pick(["-2147483648", "2147483648", "-2147483648,5", "0", "-0", "1", "7", "0,0"])
    x2 = rng.pick(["-1", "-1,9", "4294967295", "0", "-0", "0,5", "-0,9", "1e-5000"])
    return {"op": rng.pick(OPERATIONS), "x1": x1, "x2": x2}


# Lines that are no usable case: broken JSON, missing or mistyped fields, unknown operations.
NOT_CASES = [
    "", "{}", "[]", "null", "42", "\"text\"", "{", "}", "nonsense", "{\"op\":\"+\"}",
    "{\"op\":\"+\",\"x1\":\"1\"}", "{\"x1\":\"1\",\"x2\":\"2\"}", "{\"op\":\"%\",\"x1\":\"1\",\"x2\":\"2\"}",
    "{\"op\":\"plus\",\"x1\":\"1\",\"x2\":\"2\"}", "{\"op\":\"+\",\"x1\":1,\"x2\":\"2\"}",
    "{\"op\":\"+\",\"x1\":\"1\",\"x2\":null}", "{\"op\":[\"+\"],\"x1\":\"1\",\"x2\":\"2\"}",
    "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"", "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\"} x",
    "{\"op\":\"+\",\"x1\":\"1\",\"x2\":\"2\",\"x3\":{\"a\":[1,2]}}",
    "{\"op\":\"+\",\"x1\":\"\\ud800\",\"x2\":\"2\"}", "{\"op\":\"+\",\"x1\":\"\udcff\",\"x2\":\"2\"}",
    "{\"op\":\"+\",\"x1\":\"1\",\"x1\":\"3\",\"x2\":\"2\"}", " {\"op\" : \"*\" , \"x1\":\"2\",\"x2\":\"3\"} ",
]


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 100000
    rng = SplitMix64(20240607)
    out = sys.stdout.buffer
    for _ in range(count):
        if rng.below(25) == 0:
            line = rng.pick(NOT_CASES)
        else:
            separator = rng.pick([",", "."])
            case = {"op": rng.pick(OPERATIONS), "x1": operand(rng, separator), "x2": operand(rng, separator)}
            if rng.below(15) == 0:
                case = special_case(rng)
            if rng.below(10) == 0:
                case = {"x2": case["x2"], "op": case["op"], "x1": case["x1"]}
            line = json.dumps(case, ensure_ascii=rng.below(2) == 0, separators=(",", ":"))
        out.write(line.encode("utf-8", "surrogateescape"))
        out.write(b"\r\n" if rng.below(20) == 0 else b"\n")


main()

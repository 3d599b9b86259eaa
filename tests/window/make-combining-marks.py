#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# Writes ui/combining_marks.cpp: the code point ranges of Unicode's combining marks (general
# categories Mn, Mc and Me), from Python's own Unicode database. A line of a report may not break
# before one of them, or the mark would stand alone at the start of the next line.
#
#   tests/window/make-combining-marks.py > ui/combining_marks.cpp
#   tests/window/make-combining-marks.py --check ui/combining_marks.cpp
import sys
import unicodedata


def ranges():
    start = None
    for cp in range(0x110000 + 1):
        mark = cp < 0x110000 and unicodedata.category(chr(cp)) in ('Mn', 'Mc', 'Me')
        if mark and start is None:
            start = cp
        elif not mark and start is not None:
            yield start, cp - 1
            start = None


def source():
    rows = list(ranges())
    lines = [
        '// SPDX-License-Identifier: MIT',
        '// Written by tests/window/make-combining-marks.py from Unicode '
        + unicodedata.unidata_version + '; do not edit.',
        '#include "ui/combining_marks.h"',
        '',
        'namespace ui {',
        '',
        f'const CodePointRange kCombiningMarks[{len(rows)}] = {{',
    ]
    for i in range(0, len(rows), 4):
        lines.append('    ' + ' '.join(f'{{0x{a:05X}, 0x{b:05X}}},' for a, b in rows[i:i + 4]))
    lines += ['};', '', '}  // namespace ui', '']
    return '\n'.join(lines)


if __name__ == '__main__':
    text = source()
    if len(sys.argv) == 3 and sys.argv[1] == '--check':
        with open(sys.argv[2], encoding='utf-8') as f:
            if f.read() != text:
                print(f'{sys.argv[2]} differs from what {sys.argv[0]} writes now', file=sys.stderr)
                sys.exit(1)
    elif len(sys.argv) == 1:
        sys.stdout.write(text)
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)

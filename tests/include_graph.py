#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The layers of the sources, read from their #include lines and the page's module imports.

    calc/  <-  ui/  <-  frontends/<name>/        cli/  ->  calc/

A file may include its own layer's files and those of the layers below it, never one above, and
a front end never another front end's files. Inside a front end the controls are below the form:
only the form (tform, form1), the application and the entry include the form's headers, and only
the entry includes the application. The page's modules (import ... from './x.js') are held to the
same rules as a front end's headers. Between files (a header and its source counted as one unit)
the includes form no circle. And the Qt and
the Win32 front ends share no run of RUN or more lines: what both need is written once, in ui/.

    include_graph.py SOURCE_DIR            checks the tree, says what is wrong, exits 1 if anything is
    include_graph.py --self-test           shows that each check finds what it is for
"""

import os
import posixpath
import re
import sys

SOURCE_SUFFIXES = ('.h', '.cpp', '.js')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
# A module's imports of its neighbours: "import ... from './x.js'" (its last line, when the names
# take several), "import './x.js'" and "import('./x.js')", each relative to the importing file.
IMPORT = re.compile(r"""(?:\bfrom\s*|^\s*import\s*|\bimport\s*\(\s*)['"](\.\.?/[^'"]+)['"]""")
# The units of a front end that stand above its controls.
FORM_UNITS = ('tform', 'form1')
ABOVE_THE_FORM = ('tform', 'form1', 'application', 'main')
# The unit that starts a front end, and the only one that may use it.
APPLICATION, ENTRY = 'application', 'main'
RUN = 6


def layer(path):
    """The layer a file (a path from the source root, with "/") belongs to, or None."""
    parts = path.split('/')
    if parts[0] in ('calc', 'ui', 'cli'):
        return parts[0]
    if parts[0] == 'frontends' and len(parts) > 2:
        return 'frontends/' + parts[1]
    return None


def allowed(source_layer, target_layer):
    if source_layer == target_layer:
        return True
    below = {'calc': set(), 'ui': {'calc'}, 'cli': {'calc'}}
    if source_layer.startswith('frontends/'):
        return target_layer in ('ui', 'calc')
    return target_layer in below[source_layer]


def unit(path):
    return os.path.splitext(path)[0]


def read_tree(root):
    """{path: [lines]} of every source file in the layers."""
    files = {}
    for top in ('calc', 'ui', 'cli', 'frontends'):
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith(SOURCE_SUFFIXES):
                    full = os.path.join(folder, name)
                    path = os.path.relpath(full, root).replace(os.sep, '/')
                    with open(full, encoding='utf-8') as f:
                        files[path] = f.read().splitlines()
    return files


def includes(files):
    """[(file, line number, included path)] for the includes of files in the tree."""
    found = []
    for path, lines in sorted(files.items()):
        for number, line in enumerate(lines, 1):
            if path.endswith('.js'):
                m = None if line.lstrip().startswith(('//', '/*', '*')) else IMPORT.search(line)
                target = posixpath.normpath(posixpath.join(posixpath.dirname(path), m.group(1))) if m else None
            else:
                m = INCLUDE.match(line)
                target = m.group(1) if m else None
            if target in files:
                found.append((path, number, target))
    return found


def layer_faults(files):
    faults = []
    for path, number, target in includes(files):
        source_layer, target_layer = layer(path), layer(target)
        if source_layer and target_layer and not allowed(source_layer, target_layer):
            faults.append(f'{path}:{number}: {source_layer} includes {target} of {target_layer}, a layer it may not see')
        if (source_layer == target_layer and source_layer.startswith('frontends/')
                and os.path.basename(unit(target)) in FORM_UNITS
                and os.path.basename(unit(path)) not in ABOVE_THE_FORM):
            faults.append(f'{path}:{number}: a control includes the form ({target}); the form observes its controls')
        if (source_layer == target_layer and source_layer.startswith('frontends/')
                and os.path.basename(unit(target)) == APPLICATION
                and os.path.basename(unit(path)) not in (APPLICATION, ENTRY)):
            faults.append(f'{path}:{number}: {target} is included from below; the application starts the rest')
    return faults


def circle_faults(files):
    edges = {}
    for path, _, target in includes(files):
        a, b = unit(path), unit(target)
        if a != b:
            edges.setdefault(a, set()).add(b)
    faults = []
    state = {}
    stack = []

    def visit(node):
        state[node] = 'open'
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == 'open':
                circle = stack[stack.index(nxt):] + [nxt]
                faults.append('a circle of includes: ' + ' -> '.join(circle))
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = 'done'

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return faults


def normalised(lines):
    """(line number, text) of the lines that say something: no comments, includes, blank lines
    or lone punctuation; white space folded."""
    kept = []
    in_comment = False
    for number, line in enumerate(lines, 1):
        text = line
        if in_comment:
            if '*/' not in text:
                continue
            text = text.split('*/', 1)[1]
            in_comment = False
        text = re.sub(r'/\*.*?\*/', '', text)
        if '/*' in text:
            text, in_comment = text.split('/*', 1)[0], True
        text = re.sub(r'//.*', '', text)
        text = ' '.join(text.split())
        if not text or INCLUDE.match(text) or re.fullmatch(r'[{}();,:\s]*', text):
            continue
        kept.append((number, text))
    return kept


def twin_faults(files, first='frontends/qt/', second='frontends/win32/'):
    runs = {}
    for path in sorted(files):
        if path.startswith(first):
            kept = normalised(files[path])
            for i in range(len(kept) - RUN + 1):
                runs.setdefault(tuple(t for _, t in kept[i:i + RUN]), (path, kept[i][0]))
    faults = []
    reported = set()
    for path in sorted(files):
        if not path.startswith(second):
            continue
        kept = normalised(files[path])
        for i in range(len(kept) - RUN + 1):
            key = tuple(t for _, t in kept[i:i + RUN])
            if key in runs and (runs[key][0], path) not in reported:
                reported.add((runs[key][0], path))
                faults.append(f'{path}:{kept[i][0]} repeats {runs[key][0]}:{runs[key][1]} for {RUN} or more lines: '
                              'write it once in ui/')
    return faults


def check(files):
    return layer_faults(files) + circle_faults(files) + twin_faults(files)


def self_test():
    """Each check on a small tree made for it: the fault is found, and the tree without it passes."""
    body = [f'int step{i}(int x) {{ return x + {i}; }}' for i in range(RUN)]
    cases = [
        ('ui includes a front end', {'ui/a.h': ['#include "frontends/qt/b.h"'], 'frontends/qt/b.h': []}),
        ('calc includes ui', {'calc/a.cpp': ['#include "ui/b.h"'], 'ui/b.h': []}),
        ('cli includes ui', {'cli/a.cpp': ['#include "ui/b.h"'], 'ui/b.h': []}),
        ('a front end includes another', {'frontends/qt/a.cpp': ['#include "frontends/win32/b.h"'],
                                          'frontends/win32/b.h': []}),
        ('a front end includes cli', {'frontends/web/a.cpp': ['#include "cli/b.h"'], 'cli/b.h': []}),
        ('a control includes the form', {'frontends/qt/tedit.cpp': ['#include "frontends/qt/tform.h"'],
                                         'frontends/qt/tform.h': []}),
        ('a circle', {'ui/a.cpp': ['#include "ui/b.h"'], 'ui/a.h': [],
                      'ui/b.cpp': ['#include "ui/a.h"'], 'ui/b.h': []}),
        ('a page control imports the form', {'frontends/web/controls.js': ["import { x } from './form1.js';"],
                                             'frontends/web/form1.js': []}),
        ('the page\'s form imports the application', {
            'frontends/web/form1.js': ['import {', '  start,', "} from './application.js';"],
            'frontends/web/application.js': []}),
        ('a circle of page modules', {'frontends/web/report_box.js': ["import { held } from './controls.js';"],
                                      'frontends/web/controls.js': ["import './report_box.js';"]}),
        ('a page module imports another front end', {
            'frontends/web/form1.js': ["const qt = import('../qt/tform.js');"], 'frontends/qt/tform.js': []}),
        ('twins', {'frontends/qt/x.cpp': ['// one'] + body,
                   'frontends/win32/y.cpp': ['  /* other */'] + ['   ' + line + '  // said again' for line in body]}),
    ]
    good = {
        'calc/a.h': [], 'ui/b.cpp': ['#include "calc/a.h"', '#include "ui/b.h"'], 'ui/b.h': [],
        'cli/c.cpp': ['#include "calc/a.h"'],
        'frontends/qt/tform.cpp': ['#include "frontends/qt/tedit.h"', '#include "ui/b.h"'],
        'frontends/qt/tform.h': [], 'frontends/qt/tedit.h': [],
        'frontends/qt/main.cpp': ['#include "frontends/qt/tform.h"'],
        'frontends/web/application.js': ["import { showForm1 } from './form1.js';"],
        'frontends/web/form1.js': ['import {', '  wireControls,', "} from './controls.js';",
                                   "import { showReport } from './report_box.js';"],
        'frontends/web/report_box.js': ["import { heldModifiers } from './controls.js';"],
        'frontends/web/controls.js': ["// not an import: from './form1.js'"],
        'frontends/qt/x.cpp': body[:RUN - 1], 'frontends/win32/y.cpp': body[:RUN - 1],
    }
    failed = 0
    for name, tree in cases:
        if not check(tree):
            print(f'self-test: "{name}" is not found')
            failed += 1
    if check(good):
        print('self-test: a tree without faults is faulted:', *check(good), sep='\n  ')
        failed += 1
    print(f'{len(cases) + 1 - failed} passed, {failed} failed')
    return 1 if failed else 0


def main():
    if sys.argv[1:] == ['--self-test']:
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    files = read_tree(sys.argv[1])
    faults = check(files)
    for fault in faults:
        print(fault)
    print(f'{len(files)} files, {len(includes(files))} includes: '
          + ('the layers hold' if not faults else f'{len(faults)} faults'))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())

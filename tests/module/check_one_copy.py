#!/usr/bin/env python3
"""Checks that the module holds no second copy of a platform library's state.

The platform libraries that keep process-wide or per-thread state (the core
library's name-space stack and switches, the window system's registry, the
application framework's run-time classes, ...) are shared libraries that the
module and its hosts link. Had one of them been linked into libSolidra.so as
well, its data (variables, thread-locals, statics of its own sources) would
be defined twice. The check reads the symbol tables (`nm -C --defined-only`)
and fails on any data symbol that a platform library and the module both
define, and when the name-space stack is not found in the core library.

Usage: check_one_copy.py LIBRARY_FOLDER
"""
import os
import subprocess
import sys

PLATFORM = ["libHalvane.so", "libVentari.so", "libVentariWindowing.so", "libCom.so", "libMfc.so",
            "libLumenta.so", "libQuandor.so", "libPictavo.so", "libDrellix.so", "libWinsys.so"]
MODULE = "libSolidra.so"
# Data: initialised, zero-initialised, read-only, thread-local, unique; global or local.
DATA_TYPES = set("BbDdRrVvu")
STACK = "ThreadStack<VariableNameSpace*"
# A data symbol of vague linkage (unique or weak: template statics, inline
# variables) is bound to one definition for the whole process by the dynamic
# loader; a strong or local one defined in two libraries is two objects.
STRONG = set("BbDdRr")
# What every shared object has of its own (the linker's and the run-time's
# symbols, constants of the standard library's headers, the compiler's
# per-class tables): not state of a library.
NOT_STATE = ("_", "DW.ref.", "completed.", "std::", "typeinfo", "vtable", "VTT", "guard variable")


def data_symbols(path):
    out = subprocess.run(["nm", "-C", "--defined-only", path], check=True, capture_output=True, text=True).stdout
    symbols = {}
    for line in out.splitlines():
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in DATA_TYPES:
            symbols[parts[2]] = parts[1]
    return symbols


def main(folder):
    module = data_symbols(os.path.join(folder, MODULE))
    problems = []
    stack_in = []
    for name in PLATFORM:
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            problems.append(f"{name}: missing in {folder}")
            continue
        own = data_symbols(path)
        if any(STACK in s for s in own):
            stack_in.append(name)
        twice = [s for s in own if s in module and own[s] in STRONG and module[s] in STRONG and not s.startswith(NOT_STATE)]
        for s in sorted(twice)[:20]:
            problems.append(f"{s}: defined in {name} and in {MODULE}")
    if any(STACK in s for s in module):
        stack_in.append(MODULE)
    if stack_in != ["libHalvane.so"]:
        problems.append(f"the variable name-space stack is defined in {stack_in or 'no library'}, "
                        "not in libHalvane.so alone")
    for p in problems:
        print(p)
    print("one copy of the platform's state:", "no" if problems else "yes")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))

#!/usr/bin/env python3
"""Fails on an #include that points up a layer.

Four orders are checked, each a list of layers from the lowest up:
  - the top folders of the project (TOP_LAYERS below);
  - the folders of the geometry core (GEOMETRYCORE_LAYERS in
    lib/geometrycore/CMakeLists.txt, which also builds them in that order);
  - the folders of the mesh front end (SDRIM_LAYERS below);
  - the module's folders by subsystem and capability (MODULE_LAYERS below).
A file may include headers of its own folder and of folders in lower layers;
folders of one layer do not include each other. An include found beside the
including file ("../x/src/Y.h") counts for the folder that holds it. A folder
named in a list but absent from the tree is skipped. Tests, benchmarks, fuzz
targets and examples sit above everything and are not checked.

The module's folders still include upward in the places PENDING lists (one
"file: include" a line): those are counted, not reported, until they are
broken; a line that no longer matches an upward include fails, so the list
only shrinks, and any include up that it does not name fails.

The components (solidra_component) of the top folders are held to the same
order: a DEPENDS on a component of a folder not below fails too. Qt is
included (<Q...>) and linked (Qt6::...) only by the desktop window.

Usage: check-layers.py [ROOT]   (ROOT defaults to the repository)
       check-layers.py --self-test
Exit status 0 when every include points down, 1 otherwise (each offending
include is listed as "file:line: includes X (layer N) from layer M").
"""
import os
import re
import sys
import tempfile

# The top folders, lowest layer first; the folders of one line are
# independent of each other.
TOP_LAYERS = [
    ["platform/halvane", "platform/winsys"],  # strings, blocks, files, values; the window system
    ["platform/desktop/include"],  # the host desktop's interfaces as the module sees them
    ["platform/ventari", "platform/drellix"],  # the user-interface core; display lists and the rasteriser
    ["platform/com"],  # COM and ATL
    ["platform/mfc"],  # the application framework over the window system
    ["platform/lumenta"],  # the 3D view framework
    ["platform/quandor", "platform/pictavo"],  # the module base; the resource library
    ["platform/desktop/host"],  # the host desktop, which loads the module by name
    ["lib/solidrautils", "containers", "mesh/threadlib"],  # utilities, containers, threads
    ["platform/brixel/include", "mesh/bsmmesh"],  # the kernel's interface; the surface mesher
    ["lib/geomkernel/records", "mesh/SdrMesh"],  # records the kernel fills; the model mesh library
    ["platform/brixel/src"],  # the kernel on OpenCASCADE
    ["lib/geomkernel"],  # parameter records, shared records and interfaces, global tables
    ["lib/geometrycore", "SdrInterrogationManager"],  # the geometry core; the mesh front end
    ["products/solidra/source"],  # the editor's product code
    ["module"],  # the shared module: wires the libraries together
    ["apps/script"],  # the Python script host over the host desktop
    ["apps/desktop"],  # the desktop window on Qt 6 over the host desktop and the script host
]

# The programs above the module are hosts: they reach it through the host
# desktop's interfaces and the window-system models it creates, never
# through its own headers or those of the libraries inside it.
HOSTS = ["apps/script", "apps/desktop"]
INSIDE_MODULE = ["lib/solidrautils", "containers", "mesh/threadlib", "mesh/bsmmesh", "lib/geomkernel/records",
                 "mesh/SdrMesh", "lib/geomkernel", "lib/geometrycore", "SdrInterrogationManager",
                 "products/solidra/source", "module"]

# The folders of the mesh front end, lowest layer first. The core is the
# front end's own include/ and src/ (the longest folder that holds a file
# owns it).
SDRIM = "SdrInterrogationManager"
SDRIM_LAYERS = [
    [SDRIM],  # the mesh model, bodies, errors, files; the model maker's interface and state
    [f"{SDRIM}/maker"],  # the model maker's operations and the parallel layer detection
    [f"{SDRIM}/frontend"],  # the mesher front end: the kernel's bodies faceted into the model
    [f"{SDRIM}/repair"],  # repair of analysed models, stitching, defeaturing, simplification
    [f"{SDRIM}/analyzer", f"{SDRIM}/import"],  # the geometry analyser's link; the model importers
]

# The module's folders, lowest layer first.
MODULE = "products/solidra/source"
MODULE_LAYERS = [[f"{MODULE}/{folder}"] for folder in [
    "hooks",  # hooks after commands; interfaces of the editor, document and managers
    "preferences",  # the preferences and the grid settings
    "hub",  # the design hub: the managers' owner, UI input, custom geometry definitions, the command
            # records the layers below fill, the interfaces of the makers the editor hands in
    "pointentry",  # typed point entry: positions, movement constraint, coordinate bar
    "display",  # the 3D display: part drawings, display meshes, clip planes, view context
    "properties",  # the property servers of parts and operations
    "datamanager",  # the model data manager: the editor's model cache and selections
    "commands",  # the commands and their records
    "guioperations",  # the interactive GUI operations
    "historytree",  # the history tree's data and view
    "guimanagers",  # the GUI and view managers: drawing modes, picking, views, analysis, PML
    "dialogs",  # the dialogs
    "document",  # the document
    "editor",  # the design editor
    "scripting",  # the scripting object
    "shell",  # entry points, application object, editor factory, resources
]]
PENDING = "scripts/check-layers-pending.txt"

CORE = "lib/geometrycore"
INCLUDE = re.compile(r'\s*#\s*include\s*"([^"]+)"')
# Only the desktop window includes and links Qt; the module and every layer
# below it never do.
QT_UNITS = ["apps/desktop"]
QT_INCLUDE = re.compile(r"\s*#\s*include\s*<(Q[A-Za-z0-9]*)[/>]")
QT_LINK = re.compile(r"\bQt[56]?::\w+")
SOURCES = (".h", ".hpp", ".cpp", ".cc")


def core_layers(root):
    """The geometry core's layers from its CMakeLists.txt, each a list of folders."""
    path = os.path.join(root, CORE, "CMakeLists.txt")
    if not os.path.exists(path):
        return []
    layers, inside = [], False
    for line in open(path, encoding="utf-8"):
        if not inside:
            inside = line.strip().startswith("set(GEOMETRYCORE_LAYERS")
            continue
        m = re.match(r'\s*"([^"]*)"\s*(\))?\s*(?:#\s*(.*))?$', line)
        if not m:
            break
        layers.append(m.group(1).split())
        if m.group(2):
            break
    if not layers:
        sys.exit(f"{path}: no set(GEOMETRYCORE_LAYERS ...) list")
    return layers


class Order:
    """One layer order: units (folders) with their layer numbers."""

    def __init__(self, layers):
        self.layer = {unit: i for i, units in enumerate(layers) for unit in units}

    def owner(self, path):
        """The unit that holds the path (the longest matching folder), or None."""
        best = None
        for unit in self.layer:
            if path.startswith(unit + "/") and (best is None or len(unit) > len(best)):
                best = unit
        return best


def walk_sources(root, folder):
    for dirpath, _, files in os.walk(os.path.join(root, folder)):
        for f in sorted(files):
            if f.endswith(SOURCES):
                yield os.path.relpath(os.path.join(dirpath, f), root)


def unit_lines(root, order, unit):
    """(path, line number, line) of every source line of the unit's own files."""
    for path in walk_sources(root, unit):
        if order.owner(path) != unit:
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                yield path, number, line


def header_index(root, order, units):
    """Include text ("prefix/Name.h") -> the unit whose include folder holds it."""
    index = {}
    for unit in units:
        for path in walk_sources(root, unit):
            if order.owner(path) != unit:
                continue
            m = re.search(r"(?:^|/)include/(.+)$", path)
            if m:
                index.setdefault(m.group(1), unit)
    return index


def include_target(root, order, index, path, text):
    """The unit of the included file: one found beside the including file, else the header's."""
    beside = os.path.normpath(os.path.join(os.path.dirname(path), text))
    if not beside.startswith("..") and os.path.isfile(os.path.join(root, beside)):
        return order.owner(beside)
    return index.get(text)


def read_pending(root):
    """The upward includes still to be broken: {(file, include text)}."""
    path = os.path.join(root, PENDING)
    if not os.path.exists(path):
        return set()
    pending = set()
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        line = line.split("#", 1)[0].strip()
        if line:
            file, sep, text = line.partition(": ")
            if not sep:
                sys.exit(f"{PENDING}:{number}: not \"file: include\"")
            pending.add((file, text.strip()))
    return pending


def check(root, order, units, out, pending=None, seen=None):
    """Appends the includes of the units' files that point up; answers their number.

    An upward include named in pending is put into seen instead."""
    index = header_index(root, order, units)
    found = 0
    for unit in units:
        for path, number, line in unit_lines(root, order, unit):
            m = INCLUDE.match(line)
            target = include_target(root, order, index, path, m.group(1)) if m else None
            if target is None or target == unit:
                continue
            here, there = order.layer[unit], order.layer[target]
            if unit in HOSTS and target in INSIDE_MODULE:
                out.append(f"{path}:{number}: includes {m.group(1)} of {target} from the host program {unit}: "
                           "a host reaches the module through the host desktop's interfaces")
                found += 1
            elif there >= here and pending is not None and (path, m.group(1)) in pending:
                seen.add((path, m.group(1)))
            elif there >= here:
                side = "the same layer as" if there == here else "above"
                out.append(f"{path}:{number}: includes {m.group(1)} of {target} (layer {there}) "
                           f"from {unit} (layer {here}): {side} it")
                found += 1
    return found


def check_links(root, order, units, out):
    """Appends the components (solidra_component) that depend on one of a unit not below theirs."""
    declared, owner_of = {}, {}
    for unit in units:
        path = os.path.join(root, unit, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        text = re.sub(r"#[^\n]*", "", open(path, encoding="utf-8").read())
        for m in re.finditer(r"solidra_(?:component|platform_library)\((\w+)([^)]*)\)", text):
            owner_of[m.group(1)] = unit
            words = m.group(2).split()
            deps, taking = [], False
            for w in words:
                if w in ("DEPENDS", "PRIVATE_DEPENDS"):
                    taking = True
                elif w.isupper() and w.replace("_", "").isalpha():
                    taking = False
                elif taking:
                    deps.append(w)
            declared[m.group(1)] = (unit, deps)
    for name, (unit, deps) in declared.items():
        for dep in deps:
            target = owner_of.get(dep)
            if target and target != unit and order.layer[target] >= order.layer[unit]:
                out.append(f"{unit}/CMakeLists.txt: {name} links {dep} of {target} (layer {order.layer[target]}) "
                           f"from {unit} (layer {order.layer[unit]})")


def check_qt(root, order, units, out):
    """Appends the includes and links of Qt outside the desktop window."""
    for unit in units:
        if unit in QT_UNITS:
            continue
        for path, number, line in unit_lines(root, order, unit):
            m = QT_INCLUDE.match(line)
            if m:
                out.append(f"{path}:{number}: includes Qt's <{m.group(1)}> outside {', '.join(QT_UNITS)}")
        cmake = os.path.join(root, unit, "CMakeLists.txt")
        if os.path.exists(cmake):
            text = re.sub(r"#[^\n]*", "", open(cmake, encoding="utf-8").read())
            for m in QT_LINK.finditer(text):
                out.append(f"{unit}/CMakeLists.txt: links {m.group(0)} outside {', '.join(QT_UNITS)}")


def run(root, quiet=False):
    problems = []
    top = Order(TOP_LAYERS)
    present = [u for u in top.layer if os.path.isdir(os.path.join(root, u))]
    check(root, top, present, problems)
    check_links(root, top, present, problems)
    check_qt(root, top, present, problems)
    layers = core_layers(root)
    if layers:
        core = Order([[f"{CORE}/{f}" for f in folders] for folders in layers])
        present = [u for u in core.layer if os.path.isdir(os.path.join(root, u))]
        check(root, core, present, problems)
    sdrim = Order(SDRIM_LAYERS)
    check(root, sdrim, [u for u in sdrim.layer if os.path.isdir(os.path.join(root, u))], problems)
    module = Order(MODULE_LAYERS)
    pending, seen = read_pending(root), set()
    check(root, module, [u for u in module.layer if os.path.isdir(os.path.join(root, u))], problems,
          pending, seen)
    for file, text in sorted(pending - seen):
        problems.append(f"{PENDING}: {file}: {text} no longer includes up a layer: take the line out")
    if quiet:
        return 1 if problems else 0
    for p in problems:
        print(p)
    if seen:
        print(f"{len(seen)} include(s) of the module's folders still point up a layer ({PENDING})")
    if problems:
        print(f"{len(problems)} include(s) point up a layer (the layers: scripts/check-layers.py and "
              f"{CORE}/CMakeLists.txt)")
        return 1
    return 0


def self_test():
    """The check on small trees: a clean one passes, an upward include fails."""
    def status_of(files):
        with tempfile.TemporaryDirectory(prefix="check-layers-") as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            return run(root, quiet=True)

    cmake = ('set(GEOMETRYCORE_LAYERS\n  "base"       # low\n  "operations manager"  # high\n'
             '  "host")      # reserved\n')
    clean = {
        "platform/halvane/include/halvane/A.h": "#pragma once\n",
        "platform/ventari/include/ventari/B.h": '#include "halvane/A.h"\n',
        f"{CORE}/CMakeLists.txt": cmake,
        f"{CORE}/base/include/geometrycore/Base.h": '#include "halvane/A.h"\n',
        f"{CORE}/operations/src/Op.cpp": '#include "geometrycore/Base.h"\n#include "Local.h"\n',
        f"{CORE}/manager/include/geometrycore/Manager.h": '#include "geometrycore/Base.h"\n',
        f"{MODULE}/hooks/include/solidra/H.h": "#pragma once\n",
        f"{MODULE}/editor/include/solidra/E.h": '#include "solidra/H.h"\n',
        f"{MODULE}/hub/include/solidra/M.h": '#include "solidra/H.h"\n',
        f"{MODULE}/document/include/solidra/Doc.h": '#include "solidra/M.h"\n',
        f"{SDRIM}/include/SdrInterrogationManager/Model.h": '#include "halvane/A.h"\n',
        f"{SDRIM}/src/Model.cpp": '#include "SdrInterrogationManager/Model.h"\n#include "ModelInternal.h"\n',
        f"{SDRIM}/src/ModelInternal.h": '#include "SdrInterrogationManager/Model.h"\n',
        f"{SDRIM}/maker/include/SdrInterrogationManager/Op.h": '#include "SdrInterrogationManager/Model.h"\n',
        f"{SDRIM}/maker/src/OpInternal.h": '#include "SdrInterrogationManager/Op.h"\n',
        f"{SDRIM}/frontend/include/SdrInterrogationManager/Faceter.h": '#include "SdrInterrogationManager/Op.h"\n',
        f"{SDRIM}/repair/include/SdrInterrogationManager/Fix.h": '#include "SdrInterrogationManager/Faceter.h"\n',
        f"{SDRIM}/repair/src/FixInternal.h": '#include "SdrInterrogationManager/Fix.h"\n',
        f"{SDRIM}/analyzer/include/SdrInterrogationManager/Analyse.h": '#include "SdrInterrogationManager/Fix.h"\n',
        f"{SDRIM}/import/include/SdrInterrogationManager/Read.h": '#include "SdrInterrogationManager/Fix.h"\n',
    }
    cases = [
        ("clean", {}, 0),
        ("top folder up", {"platform/halvane/src/A.cpp": '#include "ventari/B.h"\n'}, 1),
        ("core folder up", {f"{CORE}/base/src/Base.cpp": '#include "geometrycore/Manager.h"\n'}, 1),
        ("same layer", {f"{CORE}/operations/src/Op2.cpp": '#include "geometrycore/Manager.h"\n'}, 1),
        ("link up", {"platform/halvane/CMakeLists.txt": "solidra_component(halvane DEPENDS ventari)\n",
                     "platform/ventari/CMakeLists.txt": "solidra_component(ventari\n  DEPENDS halvane)\n"}, 1),
        ("Qt in the window", {"apps/desktop/src/W.cpp": "#include <QWidget>\n",
                              "apps/desktop/CMakeLists.txt": "solidra_component(w DEPENDS Qt6::Widgets)\n"}, 0),
        ("platform library up", {"platform/halvane/CMakeLists.txt":
                                 "solidra_platform_library(halvane OUTPUT_NAME H DEPENDS ventari)\n",
                                 "platform/ventari/CMakeLists.txt": "solidra_component(ventari\n  DEPENDS halvane)\n"}, 1),
        ("host includes the module", {"products/solidra/source/doc/include/solidra/Doc.h": "#pragma once\n",
                                      "apps/desktop/src/W.cpp": '#include "solidra/Doc.h"\n'}, 1),
        ("host includes the host desktop", {"platform/desktop/include/desktop/IDesk.h": "#pragma once\n",
                                            "apps/desktop/src/W.cpp": '#include "desktop/IDesk.h"\n'}, 0),
        ("Qt below the window", {"platform/ventari/src/V.cpp": "#include <QtCore/QString>\n"}, 1),
        ("Qt linked below the window", {"platform/ventari/CMakeLists.txt": "solidra_component(v DEPENDS Qt6::Core)\n"}, 1),
        ("module folder down", {f"{MODULE}/editor/src/E.cpp": '#include "solidra/H.h"\n'}, 0),
        ("module folder up", {f"{MODULE}/hooks/src/H.cpp": '#include "solidra/E.h"\n'}, 1),
        ("module header up", {f"{MODULE}/hub/include/solidra/M.h": '#include "solidra/Doc.h"\n'}, 1),
        ("module folder up, pending", {f"{MODULE}/hooks/src/H.cpp": '#include "solidra/E.h"\n',
                                       PENDING: f"# still to break\n{MODULE}/hooks/src/H.cpp: solidra/E.h\n"}, 0),
        ("pending line no longer up", {PENDING: f"{MODULE}/editor/src/E.cpp: solidra/H.h\n"}, 1),
        ("front end core includes the maker", {f"{SDRIM}/src/Model.cpp": '#include "SdrInterrogationManager/Op.h"\n'}, 1),
        ("front end folder up", {f"{SDRIM}/maker/src/Op.cpp": '#include "SdrInterrogationManager/Fix.h"\n'}, 1),
        ("front end folder down", {f"{SDRIM}/repair/src/Fix.cpp": '#include "SdrInterrogationManager/Faceter.h"\n'
                                   '#include "SdrInterrogationManager/Op.h"\n#include "FixInternal.h"\n'}, 0),
        ("front end same layer", {f"{SDRIM}/import/src/Read.cpp": '#include "SdrInterrogationManager/Analyse.h"\n'}, 1),
        ("include beside the file, up", {f"{SDRIM}/src/Model.cpp": '#include "../maker/src/OpInternal.h"\n'}, 1),
        ("include beside the file, down", {f"{SDRIM}/maker/src/Op2.cpp": '#include "../../src/ModelInternal.h"\n'}, 0),
    ]
    failures = 0
    for name, extra, expected in cases:
        files = dict(clean)
        files.update(extra)
        status = status_of(files)
        if status != expected:
            print(f"self-test '{name}': status {status}, expected {expected}")
            failures += 1
    print("self-test:", "failed" if failures else "passed")
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(run(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")))

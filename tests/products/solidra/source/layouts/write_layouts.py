#!/usr/bin/python3
"""Writes the layout files of the layout import's tests into FOLDER, made by
the readers' own libraries: ezdxf for DXF, gdspy for GDSII."""
import sys
import warnings

import ezdxf
import gdspy

warnings.simplefilter("ignore")
folder = sys.argv[1]


def dxf(name, units):
    document = ezdxf.new(units=units)
    return document, document.modelspace()


# A board in millimetres: a pad, a track 1 wide, a via, a half disc made
# of a bulge, a block inserted twice, a line, a text and a flat outline.
document, space = dxf("board_mm.dxf", 4)
space.add_lwpolyline([(0, 0), (10, 0), (10, 5), (0, 5)], close=True, dxfattribs={"layer": "TOP"})
space.add_lwpolyline([(0, 10), (10, 10)], dxfattribs={"layer": "TRACE", "const_width": 1})
space.add_circle((20, 0), 2, dxfattribs={"layer": "VIA"})
space.add_lwpolyline([(30, 0, 0, 0, 1), (34, 0, 0, 0, 0)], format="xyseb", close=True, dxfattribs={"layer": "ARCS"})
block = document.blocks.new("PAD")
block.add_lwpolyline([(0, 0), (1, 0), (1, 2), (0, 2)], close=True)
space.add_blockref("PAD", (50, 50), dxfattribs={"layer": "PADS"})
space.add_blockref("PAD", (60, 50), dxfattribs={"layer": "PADS", "xscale": 2})
space.add_line((0, -5), (5, -5), dxfattribs={"layer": "Wire 1"})
space.add_text("label", dxfattribs={"layer": "TOP"})
# An outline without area, which has no face: left out, not failing the rest.
space.add_lwpolyline([(0, 20), (5, 20), (10, 20)], close=True, dxfattribs={"layer": "TOP"})
document.saveas(folder + "/board_mm.dxf")

# The same pad in inches.
document, space = dxf("pad_inch.dxf", 1)
space.add_lwpolyline([(0, 0), (1, 0), (1, 0.5), (0, 0.5)], close=True, dxfattribs={"layer": "TOP"})
document.saveas(folder + "/pad_inch.dxf")

# A drawing without a unit: taken in the model's.
document, space = dxf("plain.dxf", 0)
space.add_lwpolyline([(0, 0), (2, 0), (2, 3), (0, 3)], close=True, dxfattribs={"layer": "TOP"})
document.saveas(folder + "/plain.dxf")

# Nothing to import: a text alone.
document, space = dxf("empty.dxf", 4)
space.add_text("nothing here")
document.saveas(folder + "/empty.dxf")

# A chip in micrometres: a pad, a path 10 wide, and a cell referenced once.
library = gdspy.GdsLibrary(unit=1e-6, precision=1e-9)
top = gdspy.Cell("TOP")
sub = gdspy.Cell("SUB")
library.add(top)
library.add(sub)
top.add(gdspy.Rectangle((0, 0), (100, 50), layer=1))
top.add(gdspy.FlexPath([(0, 100), (200, 100)], 10, layer=2, datatype=3, gdsii_path=True))
sub.add(gdspy.Rectangle((0, 0), (20, 20), layer=5))
top.add(gdspy.CellReference(sub, (300, 0)))
library.write_gds(folder + "/chip.gds")

# Two top cells in millimetres: the first by name is imported.
library = gdspy.GdsLibrary(unit=1e-3, precision=1e-9)
for name, layer in (("ZED", 8), ("ALPHA", 7)):
    cell = gdspy.Cell(name)
    library.add(cell)
    cell.add(gdspy.Rectangle((0, 0), (1, 2), layer=layer))
library.write_gds(folder + "/two_tops.gds")

# The chip cut short at half, seven tenths and all but its last bytes: the
# reader would take the layers it has.
with open(folder + "/chip.gds", "rb") as whole:
    chip = whole.read()
for share in (50, 70, 99):
    with open(folder + "/chip_cut%d.gds" % share, "wb") as cut:
        cut.write(chip[: len(chip) * share // 100])

# Outlines with a corner that is no number or too far to be drawn beside a
# sound pad: the layout is damaged, and neither is imported.
document, space = dxf("far_corners.dxf", 4)
space.add_lwpolyline([(0, 0), (10, 0), (10, 5), (0, 5)], close=True, dxfattribs={"layer": "TOP"})
space.add_lwpolyline([(0, 0), (1e308, 0), (1, 1)], close=True, dxfattribs={"layer": "FAR"})
space.add_lwpolyline([(0, 0), (float("nan"), 0), (1, 1)], close=True, dxfattribs={"layer": "NAN"})
document.saveas(folder + "/far_corners.dxf")

# An outline whose corners lie on one line beside a sound pad: the pad is
# imported, the flat outline told as left out.
document, space = dxf("flat_outline.dxf", 4)
space.add_lwpolyline([(0, 0), (10, 0), (10, 5), (0, 5)], close=True, dxfattribs={"layer": "TOP"})
space.add_lwpolyline([(0, 0), (5, 0), (10, 0)], close=True, dxfattribs={"layer": "FLAT"})
document.saveas(folder + "/flat_outline.dxf")

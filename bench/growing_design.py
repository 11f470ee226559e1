# The cost of a part as a design grows: N boxes, each sized by the design
# variable w, named, and moved once by its name (a command that finds the
# part by name and its new operation by ID), through solidra-script:
#   N=5000 build/bin/solidra-script bench/growing_design.py
# Prints the time per part of each thousand parts, then the time of an edit
# of a variable that ten parts use and of a new variable no part uses.
import os
import time

import solidra

n = int(os.environ.get("N", "5000"))
oDesktop = solidra.GetDesktop()
oProject = oDesktop.NewProject("P")
oDesign = oProject.InsertDesign("Growing", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")
for i in range(n // 10):
    oDesign.SetVariable("w%d" % i, "%dmm" % (1 + i % 7))
start = time.perf_counter()
for i in range(n):
    name = "Part%d" % i
    oEditor.CreateBox(["NAME:BoxParameters", "XPosition:=", "%dmm" % (10 * (i % 100)),
                       "YPosition:=", "%dmm" % (10 * (i // 100 % 100)), "ZPosition:=", "0mm",
                       "XSize:=", "w%d" % (i // 10), "YSize:=", "1mm", "ZSize:=", "1mm"],
                      ["NAME:Attributes", "Name:=", name, "Flags:=", "", "Color:=", "(143 175 143)",
                       "Transparency:=", 0, "PartCoordinateSystem:=", "Global", "MaterialValue:=", "\"vacuum\"",
                       "SolveInside:=", True])
    oEditor.Move(["NAME:Selections", "Selections:=", name, "NewPartsModelFlag:=", "Model"],
                 ["NAME:TranslateParameters", "TranslateVectorX:=", "0.1mm", "TranslateVectorY:=", "0mm",
                  "TranslateVectorZ:=", "0mm"])
    if (i + 1) % 1000 == 0:
        now = time.perf_counter()
        print("parts %d: %.0f us a part" % (i + 1, (now - start) * 1e6 / 1000), flush=True)
        start = now
edits = 20
start = time.perf_counter()
for j in range(edits):
    oDesign.SetVariable("w%d" % (j * 7 % (n // 10)), "%dmm" % (3 + j % 3))
print("edit of a variable ten parts use: %.1f ms" % ((time.perf_counter() - start) * 1e3 / edits), flush=True)
start = time.perf_counter()
for j in range(edits):
    oDesign.SetVariable("u%d" % j, "1mm")
print("new variable: %.1f ms" % ((time.perf_counter() - start) * 1e3 / edits), flush=True)

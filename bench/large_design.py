# Writes a large design to open: many parts, many variables and long
# histories, as real designs hold them. Each part is a box sized by design
# variables, moved and rotated a few times (each an operation of its
# history). Run by solidra-script:
#   SIZE_MB=20 OUT=/tmp/large20.design build/bin/solidra-script bench/large_design.py
# SIZE_MB is the size to reach (about: a part takes about 8 kB), OUT the
# file, SHARE how many parts share a pair of variables (10). The variables
# are made first: with the parts made, each variable edit looks at every
# part, and each costs more the more variables there are.
import os
import solidra

size = float(os.environ.get("SIZE_MB", "20")) * 1e6
out = os.environ.get("OUT", "/tmp/large.design")
moves = int(os.environ.get("MOVES", "6"))
share = max(1, int(os.environ.get("SHARE", "10")))
parts = max(1, int(size / 8000))
pairs = (parts + share - 1) // share

oDesktop = solidra.GetDesktop()
oProject = oDesktop.NewProject("P")
oDesign = oProject.InsertDesign("Large", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")

for i in range(pairs):
    w = "w%d" % i
    oDesign.SetVariable(w, "%dmm" % (1 + i % 7))
    oDesign.SetVariable("h%d" % i, "%s/2 + %dmil" % (w, i % 11))


def make_part(i):
    w = "w%d" % (i // share)
    h = "h%d" % (i // share)
    name = "Part%d" % i
    oEditor.CreateBox(["NAME:BoxParameters", "XPosition:=", "%dmm" % (10 * (i % 100)),
                       "YPosition:=", "%dmm" % (10 * (i // 100 % 100)), "ZPosition:=", "%dmm" % (10 * (i // 10000)),
                       "XSize:=", w, "YSize:=", h, "ZSize:=", "%s + 1mm" % h],
                      ["NAME:Attributes", "Name:=", name, "Flags:=", "", "Color:=", "(143 175 143)",
                       "Transparency:=", 0, "PartCoordinateSystem:=", "Global", "MaterialValue:=", "\"vacuum\"",
                       "SolveInside:=", True])
    sel = ["NAME:Selections", "Selections:=", name, "NewPartsModelFlag:=", "Model"]
    for k in range(moves):
        if k % 2 == 0:
            oEditor.Move(sel, ["NAME:TranslateParameters", "TranslateVectorX:=", "0.1mm",
                               "TranslateVectorY:=", "%s/10" % w, "TranslateVectorZ:=", "0mm"])
        else:
            oEditor.Rotate(sel, ["NAME:RotateParameters", "RotateAxis:=", "Z", "RotateAngle:=", "%ddeg" % (k * 5)])


for i in range(parts):
    make_part(i)
oDesign.Save(out)
print("%d parts, %d variables: %.1f MB" % (parts, 2 * pairs, os.path.getsize(out) / 1e6), flush=True)

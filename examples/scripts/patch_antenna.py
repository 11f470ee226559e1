"""A microstrip patch antenna: a copper patch on a substrate over a ground
plane, fed by a coaxial probe through a via in the substrate, all sized by
design variables with units. The substrate is then made thinner, which
regenerates every part sized by it (the patch's rounded corners too); the
parts are listed with their volumes before and after, the design is
exported to STEP, pictured in a PNG and saved with the script that its
commands recorded.

    solidra-script examples/scripts/patch_antenna.py [WORK_FOLDER]

Work files go to WORK_FOLDER, else to a new folder of their own under the
system's temporary folder; the folder is named in the output.
"""
import os
import secrets
import sys
import tempfile

import solidra



def new_folder():
    """A new private folder under the system's temporary folder."""
    while True:
        folder = os.path.join(tempfile.gettempdir(), "patch_antenna." + secrets.token_hex(4))
        try:
            os.mkdir(folder, 0o700)
            return folder
        except FileExistsError:
            continue


work = sys.argv[1] if len(sys.argv) > 1 else new_folder()
os.makedirs(work, exist_ok=True)
print("Work folder:", work)

oDesktop = solidra.GetDesktop()
oProject = oDesktop.NewProject("PatchAntenna")
oDesign = oProject.InsertDesign("Patch", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")

# Sizes: a 1.575 mm (62 mil) substrate for about 2.4 GHz.
for name, value in [("sub_w", "60mm"), ("sub_l", "60mm"), ("sub_h", "62mil"), ("cu_t", "35um"),
                    ("patch_w", "38mm"), ("patch_l", "29.5mm"), ("feed_off", "7mm"),
                    ("via_r", "0.65mm"), ("pin_r", "0.3mm"), ("feed_len", "5mm"), ("corner_r", "2mm")]:
    oDesign.SetVariable(name, value)


def attributes(name, material, color):
    return ["NAME:Attributes", "Name:=", name, "Flags:=", "", "Color:=", color, "Transparency:=", 0.0,
            "PartCoordinateSystem:=", "Global", "MaterialName:=", material, "SolveInside:=", material == "vacuum"]


def box(name, material, color, x, y, z, dx, dy, dz):
    return oEditor.CreateBox(["NAME:BoxParameters", "XPosition:=", x, "YPosition:=", y, "ZPosition:=", z,
                              "XSize:=", dx, "YSize:=", dy, "ZSize:=", dz],
                             attributes(name, material, color))


def cylinder(name, material, color, x, y, z, radius, height):
    return oEditor.CreateCylinder(["NAME:CylinderParameters", "XCenter:=", x, "YCenter:=", y, "ZCenter:=", z,
                                   "Radius:=", radius, "Height:=", height, "WhichAxis:=", "Z", "NumSides:=", 0],
                                  attributes(name, material, color))


box("Ground", "copper", "(255 128 0)", "-sub_w/2", "-sub_l/2", "-cu_t", "sub_w", "sub_l", "cu_t")
box("Substrate", "vacuum", "(0 128 0)", "-sub_w/2", "-sub_l/2", "0mm", "sub_w", "sub_l", "sub_h")
box("Patch", "copper", "(255 128 0)", "-patch_w/2", "-patch_l/2", "sub_h", "patch_w", "patch_l", "cu_t")
cylinder("Via", "vacuum", "(128 128 128)", "feed_off", "0mm", "0mm", "via_r", "sub_h")
cylinder("FeedPin", "copper", "(255 200 0)", "feed_off", "0mm", "-feed_len", "pin_r", "feed_len+sub_h")


def corner_edges(part, half_w, half_l, z):
    """The four vertical edges at a part's corners, found by position."""
    return [oEditor.GetEdgeIDAtPosition(["NAME:Parameters", "BodyName:=", part,
                                         "XPosition:=", sx + half_w, "YPosition:=", sy + half_l, "ZPosition:=", z])
            for sx, sy in [("-", "-"), ("", "-"), ("", ""), ("-", "")]]


# The patch's corners are rounded.
oEditor.Fillet(["NAME:Selections", "Selections:=", "Patch", "NewPartsModelFlag:=", "Model"],
               ["NAME:Parameters",
                ["NAME:FilletParameters", "Edges:=", corner_edges("Patch", "patch_w/2", "patch_l/2", "sub_h+cu_t/2"),
                 "Vertices:=", [], "Radius:=", "corner_r", "Setback:=", "0mm"]])


def report(title):
    print(title)
    low_x, low_y, low_z, high_x, high_y, high_z = oEditor.GetModelBoundingBox()
    for i in range(oEditor.GetNumObjects()):
        name = oEditor.GetObjectName(i)
        print("  part %-9s volume %10.3f" % (name, oEditor.GetObjectVolume(name)))
    print("  model box %.3f x %.3f x %.3f (model units; volumes in model units cubed)"
          % (high_x - low_x, high_y - low_y, high_z - low_z))


report("Built:")
oDesign.SetVariable("sub_h", "31mil")
report("After sub_h = 31mil:")

# Finished as the board is made: four mounting holes (one hole turned three
# times a quarter turn about z) drilled through substrate and ground, and
# the coaxial feed's dielectric swept down from the ground around the pin.
oDesign.SetVariable("hole_r", "1.6mm")
oDesign.SetVariable("coax_r", "2.05mm")
cylinder("Hole", "vacuum", "(128 128 128)", "sub_w/2-5mm", "sub_l/2-5mm", "-cu_t", "hole_r", "sub_h+cu_t")
holes = oEditor.DuplicateAroundAxis(
    ["NAME:Selections", "Selections:=", "Hole", "NewPartsModelFlag:=", "Model"],
    ["NAME:DuplicateAroundAxisParameters", "CreateNewObjects:=", True, "WhichAxis:=", "Z", "AngleStr:=", "90deg",
     "NumClones:=", "4"], [])
oEditor.Subtract(["NAME:Selections", "Blank Parts:=", "Substrate,Ground", "Tool Parts:=", ",".join(["Hole"] + list(holes))],
                 ["NAME:SubtractParameters", "KeepOriginals:=", False])
oEditor.CreateCircle(["NAME:CircleParameters", "IsCovered:=", True, "XCenter:=", "feed_off", "YCenter:=", "0mm",
                      "ZCenter:=", "-cu_t", "Radius:=", "coax_r", "WhichAxis:=", "Z", "NumSegments:=", "0"],
                     attributes("Coax", "vacuum", "(200 200 200)"))
oEditor.SweepAlongVector(["NAME:Selections", "Selections:=", "Coax", "NewPartsModelFlag:=", "Model"],
                         ["NAME:VectorSweepParameters", "DraftAngle:=", "0deg", "DraftType:=", "Round",
                          "CheckFaceFaceIntersection:=", False, "SweepVectorX:=", "0mm", "SweepVectorY:=", "0mm",
                          "SweepVectorZ:=", "cu_t-feed_len"])
oEditor.Subtract(["NAME:Selections", "Blank Parts:=", "Coax", "Tool Parts:=", "FeedPin"],
                 ["NAME:SubtractParameters", "KeepOriginals:=", True])
report("Finished (holes drilled, coax dielectric around the pin):")

step_file = os.path.join(work, "patch_antenna.step")
oEditor.Export(["NAME:ExportParameters", "File Name:=", step_file, "Major Version:=", -1, "Minor Version:=", -1])
print("Exported the parts to", step_file)
picture = os.path.join(work, "patch_antenna.png")
oEditor.ExportModelImageToFile(picture, 800, 600, ["NAME:SaveImageParams", "ShowAxis:=", "True", "ShowGrid:=", "False"])
print("Saved a picture of the model to", picture)
design_file = os.path.join(work, "patch_antenna.design")
oDesign.Save(design_file)
print("Saved the design to", design_file)
script_file = os.path.join(work, "patch_antenna_recorded.py")
with open(script_file, "w") as out:
    out.write(oDesign.GetScriptText())
print("Recorded script:", script_file)

# A segmented helix against a smooth one, through solidra-script:
#   build/bin/solidra-script bench/segmented_helix.py
import time
import solidra
oDesktop = solidra.GetDesktop()
oProject = oDesktop.NewProject("P")
oDesign = oProject.InsertDesign("D", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")
oDesign.SetVariable("n", "6")
def attrs(name):
    return ["NAME:Attributes", "Name:=", name, "Flags:=", "", "Color:=", "(143 175 143)", "Transparency:=", 0, "PartCoordinateSystem:=", "Global", "MaterialValue:=", "\"vacuum\"", "SolveInside:=", True]
def run(name, segs, x):
    oEditor.CreateCircle(["NAME:CircleParameters", "IsCovered:=", True, "XCenter:=", "%dmm" % (x + 10), "YCenter:=", "0mm", "ZCenter:=", "0mm",
                             "Radius:=", "0.5mm", "WhichAxis:=", "Y", "NumSegments:=", "0"], attrs(name))
    t0 = time.perf_counter()
    oEditor.CreateHelix(["NAME:Selections", "Selections:=", name],
                        ["NAME:HelixParameters", "XCenter:=", "%dmm" % x, "YCenter:=", "0mm", "ZCenter:=", "0mm",
                         "XStartDir:=", "0mm", "YStartDir:=", "0mm", "ZStartDir:=", "1mm", "NumThread:=", "n",
                         "RightHand:=", True, "RadiusIncrement:=", "0mm", "Thread:=", "3mm", "NumSegmentsPerTurn:=", segs])
    t1 = time.perf_counter()
    return t1 - t0, oEditor.GetObjectVolume(name)
ts, vs = run("Smooth", "0", 0)
tg, vg = run("Seg", "8", 100)
t0 = time.perf_counter(); oDesign.SetVariable("n", "7"); te = time.perf_counter() - t0
t0 = time.perf_counter(); oDesign.Undo(); tu = time.perf_counter() - t0
print("smooth %.3f s (vol %.2f), segmented %.3f s (vol %.2f), edit %.3f s, undo %.3f s" % (ts, vs, tg, vg, te, tu))

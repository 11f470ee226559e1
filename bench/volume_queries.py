# Volume queries through solidra-script: one loop of GetObjectVolume over
# every part of a design of 500, 1,000 and 2,000 boxes, in thread CPU time.
#   build/bin/solidra-script bench/volume_queries.py
import time
import solidra
oDesktop = solidra.GetDesktop()
oProject = oDesktop.NewProject("P")
oDesign = oProject.InsertDesign("D", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")
for N in (500, 1000, 2000):
    start = 0 if N == 500 else prev
    for i in range(start, N):
        oEditor.CreateBox(["NAME:BoxParameters", "XPosition:=", "%dmm" % (3*(i%100)), "YPosition:=", "%dmm" % (3*(i//100)),
                       "ZPosition:=", "0mm", "XSize:=", "1mm", "YSize:=", "1mm", "ZSize:=", "1mm"],
                      ["NAME:Attributes", "Name:=", "B%d" % i, "Flags:=", "", "Color:=", "(143 175 143)", "Transparency:=", 0, "PartCoordinateSystem:=", "Global", "MaterialValue:=", "\"vacuum\"", "SolveInside:=", True])
    prev = N
    t0 = time.thread_time()
    s = 0.0
    for i in range(N):
        s += oEditor.GetObjectVolume("B%d" % i)
    t = time.thread_time() - t0
    t0 = time.thread_time()
    for i in range(N):
        s += oEditor.GetObjectVolume("B%d" % i)
    t2 = time.thread_time() - t0
    print("N=%d first loop %.3f s (%.0f us/query), second %.3f s, sum %.1f" % (N, t, t/N*1e6, t2, s))

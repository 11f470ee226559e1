# Opens one design through solidra-script (the module loaded by name) and
# prints the open's time and the process's peak resident memory, whole and
# over what the process held before the open, each per byte of the file.
#   DESIGN=/tmp/large20.design build/bin/solidra-script bench/open_memory.py
# bench/open_memory.sh runs it three times per file and prints the medians.
import os
import resource
import solidra
import time

path = os.environ["DESIGN"]
size = os.path.getsize(path)
oDesktop = solidra.GetDesktop()
oProject = oDesktop.NewProject("P")
# The module loaded before the peak is taken.
oProject.CloseDesign(oProject.InsertDesign("Warm", "Solidra"))
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
t0 = time.perf_counter()
oDesign = oProject.OpenDesign(path)
seconds = time.perf_counter() - t0
peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024
print("file %d bytes, open %.3f s, peak %d bytes (%.2f per file byte), over the start %.2f per file byte"
      % (size, seconds, peak, peak / size, (peak - before) / size), flush=True)

#pragma once
// CPU-time, memory and timing-marker figures that the mesher logs.

// Process CPU time in seconds.
double GetCpuSeconds();
inline double GetProcessCpuSeconds() { return GetCpuSeconds(); }
// CPU time of the calling thread in seconds.
double GetThreadCpuSeconds();
// Peak and current resident memory in kilobytes; always true.
bool GetMemoryUsage(unsigned long& peak, unsigned long& current);
unsigned long GetPeakMemoryUsage();
unsigned long GetCurrentMemoryUsage();
// Logs one numbered marker line (tag "GMR", level 2) with the CPU time since
// the start and since the previous marker, and the memory figures.
void LogTimingMarker(const char* comment);

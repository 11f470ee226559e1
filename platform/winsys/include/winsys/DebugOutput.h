#pragma once
// The debugger output of the process: programs write diagnostic lines
// ("SolidraFactory destructor called") that a debugger would show. The last
// lines are kept for tests and the desktop's log; with SOLIDRA_DEBUG_OUTPUT
// set to "stderr" each line is also written to standard error.
#include <string>
#include <vector>

namespace winsys {

void OutputDebugString(const std::wstring& text);
// The lines written, oldest first (at most the last 4096; a line ends where
// the text had a line end, and a text without one continues the last line).
std::vector<std::wstring> GetDebugOutput();
void ClearDebugOutput();

} // namespace winsys

#pragma once
// Work that may fault on outside data runs in a child process: a fork of
// this one that does the work, writes the bytes it produced into a pipe and
// ends. A crash, an abort or an exception in the work ends only the child,
// and a child still working at the time limit is ended; the caller then gets
// false and the process goes on. The child is always waited for, so none is
// left behind.
//
// The child is a copy of this process with only the calling thread, so the
// work must not wait for other threads of the parent (OpenCASCADE's
// parallel modes stay off in this library).
#include <functional>
#include <string>

namespace brixel {

// Runs `work` in a child process. True, with what the work put into its
// argument, when the work answered true and the child ended normally within
// `seconds`.
bool RunInChildProcess(const std::function<bool(std::string& result)>& work, std::string& result, double seconds);

// A time limit for reading `bytes` of outside data: generous for sound data
// (a minute, and a minute per megabyte), short of forever for a reader
// caught in a loop by damaged data. A positive number of seconds in the
// environment variable BRIXEL_READING_TIME_LIMIT shortens it (never
// lengthens it): a fuzzer feeding thousands of damaged files a minute sets it,
// so that a reader caught in a loop is a refused file within its own limit.
double ReadingTimeLimit(size_t bytes);

} // namespace brixel

#pragma once
// Progress lines and update notices of the standard-error protocol (on
// standard error unless cmu_message_stream.h names another stream).

// "%s:message %s:\n" with the module name and the text, flushed.
void ReportProgressMessage(const char* moduleName, const char* text);
// Scales the percentage into [start, end] and prints "Executive :: %.3d\n"
// once per new value in 0..100 (the last printed value is process-wide).
void ReportProgressPercent(int percent, int start, int end);
// Update notice 173: warning (major) or info (minor); not flushed.
void ReportMeshUpdate173(bool warning);
// Update notice 172 of the model-resolution report: warning (significant),
// else info (minor) when `info` is set, else nothing; not flushed.
void ReportMeshUpdate172(bool warning, bool info);

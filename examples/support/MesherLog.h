#pragma once
// Where the mesher's own lines go while an example program runs: its lines
// for the mesh host ("SdrMesher:message ...", "Executive :: 008", error
// lines; see threadlib/cmu_message_stream.h), its debug log (the "SdrIM"
// lines at the level SOLIDRA_MESH_LOG names, none without it) and failed
// internal assertions.
//
// Quiet (the default): all of them go to a log file, so the program's own
// output stays short. Verbose: the host's lines and assertions stay on the
// standard streams and the debug log goes to standard error. Everything is set
// back when the object goes; one object at a time.
#include <cstdio>
#include <filesystem>
#include <string>

#include "halvane/Diagnostics.h"

class MesherLog {
public:
    MesherLog() = default;
    ~MesherLog();
    MesherLog(const MesherLog&) = delete;
    MesherLog& operator=(const MesherLog&) = delete;

    // Verbose: the lines to the standard streams (no file).
    void Verbose();
    // Quiet: the lines to the file, made anew; false with the reason when it
    // cannot be made.
    bool Quiet(const std::filesystem::path& file, std::string& error);
    // The log file (empty when verbose) and the lines written to it so far.
    const std::filesystem::path& File() const { return m_path; }
    int LineCount();

private:
    // The debug log at the level SOLIDRA_MESH_LOG names, into the stream.
    void RouteDebugLog(FILE* stream);

    FILE* m_file = nullptr;
    std::filesystem::path m_path;
    bool m_debugLogRouted = false;
    AssertHandler m_previousAssertHandler;
};

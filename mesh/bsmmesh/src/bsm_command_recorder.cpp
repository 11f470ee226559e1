/*
 * Writes mesh commands to a text file while recording is on, and keeps nested commands out of it.
 * A recorder object notes at construction whether a command was already logged further up the call
 * chain; if so it writes nothing, and its destructor puts the flag back. The start and stop
 * functions open and close the file and set the mesh fields that the recorder consults.
 */
#include "bsmmesh/bsm_command_recorder.h"

#include <cstdarg>
#include <cstdio>

#include "bsmmesh/bsm_mesh.h"
#include "halvane/Diagnostics.h"

bsm_command_recorder::bsm_command_recorder(bsm_mesh* mesh) : m_mesh(mesh), m_saved(mesh && mesh->command_recorded) {}

bsm_command_recorder::~bsm_command_recorder()
{
    if (m_mesh)
        m_mesh->command_recorded = m_saved;
}

bool bsm_command_recorder::ShouldRecord() const
{
    return m_mesh && m_mesh->recording && m_mesh->recording_file && !m_saved;
}

void bsm_command_recorder::Record(const char* format, ...)
{
    if (!ShouldRecord())
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_mesh->recording_file, format, args);
    va_end(args);
    std::fflush(m_mesh->recording_file);
    // A recorder built on this mesh from now until the destructor runs sees the flag and stays
    // silent; this one can go on writing, since ShouldRecord tests the saved value.
    m_mesh->command_recorded = true;
}

void bsm_command_recorder::Write(const char* format, ...)
{
    if (ShouldRecord()) {
        va_list args;
        va_start(args, format);
        std::vfprintf(m_mesh->recording_file, format, args);
        va_end(args);
    }
}

void bsm_command_recorder::Done()
{
    if (!ShouldRecord())
        return;
    std::fflush(m_mesh->recording_file);
    m_mesh->command_recorded = true;
}

std::string bsm_pick_recording_file_name(const std::string& basePath)
{
    // A name counts as free when it cannot be opened for reading: with base m and m_1.loops
    // present, the result is m_2.loops.
    for (int n = 1; n < 200; ++n) {
        std::string name = basePath + "_" + std::to_string(n) + ".loops";
        FILE* f = std::fopen(name.c_str(), "r");
        if (!f)
            return name;
        std::fclose(f);
        TavDebug(L"bsmmesh", 2, L"File %s already in use\n", name.c_str());
    }
    return basePath + "_200.loops";
}

bool bsm_start_recording(bsm_mesh* mesh, const std::string& basePath)
{
    if (!mesh)
        return false;
    if (mesh->recording) {
        TavDebug(L"bsmmesh", 2, L"Recording already in progress, quitting\n");
        return false;
    }
    std::string name = bsm_pick_recording_file_name(basePath);
    FILE* f = std::fopen(name.c_str(), "w");
    if (!f) {
        TavDebug(L"bsmmesh", 2, L"Recording will fail because file %s cannot be opened for writing\n", name.c_str());
        return false;
    }
    std::fprintf(f, "B_LOOPS_FILE_FORMAT_VERSION\nVer 1.0\nE_LOOPS_FILE_FORMAT_VERSION\n\n");
    std::fflush(f);
    // The mesh changes only after the open succeeded, so a failed start leaves it as it was.
    mesh->recording_file = f;
    mesh->recording = true;
    mesh->command_recorded = false;
    return true;
}

void bsm_stop_recording(bsm_mesh* mesh)
{
    if (!mesh || !mesh->recording_file)
        return;
    std::fclose(mesh->recording_file);
    mesh->recording_file = nullptr;
    mesh->recording = false;
}

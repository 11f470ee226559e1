#pragma once
// The recording of mesher operations as lines of the loops language.
//
// A mesh records while its recording file is open. Only the outermost
// recording operation writes its line: a recorder saves the mesh's
// command-recorded flag when it is made and restores it when it goes, and a
// recorded line sets the flag, so that the operations called inside record
// nothing.
#include <string>

class bsm_mesh;

class bsm_command_recorder {
public:
    explicit bsm_command_recorder(bsm_mesh* mesh);
    ~bsm_command_recorder();
    bsm_command_recorder(const bsm_command_recorder&) = delete;
    bsm_command_recorder& operator=(const bsm_command_recorder&) = delete;

    // True when the mesh records and no enclosing operation has recorded.
    bool ShouldRecord() const;
    // Writes the formatted line (when ShouldRecord) and flushes the file.
    void Record(const char* format, ...);
    // Writes without marking the command as recorded (the lines of a block).
    void Write(const char* format, ...);
    // Marks the command as recorded.
    void Done();

private:
    bsm_mesh* m_mesh;
    bool m_saved;
};

// Starts recording into the first free "<base>_<n>.loops" (n from 1 to 199;
// 200 when all are taken): writes the version header and marks the mesh as
// recording. False when the mesh records already or the file cannot be opened.
bool bsm_start_recording(bsm_mesh* mesh, const std::string& basePath);
// Closes the recording file.
void bsm_stop_recording(bsm_mesh* mesh);
// The name bsm_start_recording picks for the base path.
std::string bsm_pick_recording_file_name(const std::string& basePath);

// bsm_mesh: recording of mesh operations into a loops file for replay.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bsmmesh/bsm_mesh.h"
#include "halvane/Diagnostics.h"

namespace {

// The file name and the base name both fit the recorder's name buffers of
// 200 characters: a base name that would not is refused, never cut.
constexpr size_t kNameBuffer = 200;
// The highest index has the longest suffix, so the length check in ChooseRecordingFileName on this
// one value covers the lower indices too.
constexpr int kMaxRecordingIndex = 200;

// The probe handle is closed at once, so testing a name leaves nothing open.
bool Exists(const std::string& name)
{
    if (FILE* f = std::fopen(name.c_str(), "r")) {
        std::fclose(f);
        return true;
    }
    return false;
}

} // namespace

bool ChooseRecordingFileName(const std::string& base, std::string& name)
{
    auto nameFor = [&base](int i) { return base + "_" + std::to_string(i) + ".loops"; };
    // The suffix "_200.loops" takes 10 bytes: a base of 189 bytes gives 199 and passes, a base of
    // 190 gives 200 and is refused, which leaves room for the terminating null.
    if (nameFor(kMaxRecordingIndex).size() >= kNameBuffer) {
        TavDebug(L"", 1, L"Recording base name %s is too long\n", base.c_str());
        return false;
    }
    int i = 1;
    // The first gap wins: with _1 and _2 on disk and _3 absent, the name ends in _3.
    for (; i < kMaxRecordingIndex; ++i) {
        std::string candidate = nameFor(i);
        if (!Exists(candidate))
            break;
        TavDebug(L"", 3, L"File %s already in use\n", candidate.c_str());
    }
    name = nameFor(i);
    TavDebug(L"", 1, L"File %s is unused. Using it\n", name.c_str());
    return true;
}

bool bsm_mesh::StartRecording(const AString& baseName)
{
    // A second start leaves the running recording and its file as they are.
    if (recording) {
        TavDebug(L"", 1, L"Recording already in progress, quitting\n");
        return false;
    }
    std::string file;
    if (!ChooseRecordingFileName(baseName.ToUtf8(), file))
        return false;
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) {
        TavDebug(L"", 1, L"Recording will fail because file %s cannot be opened for writing\n", file.c_str());
        return false;
    }
    // The flag and the handle are set together, and after the open succeeded, so a failed start
    // leaves the mesh not recording.
    recording = true;
    recording_file = f;
    std::fputs("B_LOOPS_FILE_FORMAT_VERSION\n", f);
    std::fputs("Ver 1.0\n", f);
    std::fputs("E_LOOPS_FILE_FORMAT_VERSION\n\n", f);
    std::fflush(f);
    return true;
}

void bsm_mesh::StartRecordingFromEnvironment()
{
    if (const char* base = std::getenv("BSMMESH_RECORD"))
        StartRecording(AString(std::string(base)));
}

void bsm_mesh::CloseRecording()
{
    if (recording_file)
        std::fclose(recording_file);
    recording_file = nullptr;
    recording = false;
}

bool bsm_mesh::RecordCommand(const AString& line)
{
    if (!recording_file) {
        TavDebug(L"", 1, L"Recording file has not been set !\n");
        return false;
    }
    std::string text = line.ToUtf8();
    // The bytes go out as given with no line end added, so the caller's text has to carry its own
    // newline.
    std::fwrite(text.data(), 1, text.size(), recording_file);
    std::fflush(recording_file); // the recording must survive a crash of the run
    return true;
}

bool bsm_mesh::RecordOperation(const AString& line)
{
    // Once a command is written, the flag holds back further ones until it is cleared. An
    // operation that runs inside another therefore adds no line of its own, and a replay does not
    // carry it out twice.
    if (!recording || command_recorded)
        return false;
    RecordCommand(line);
    command_recorded = true;
    return true;
}

bool bsm_mesh::RecordOperationLines(const std::vector<AString>& lines)
{
    // The flag is tested once for the whole group and set after the last line, so several lines
    // count as one command.
    if (!recording || command_recorded)
        return false;
    for (const AString& line : lines)
        RecordCommand(line);
    command_recorded = true;
    return true;
}

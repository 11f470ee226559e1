#pragma once
// ScriptRecorder: the script of what the user does in the window's designs,
// from the moment recording starts until it stops. Each design the window
// knows came into it in a way a script can repeat (made anew, or opened from
// a file); the design's executor records every command, undo and redo as a
// line. The recorded script makes each design that was active or changed
// while recording as the window got it, then runs its lines from then on up
// to the stop, so that the script run on a fresh desktop gives the same
// designs. A design closed while recording keeps its lines in the script.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "halvane/AString.h"

class CDesign;

namespace qtdesktop {

class ScriptRecorder {
public:
    // How a design came into the window: the script expression that makes it
    // again and the number of its script lines at that moment.
    void NoteDesign(CDesign& design, const AString& origin, size_t firstLine);
    // The design is about to close: a recording keeps what it did.
    void ForgetDesign(CDesign& design);
    // Forgets the designs not among these (a script closed them: what they
    // did while recording is not in the script).
    void KeepOnly(const std::vector<CDesign*>& open);

    // Starts recording into the file (written at the stop) with the designs
    // open now and the active one; false, with the reason, when the file
    // cannot be written or a recording runs.
    bool Start(const std::wstring& path, const std::vector<CDesign*>& open, CDesign* active, std::wstring& error);
    // The design became active while recording: it goes into the script.
    void NoteActive(CDesign* design);
    // Writes the script and stops; false, with the reason, when the file is
    // not written (the recording goes on, nothing lost).
    bool Stop(std::wstring& error);
    bool IsRecording() const { return m_recording; }
    const std::wstring& GetPath() const { return m_path; }
    // The script recorded so far.
    std::string GetScriptText() const;

private:
    struct Known {
        AString origin;
        size_t firstLine = 0;
    };
    struct Recorded {
        CDesign* design = nullptr; // null once closed
        AString origin;
        std::vector<AString> lines; // those of a closed design
        size_t firstLine = 0;
    };
    Recorded* Find(CDesign* design);
    Recorded MakeRecord(CDesign& design) const;
    void Track(CDesign& design);
    bool ChangedSinceStart(CDesign& design) const;

    std::map<CDesign*, Known> m_known;
    bool m_recording = false;
    std::wstring m_path;
    std::vector<Recorded> m_recorded;
    // Designs that were open when recording started, with their line counts.
    std::vector<std::pair<CDesign*, size_t>> m_linesAtStart;
};

} // namespace qtdesktop

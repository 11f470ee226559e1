#include "qtdesktop/ScriptRecorder.h"

#include <algorithm>
#include <fstream>

#include "desktop/CommandExecutor.h"
#include "desktop/DesignObjects.h"
#include "scripthost/ScriptHost.h"

namespace qtdesktop {

namespace {
// The project the recorded script makes its designs in.
constexpr const wchar_t* kRecordedProjectName = L"Project1";

// The design's script lines from the first one on.
std::vector<AString> LinesFrom(CDesign& design, size_t first)
{
    const std::vector<AString>& lines = design.GetExecutor().GetScriptLines();
    return {lines.begin() + std::ptrdiff_t(std::min(first, lines.size())), lines.end()};
}

bool WriteScriptFile(const std::wstring& path, const std::string& text, std::wstring& error)
{
    std::ofstream out(AString(path).ToUtf8(), std::ios::binary | std::ios::trunc);
    if (out)
        out << text;
    if (out.flush())
        return true;
    error = L"The script file " + path + L" cannot be written.";
    return false;
}
} // namespace

void ScriptRecorder::NoteDesign(CDesign& design, const AString& origin, size_t firstLine)
{
    m_known[&design] = Known{origin, firstLine};
}

bool ScriptRecorder::ChangedSinceStart(CDesign& design) const
{
    const auto at = std::find_if(m_linesAtStart.begin(), m_linesAtStart.end(),
                                 [&](const auto& entry) { return entry.first == &design; });
    return at != m_linesAtStart.end() && design.GetExecutor().GetScriptLines().size() != at->second;
}

void ScriptRecorder::ForgetDesign(CDesign& design)
{
    if (m_recording && (Find(&design) || ChangedSinceStart(design))) {
        Track(design);
        Recorded& recorded = *Find(&design);
        recorded.lines = LinesFrom(design, recorded.firstLine);
        recorded.design = nullptr;
    }
    m_known.erase(&design);
    std::erase_if(m_linesAtStart, [&](const auto& entry) { return entry.first == &design; });
}

void ScriptRecorder::KeepOnly(const std::vector<CDesign*>& open)
{
    const auto closed = [&](CDesign* design) { return std::find(open.begin(), open.end(), design) == open.end(); };
    std::erase_if(m_known, [&](const auto& entry) { return closed(entry.first); });
    std::erase_if(m_linesAtStart, [&](const auto& entry) { return closed(entry.first); });
    std::erase_if(m_recorded, [&](const Recorded& r) { return r.design && closed(r.design); });
}

ScriptRecorder::Recorded* ScriptRecorder::Find(CDesign* design)
{
    const auto found =
        std::find_if(m_recorded.begin(), m_recorded.end(), [&](const Recorded& r) { return r.design == design; });
    return found == m_recorded.end() ? nullptr : &*found;
}

ScriptRecorder::Recorded ScriptRecorder::MakeRecord(CDesign& design) const
{
    Recorded recorded;
    recorded.design = &design;
    if (const auto known = m_known.find(&design); known != m_known.end()) {
        recorded.origin = known->second.origin;
        recorded.firstLine = known->second.firstLine;
    } else {
        // A design the window did not make: made anew under its name, with all it recorded.
        recorded.origin = L"oProject.InsertDesign(" + CCommandExecutor::QuoteScriptText(design.GetName()) + L", " +
                          CCommandExecutor::QuoteScriptText(design.GetModuleName()) + L")";
    }
    return recorded;
}

void ScriptRecorder::Track(CDesign& design)
{
    if (!Find(&design))
        m_recorded.push_back(MakeRecord(design));
}

bool ScriptRecorder::Start(const std::wstring& path, const std::vector<CDesign*>& open, CDesign* active,
                           std::wstring& error)
{
    if (m_recording) {
        error = L"A script is being recorded into " + m_path + L".";
        return false;
    }
    // The file is made now, so that a place that cannot be written shows at once.
    if (!WriteScriptFile(path, {}, error))
        return false;
    m_path = path;
    m_recorded.clear();
    m_linesAtStart.clear();
    m_recording = true;
    for (CDesign* design : open)
        m_linesAtStart.emplace_back(design, design->GetExecutor().GetScriptLines().size());
    NoteActive(active);
    return true;
}

void ScriptRecorder::NoteActive(CDesign* design)
{
    if (m_recording && design)
        Track(*design);
}

std::string ScriptRecorder::GetScriptText() const
{
    std::vector<Recorded> recorded = m_recorded;
    // Designs never shown while recording that commands changed all the same (a script's).
    for (const auto& entry : m_linesAtStart) {
        CDesign* design = entry.first;
        if (ChangedSinceStart(*design) &&
            std::none_of(recorded.begin(), recorded.end(), [&](const Recorded& r) { return r.design == design; }))
            recorded.push_back(MakeRecord(*design));
    }
    std::vector<scripthost::RecordedDesign> designs;
    for (const Recorded& r : recorded)
        designs.push_back({r.origin, r.design ? LinesFrom(*r.design, r.firstLine) : r.lines});
    return scripthost::RecordedScriptText(kRecordedProjectName, designs);
}

bool ScriptRecorder::Stop(std::wstring& error)
{
    if (!m_recording) {
        error = L"No script is being recorded.";
        return false;
    }
    if (!WriteScriptFile(m_path, GetScriptText(), error))
        return false;
    m_recording = false;
    m_recorded.clear();
    m_linesAtStart.clear();
    return true;
}

} // namespace qtdesktop

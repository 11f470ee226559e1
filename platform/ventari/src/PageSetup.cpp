/*
 * Reads, writes and checks the page setup for printing, and makes it the current one through a
 * command. DoDataExchange carries the fields to or from a block and keeps the first problem it
 * meets as text. IsUsable then checks the values themselves, and PageSetupCmd calls it before it
 * replaces the single setup that GetCurrentPageSetup returns. The command is not undoable.
 */
#include "ventari/PageSetup.h"

#include "halvane/DataExchange.h"
#include "halvane/Units.h"
#include "halvane/ValueUnitKind.h"
#include "ventari/ScriptArgInfo.h"

namespace {
const wchar_t* const kOrientations[] = {L"Portrait", L"Landscape"};
const wchar_t* const kSides[] = {L"Left", L"Right", L"Top", L"Bottom"};

// The one setup shared by the whole process, built with the default margins on first use.
CBasePrintData& CurrentSetup()
{
    static CBasePrintData setup;
    return setup;
}
} // namespace

CBasePrintData::CBasePrintData()
{
    for (Value& margin : m_margins)
        margin = Value(L"10mm", Units::kMillimeter);
}

// Gives the evaluated margin, or 0 when the side is outside 0 to 3 or the text cannot be
// evaluated, so a 0 does not prove that the margin is really zero.
double CBasePrintData::GetMargin(int side) const
{
    double si = 0;
    AString error;
    return side >= 0 && side < 4 && m_margins[side].Evaluate(si, error) ? si : 0.0;
}

io::ReadError CBasePrintData::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    m_problem.clear();
    // A key missing from the block is no error when reading: a script may give only DPI and leave
    // out the rest. When writing, the result is passed through unchanged.
    const auto optional = [reading](io::ReadError read) {
        return reading && read == io::kKeyNotFound ? io::kNoError : read;
    };
    // Reading goes on after a failure. The status gathers them all, but only the first message is
    // kept.
    const auto failed = [&](const AString& why) {
        if (m_problem.empty())
            m_problem = why;
        status += io::kBadValue;
    };
    int orientation = static_cast<int>(m_orientation);
    if (const io::ReadError read = io::DoDataExchangeEnum(block, reading, L"Orientation", orientation, kOrientations);
        optional(read) != io::kNoError)
        failed(L"Orientation is \"Portrait\" or \"Landscape\"");
    m_orientation = static_cast<Orientation>(orientation);

    io::CBlock margins(L"Margins");
    if (!reading) {
        for (int side = 0; side < 4; ++side)
            io::DoDataExchange(margins, false, kSides[side], m_margins[side]);
        block.AddBlock(std::move(margins));
    } else if (const io::CBlock_item* item = block.FindNext(L"Margins")) {
        const io::CBlock* given = item->GetIfBlock();
        if (!given) {
            failed(L"Margins is a block [\"NAME:Margins\", \"Left:=\", ..., \"Bottom:=\", ...]");
        } else {
            // The four sides are read from this copy, and the check for unknown keys below must
            // ask the same copy after those reads.
            io::CBlock read = *given;
            for (int side = 0; side < 4; ++side) {
                // Cleared before each side so that the message added on failure belongs to this
                // side and not to an earlier read.
                io::ClearValueReadProblem();
                if (optional(io::DoDataExchange(read, true, kSides[side], m_margins[side])) != io::kNoError)
                    failed(L"Margins: " + io::GetValueReadProblem());
            }
            if (!read.UnfoundKeys().empty())
                failed(L"Margins takes only Left, Right, Top and Bottom");
        }
    }
    if (optional(io::DoDataExchange(block, reading, L"Border", m_border)) != io::kNoError)
        failed(L"Border is True or False");
    if (optional(io::DoDataExchange(block, reading, L"DPI", m_dpi)) != io::kNoError)
        failed(L"DPI is a whole number");
    // This has to follow all the reads above, as it reports the keys that none of them asked for.
    // Two such keys A and B are listed as "A", "B".
    if (reading && !block.UnfoundKeys().empty()) {
        AString keys;
        for (const AString& key : block.UnfoundKeys())
            keys += (keys.empty() ? L"\"" : L", \"") + key + L"\"";
        failed(L"PageSetupData takes Orientation, Margins, Border and DPI, not " + keys);
    }
    RecordError(status);
    return status;
}

bool CBasePrintData::IsUsable()
{
    // A problem found while reading, or by an earlier call, makes the setup unusable until the
    // next DoDataExchange clears it.
    if (!m_problem.empty())
        return false;
    for (int side = 0; side < 4; ++side) {
        double si = 0;
        AString error;
        // A margin must evaluate, be a length and not be negative. The test is written as !(si >=
        // 0) so that a NaN is refused too. When only this last test fails, error is still empty
        // and the message below supplies its own text.
        if (!m_margins[side].Evaluate(si, error) || !IsOfUnitKind(m_margins[side], Units::kMillimeter, error) ||
            !(si >= 0)) {
            m_problem = AString(kSides[side]) + L" margin \"" + m_margins[side].GetValueText() + L"\": " +
                        (error.empty() ? AString(L"a margin is 0 or more") : error);
            return false;
        }
    }
    if (m_dpi < kMinDPI || m_dpi > kMaxDPI) {
        m_problem = AString::Format(L"DPI is %d to %d, not %d", kMinDPI, kMaxDPI, m_dpi);
        return false;
    }
    return true;
}

const CBasePrintData& GetCurrentPageSetup()
{
    return CurrentSetup();
}

PageSetupCmd::PageSetupCmd(const CBasePrintData& data, IProject* project, IDesignEditorInstance* instance,
                           IEditor* editor)
    : NonUndoableCommand(project, instance, editor), m_data(data)
{
}

bool PageSetupCmd::DoIt()
{
    if (!m_data.IsUsable()) {
        m_problem = m_data.GetProblem();
        return false;
    }
    // Reached only after the check, so a refused command leaves the current setup as it was.
    CurrentSetup() = m_data;
    return true;
}

void PageSetupCmd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    // This method is const, so FromObject is given a local copy rather than m_data.
    CBasePrintData data = m_data;
    arguments.push_back(ScriptArgInfo::FromObject(data));
}

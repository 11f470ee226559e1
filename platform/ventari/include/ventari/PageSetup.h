#pragma once
// The page setup of the host's printing: the paper's orientation, its
// margins and the printer resolution, and the command that makes a setup
// the current one. A script sets it with
//   oEditor.PageSetup(["NAME:PageSetupData", "Orientation:=", "Landscape",
//     "Margins:=", ["NAME:Margins", "Left:=", "10mm", "Right:=", "10mm",
//                   "Top:=", "0.5in", "Bottom:=", "0.5in"],
//     "Border:=", True, "DPI:=", 300])
// Every key may be left out (it keeps the default); a margin is a length.
#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"
#include "ventari/Command.h"

class CBasePrintData : public io::CStreamio_block_object {
public:
    enum class Orientation { kPortrait = 0, kLandscape = 1 };
    static constexpr int kMinDPI = 72;
    static constexpr int kMaxDPI = 2400;

    CBasePrintData();

    AString GetBlockName() const override { return L"PageSetupData"; }
    // Reads or writes the keys above; a value that does not read, an
    // orientation that is neither word or a key the block does not take
    // answers a failure, with its reason (GetProblem).
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    // Why the last read failed or why the setup cannot be used (a margin
    // below 0 or the resolution outside kMinDPI to kMaxDPI); empty when it can.
    const AString& GetProblem() const { return m_problem; }
    bool IsUsable();

    Orientation GetOrientation() const { return m_orientation; }
    // The margins in metres, left, right, top, bottom.
    double GetMargin(int side) const;
    bool HasBorder() const { return m_border; }
    int GetDPI() const { return m_dpi; }

private:
    Orientation m_orientation = Orientation::kPortrait;
    Value m_margins[4];
    bool m_border = false;
    int m_dpi = 300;
    AString m_problem;
};

// The setup the host prints with: the default until a page setup runs.
const CBasePrintData& GetCurrentPageSetup();

// Makes the print data the current page setup; refused (with the reason in
// GetProblem) when it cannot be used. The setup is the host's, outside the
// design: the command has no undo step.
class PageSetupCmd : public NonUndoableCommand {
public:
    PageSetupCmd(const CBasePrintData& data, IProject* project, IDesignEditorInstance* instance, IEditor* editor);
    bool DoIt() override;
    AString GetScriptCommand() const override { return L"PageSetup"; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;
    const AString& GetProblem() const { return m_problem; }

private:
    CBasePrintData m_data;
    AString m_problem;
};

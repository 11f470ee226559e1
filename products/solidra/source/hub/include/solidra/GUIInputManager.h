#pragma once
// CGUIInputManager: the last input the user confirmed in three dialogs of a
// design's editor: the object-analysis options (kind 0), the healing
// options (kind 1) and the faceting settings (kind 2). The dialogs open with
// the remembered values; the faceting settings are also the tessellation
// settings of the editor's display (the preferences' defaults until one was
// confirmed). They are stored with the design in the block "LastUserInputs"
// (sub-blocks "AnalysisLastUserInput", "HealingLastUserInput",
// "FacetingLastUserInput" for the kinds remembered).
#include "geomkernel/HealingOptions.h"
#include "halvane/Block.h"

class CGUIInputManager {
public:
    enum LastInputKind { kAnalysisInput = 0, kHealingInput = 1, kFacetingInput = 2 };
    static const wchar_t* const kBlockName;

    // Faceting settings from the preferences' 3D tolerances (assertion
    // "defaults" and (0, 15) without preferences).
    CGUIInputManager();

    // The preferences' 2D tolerances replace the faceting settings; the flags stay.
    void ResetFacetingInputTo2D();
    // Whether a kind holds a user input; false for any other number.
    bool HasLastInput(int kind) const;
    void SetLastAnalysisInput(const AnalysisOptions& options);
    // Copies the options out only when remembered; answers whether they were.
    bool GetLastAnalysisInput(AnalysisOptions& options) const;
    void SetLastHealingInput(const MendOptions& options);
    bool GetLastHealingInput(MendOptions& options) const;
    void SetLastFacetingInput(const FacetingTolerances& settings);
    // Always copies the current settings out; answers whether they are a user input.
    bool GetLastFacetingInput(FacetingTolerances& settings) const;

    // Reads (`reading`) or writes the block "LastUserInputs" of the parent;
    // the sum of the exchange errors. Reading without the block changes nothing.
    int DataExchange(io::CBlock& parent, bool reading);

private:
    int WriteLastInputs(io::CBlock& parent);
    int ReadLastInputs(const io::CBlock& parent);

    AnalysisOptions m_analysisOptions;
    bool m_hasAnalysisInput = false;
    MendOptions m_healingOptions;
    bool m_hasHealingInput = false;
    FacetingTolerances m_facetingSettings{0, 15};
    bool m_hasFacetingInput = false;
};

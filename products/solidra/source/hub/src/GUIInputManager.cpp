/*
 * Remembers the last analysis, healing and faceting options the user gave and exchanges them with
 * a parent block. Each kind has a flag beside its values, set when an input is stored or read, and
 * only flagged kinds are written. The faceting values also start from the preferences, which must
 * therefore exist before this object is made.
 */
#include "solidra/GUIInputManager.h"

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "solidra/SolidraPreferences.h"

const wchar_t* const CGUIInputManager::kBlockName = L"LastUserInputs";

namespace {
// These names are stored with the data and shared by writing and reading; after a change, blocks
// written before would no longer be found.
const wchar_t* const kAnalysisBlock = L"AnalysisLastUserInput";
const wchar_t* const kHealingBlock = L"HealingLastUserInput";
const wchar_t* const kFacetingBlock = L"FacetingLastUserInput";
} // namespace

CGUIInputManager::CGUIInputManager()
{
    const bool defaults = CSolidraPreferences::HasInstance();
    TAV_ASSERT_TEXT(defaults, "defaults");
    if (defaults)
        m_facetingSettings = CSolidraPreferences::GetInstance().GetFacetingSettings();
}

// Replaces the faceting values only. The flag stays, so after a stored input GetLastFacetingInput
// still returns true, now with the 2D defaults.
void CGUIInputManager::ResetFacetingInputTo2D()
{
    const bool defaults = CSolidraPreferences::HasInstance();
    TAV_ASSERT_TEXT(defaults, "defaults");
    if (defaults)
        m_facetingSettings = CSolidraPreferences::GetInstance().GetFacetingSettings2D();
}

bool CGUIInputManager::HasLastInput(int kind) const
{
    switch (kind) {
    case kAnalysisInput:
        return m_hasAnalysisInput;
    case kHealingInput:
        return m_hasHealingInput;
    case kFacetingInput:
        return m_hasFacetingInput;
    default:
        return false;
    }
}

void CGUIInputManager::SetLastAnalysisInput(const AnalysisOptions& options)
{
    m_analysisOptions = options;
    m_hasAnalysisInput = true;
}

// When nothing is stored, options is left as the caller set it.
bool CGUIInputManager::GetLastAnalysisInput(AnalysisOptions& options) const
{
    if (m_hasAnalysisInput)
        options = m_analysisOptions;
    return m_hasAnalysisInput;
}

void CGUIInputManager::SetLastHealingInput(const MendOptions& options)
{
    m_healingOptions = options;
    m_hasHealingInput = true;
}

bool CGUIInputManager::GetLastHealingInput(MendOptions& options) const
{
    if (m_hasHealingInput)
        options = m_healingOptions;
    return m_hasHealingInput;
}

void CGUIInputManager::SetLastFacetingInput(const FacetingTolerances& settings)
{
    m_facetingSettings = settings;
    m_hasFacetingInput = true;
}

bool CGUIInputManager::GetLastFacetingInput(FacetingTolerances& settings) const
{
    // Copied even without a user input: the caller then gets the defaults, and false tells that
    // they are not the user's.
    settings = m_facetingSettings;
    return m_hasFacetingInput;
}

int CGUIInputManager::DataExchange(io::CBlock& parent, bool reading)
{
    return reading ? ReadLastInputs(parent) : WriteLastInputs(parent);
}

int CGUIInputManager::WriteLastInputs(io::CBlock& parent)
{
    io::CReadError error;
    io::CBlock inputs(kBlockName);
    if (m_hasAnalysisInput) {
        io::CBlock block(kAnalysisBlock);
        error += m_analysisOptions.DoDataExchange(block, false);
        inputs.AddBlock(std::move(block));
    }
    if (m_hasHealingInput) {
        io::CBlock block(kHealingBlock);
        error += m_healingOptions.DoDataExchange(block, false);
        inputs.AddBlock(std::move(block));
    }
    // Defaults alone are not written, so reading back cannot turn them into a user input.
    if (m_hasFacetingInput) {
        io::CBlock block(kFacetingBlock);
        error += io::DoDataExchange(block, false, L"SurfaceTol", m_facetingSettings.surfaceTol);
        error += io::DoDataExchange(block, false, L"NormalTol", m_facetingSettings.normalTol);
        inputs.AddBlock(std::move(block));
    }
    parent.AddBlock(std::move(inputs));
    return error;
}

int CGUIInputManager::ReadLastInputs(const io::CBlock& parent)
{
    const io::CBlock* found = parent.FindBlock(kBlockName);
    // No block means that nothing was stored: this is no error, and the present values stay.
    if (!found)
        return io::kNoError;
    // A copy, because parent is const and the exchange needs blocks that are not.
    io::CBlock inputs = *found;
    io::CReadError error;
    if (io::CBlock* block = inputs.FindBlock(kAnalysisBlock)) {
        error += m_analysisOptions.DoDataExchange(*block, true);
        // The flag is set whatever the exchange returned; the caller learns of an error from the
        // result.
        m_hasAnalysisInput = true;
    }
    if (io::CBlock* block = inputs.FindBlock(kHealingBlock)) {
        error += m_healingOptions.DoDataExchange(*block, true);
        m_hasHealingInput = true;
    }
    if (io::CBlock* block = inputs.FindBlock(kFacetingBlock)) {
        error += io::DoDataExchange(*block, true, L"SurfaceTol", m_facetingSettings.surfaceTol);
        error += io::DoDataExchange(*block, true, L"NormalTol", m_facetingSettings.normalTol);
        m_hasFacetingInput = true;
    }
    return error;
}

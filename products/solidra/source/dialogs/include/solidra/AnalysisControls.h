#pragma once
// Control access shared by the analysis dialogs: check states, enabling,
// texts and numbers of the dialog's controls by ID (a missing control reads
// as unchecked and empty).
#include <string>

#include "halvane/AString.h"

class CDialog;
class CSolidraManager;
class FeatureTolerances;

namespace analysiscontrols {

// The feature sizes that accepted options give each part selected now,
// kept by the design's object-analysis manager.
void RecordFeatureTolerancesOfSelection(CSolidraManager* hub, const FeatureTolerances& tolerances);

bool IsChecked(CDialog& dialog, int id);
void SetChecked(CDialog& dialog, int id, bool on);
void Enable(CDialog& dialog, int id, bool on);
std::wstring TextOf(CDialog& dialog, int id);
void SetText(CDialog& dialog, int id, const AString& text);
// The number the whole text gives (blanks after it allowed); false for a
// text that is no number.
bool ParseNumber(const std::wstring& text, double& value);

} // namespace analysiscontrols

#pragma once
// CImportGeometryFileDlg ("Import File"): the files of an import (one name,
// or several names each in double quotes), the file-type filter and the
// import options that follow the chosen type: healing (automatic or with
// manual tolerances), the model check, the stitch tolerance of formats whose
// sheets may need stitching, the model resolution of faceted formats and the
// import of free surfaces. OK takes the names only when every file exists
// and all are of one type; else a message says why and the dialog stays.
// The options and the dialog's place are kept in the registry after OK and
// Cancel alike; the stitch tolerances used are offered again for the run.
#include <vector>

#include "halvane/AString.h"
#include "mfc/Dialog.h"

class CSolidraManager;

// The remembered import options (-1 lengths: "Auto"; resolution 0: "None").
struct ImportHealSettings {
    ImportHealSettings(bool autoHealing, bool healingActive, int filterIndex)
        : isHealingActive(healingActive), isAutoHealing(autoHealing), fileFilterIndex(filterIndex)
    {
    }
    bool isHealingActive;
    bool isAutoHealing;
    int fileFilterIndex; // 1-based
    double modelResolutionLength = -1;
    bool checkModel = true;
    double stitchTolerance = -1;
    bool importFreeSurfaces = false;
};

// One entry of the file-type list: its text and its patterns ("*.step;*.stp").
struct ImportFileFilter {
    AString description;
    AString patterns;
};

class CImportGeometryFileDlg : public CDialog {
public:
    // The filters in the order shown; the one at allSupportedIndex (1-based)
    // takes every supported file.
    CImportGeometryFileDlg(CSolidraManager* hub, std::vector<ImportFileFilter> filters, int allSupportedIndex);
    BOOL DestroyWindow() override;

    // The import's file types: the single types sorted by their text, then
    // all supported files; the index of that last entry.
    static std::vector<ImportFileFilter> BuildImportFilters(int& allSupportedIndex);
    // The stitch tolerances used in this run of the program, last used first.
    static const std::vector<double>& GetStitchHistory();
    static void ResetStitchHistoryForTest();

    // After OK: the chosen paths and the filter (1-based).
    const std::vector<AString>& GetFileNames() const { return m_files; }
    int GetFilterIndex() const { return m_filterIndex; }
    // The results, set when the window goes (after OK and Cancel).
    bool m_heal = false;
    bool m_autoHeal = true;
    bool m_checkModel = true;
    double m_stitchTolerance = -1;
    bool m_importFreeSurfaces = false;
    AString m_resolutionText;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void LoadSettings(ImportHealSettings& settings);
    void ShowSettings(const ImportHealSettings& settings);
    void UpdateForFilter();
    void UpdateForFileNames();
    void ShowHealGroup(bool on);
    void ShowStitchGroup(bool on);
    void ShowResolutionGroup(bool on);
    // The names typed, split at double quotes and trimmed (empty ones left out).
    std::vector<AString> TypedNames();
    AString SelectedPatterns();
    int SelectedFilter();

    CSolidraManager* m_hub;
    std::vector<ImportFileFilter> m_filters;
    int m_allSupportedIndex;
    bool m_healDefault = true;
    int m_filterIndex;
    std::vector<AString> m_files;
};

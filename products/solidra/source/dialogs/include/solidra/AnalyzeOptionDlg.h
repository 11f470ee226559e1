#pragma once
// CAnalyzeOptionDlg: "Analysis Options", the options of an object analysis
// of the selected parts: the kernel's entity check and its level, feature
// detection with its size limits and small-entity detection. It opens on
// the options last accepted for the design (else entity check on at
// "Strict", nothing detected, sliver faces by the bounding box 1/1250).
// An accepted OK remembers the options and the feature sizes of every
// selected part; a refused OK shows the rule's message, remembers nothing
// and stays open (Cancel then changes nothing). Without a selected
// part that has a body it reports message 189 and cancels at once. Beside
// the options page, a second page shows the selected parts' properties
// (ObjectPropertiesPage.h). It opens where it was last left ("AnalyzeOptionDlg"
// under the module's key).
#include "geomkernel/HealingOptions.h"
#include "mfc/Dialog.h"
#include "mfc/PropertySheet.h"
#include "solidra/ObjectPropertiesPage.h"

class CSolidraManager;

// "Analysis Options", the page of the options.
class CAnalysisOptionsPage : public CPropertyPage {
public:
    explicit CAnalysisOptionsPage(CSolidraManager* hub);

    // What the page shows when its window is made, and (after ReadOptions)
    // what it holds.
    AnalysisOptions m_analysisOptions;
    // Whether the sliver faces go by the bounding box (else by a width).
    bool IsBoundingBoxChosen() const { return m_boundingBoxChosen; }
    // The options shown: a bounding-box scale factor above 0 chooses the box.
    void SetOptions(const AnalysisOptions& options);
    // The controls into m_analysisOptions (nothing without a window).
    void ReadOptions();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void ShowOptions();
    void ApplyEnableRules();
    bool Checked(int id);
    void SetChecked(int id, bool on);
    double Number(int id);
    void SetNumber(int id, double value);
    void Enable(int id, bool on);

    CSolidraManager* m_hub;
    bool m_boundingBoxChosen = true;
    double m_scaleFactor = 1250.0;
};

// The dialog: the options page and the selected parts' properties on a sheet.
class CAnalyzeOptionDlg : public CDialog {
public:
    explicit CAnalyzeOptionDlg(CSolidraManager* hub, CWnd* parent = nullptr);
    ~CAnalyzeOptionDlg() override;

    // The options of the dialog; after OK, what the analysis runs with.
    AnalysisOptions m_analysisOptions;

    // The first rule the options break, as its message; false when they
    // break none.
    static bool Validate(const AnalysisOptions& options, bool boundingBoxChosen, AString& message);

    CPropertySheet& GetSheet() { return m_sheet; }
    BOOL DestroyWindow() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSolidraManager* m_hub;
    CAnalysisOptionsPage m_optionsPage;
    CObjectPropertiesPage m_propertiesPage;
    CPropertySheet m_sheet;
};

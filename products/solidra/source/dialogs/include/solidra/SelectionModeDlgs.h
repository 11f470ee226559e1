#pragma once
// The four modal dialogs that set how selection behaves rather than what is
// selected. Each runs on the stack inside the module's resource state, with
// no parent window, and its values are read only after IDOK:
//   CSnapModeDlg ("Snap Mode"): the snap targets of point entry (1 grid,
//     2 vertex, 4 edge centre, 8 face centre, 16 quadrant, 32 arc centre);
//     GetSnapFlags is the checked boxes' bits after OK.
//   CMultiSelectModeDlg ("Multi Select Mode Settings"): the kinds multi-mode
//     selection picks (1 object, 2 face, 4 edge, 8 vertex); GetMask after OK.
//   CSelectByAreaFilterDialog ("Select By Area Filters"): a working copy of
//     the area-selection filter; OK and "Save As Default" validate it first
//     (a failure is shown and the dialog stays open); "Save As Default"
//     stores the validated copy as the defaults and leaves the filter in
//     use alone. GetSettings after OK.
//   CSelectByVariableDlg ("Select by Variable"): the design's variables,
//     project variables first; OK selects every top-level part that uses
//     one of the chosen ones and tells the user which (message 288).
#include <vector>

#include "mfc/Dialog.h"
#include "solidra/SelectByAreaFilterSettings.h"

class CSolidraManager;
class ISolidraDoc;
namespace winsys {
class ModuleResources;
}

inline constexpr int IDD_SNAP_MODE = 25095;
inline constexpr int IDD_MULTI_SELECT_MODE = 25297;
inline constexpr int IDD_SELECT_BY_AREA_FILTER = 25322;
inline constexpr int IDD_SELECT_BY_VARIABLE = 25331;

// Snap Mode.
inline constexpr int IDC_SNAP_GRID = 19033, IDC_SNAP_VERTEX = 19035, IDC_SNAP_EDGE_CENTER = 19044,
                     IDC_SNAP_FACE_CENTER = 19045, IDC_SNAP_QUADRANT = 19047, IDC_SNAP_ARC_CENTER = 19048;
// Multi Select Mode Settings.
inline constexpr int IDC_MULTI_OBJECT = 19360, IDC_MULTI_FACE = 19385, IDC_MULTI_EDGE = 1011, IDC_MULTI_VERTEX = 19387;
// Select By Area Filters.
inline constexpr int IDC_AREA_MATERIAL_FILTERS = 19476, IDC_AREA_INCLUDE_MATERIALS = 19470,
                     IDC_AREA_EXCLUDE_MATERIALS = 19471, IDC_AREA_MATERIALS = 19456, IDC_AREA_BROWSE = 19461,
                     IDC_AREA_NAME_FILTERS = 19477, IDC_AREA_EXCLUDE_NAME = 19463, IDC_AREA_EXCLUDE_TEXT = 19465,
                     IDC_AREA_INCLUDE_NAME = 19464, IDC_AREA_INCLUDE_TEXT = 19466, IDC_AREA_TYPE_FILTERS = 19478,
                     IDC_AREA_SOLIDS = 19360, IDC_AREA_SHEETS = 19472, IDC_AREA_LINES = 19473,
                     IDC_AREA_HIDE_UNFILTERED = 19475, IDC_AREA_SAVE_DEFAULT = 19458;
// Select by Variable.
inline constexpr int IDC_VARIABLE_LIST = 19494;

// The templates of the four dialogs.
void AddSelectionModeDialogTemplates(winsys::ModuleResources& resources);

class CSnapModeDlg : public CDialog {
public:
    explicit CSnapModeDlg(int snapFlags, CWnd* parent = nullptr);
    int GetSnapFlags() const { return m_result; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    int m_flags;
    int m_result = 0;
};

class CMultiSelectModeDlg : public CDialog {
public:
    explicit CMultiSelectModeDlg(short mask, CWnd* parent = nullptr);
    short GetMask() const { return m_mask; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    short m_mask;
};

class CSelectByAreaFilterDialog : public CDialog {
public:
    CSelectByAreaFilterDialog(const CSelectByAreaFilterSettings& settings, CSolidraManager* hub, CWnd* parent = nullptr);
    const CSelectByAreaFilterSettings& GetSettings() const { return m_settings; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    // The enable rules of the three sections, from their switches.
    void ApplySectionRules();
    // The controls read into a copy of the settings; false, with the
    // reason shown, when the copy does not validate.
    bool Validate(CSelectByAreaFilterSettings& settings);

    CSelectByAreaFilterSettings m_settings;
    CSolidraManager* m_hub;
};

class CSelectByVariableDlg : public CDialog {
public:
    explicit CSelectByVariableDlg(ISolidraDoc* document, CWnd* parent = nullptr);
    // The variables listed, in list order, and which are the project's.
    const std::vector<AString>& GetVariables() const { return m_names; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    ISolidraDoc* m_document;
    std::vector<AString> m_names;
};

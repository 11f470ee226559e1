/*
 * Runs the modeless window for the tolerances with which curved objects are tessellated: a surface
 * deviation that is ignored, relative or absolute, and a normal deviation. Two histories shared by
 * all instances carry the numbers, and the front entry of each is what its field shows.
 * ShowSettings therefore only changes the histories and the mode, and FillLists and UpdateEnabling
 * must follow to bring the controls into line. Apply stores the input and refreshes the drawings,
 * while the default buttons write to the preferences.
 */
#include "solidra/FacetingOptionsDlg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <utility>

#include "geometrycore/GeometryManager.h"
#include "halvane/Units.h"
#include "mfc/Afx.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/DialogUtility.h"
#include "solidra/GUIInputManager.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "winsys/Window.h"

namespace {

constexpr const wchar_t* kFacetingPlacementKey = L"FacetingOptionsDlg";
// Serves two tests: a stored surface deviation smaller than this in magnitude means "ignore", and
// a typed number must be greater than this.
constexpr double kFacetingMinimum = 1e-6;
// A relative deviation is kept as the shown value divided by this.
constexpr double kRelativeScale = -0.002;
// m_deviation is used as an index here and is set from the index of the checked button, so the
// order must match kIgnore, kRelative and kAbsolute.
const std::vector<int> kDeviationRadios = {IDC_FACETING_IGNORE, IDC_FACETING_RELATIVE, IDC_FACETING_ABSOLUTE};

std::vector<double>& SurfaceHistory()
{
    static std::vector<double> history;
    return history;
}

std::vector<double>& NormalHistory()
{
    static std::vector<double> history;
    return history;
}

// An exactly equal entry moves to the front.
void RememberFacetingValue(std::vector<double>& history, double value)
{
    // With 5, 10, 15 stored, remembering 10 gives 10, 5, 15.
    history.erase(std::remove(history.begin(), history.end(), value), history.end());
    history.insert(history.begin(), value);
}

// A number filling the whole text (blanks around it allowed).
bool ParseFacetingNumber(const AString& text, double& value)
{
    const std::wstring s = text.c_str();
    const wchar_t* begin = s.c_str();
    wchar_t* end = nullptr;
    const double parsed = std::wcstod(begin, &end);
    if (end == begin)
        return false;
    // wcstod skips leading blanks itself, so only trailing ones are left to pass over.
    while (*end == L' ' || *end == L'\t')
        ++end;
    // Refuses trailing text, as in "15 deg", and infinite results, such as that of "1e999". value
    // is written only on success.
    if (*end != L'\0' || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

AString FormatFacetingValue(double value)
{
    wchar_t text[64];
    // Six decimals are kept, so 0.00012345 is shown as 0.000123, and that shorter number is what
    // gets read back from the field.
    std::swprintf(text, 64, L"%f", value);
    return text;
}

void FillFacetingList(CDialog& dialog, int id, const std::vector<double>& history)
{
    CWnd* list = dialog.GetDlgItem(id);
    if (!list || !list->GetSafeHwnd())
        return;
    winsys::Window& window = *list->GetSafeHwnd();
    window.ClearItems();
    for (double value : history)
        window.AddItem(FormatFacetingValue(value));
    // With an empty history there is no front entry to show, so nothing is selected.
    if (!history.empty()) {
        window.SetSelection(0);
        window.SetText(FormatFacetingValue(history.front()));
    }
}

} // namespace

CFacetingOptionsDlg::CFacetingOptionsDlg(CSolidraManager* hub, std::function<void()> focusView)
    : CDialog(IDD_FACETING_OPTIONS, nullptr), m_hub(hub), m_focusView(std::move(focusView))
{
    // No window exists yet, so this only prepares the mode and the histories; OnInitDialog shows
    // them.
    ShowSettings(CurrentInput());
}

CFacetingOptionsDlg::~CFacetingOptionsDlg()
{
    // Called here because a base destructor no longer reaches this class's override, which saves
    // the placement.
    DestroyWindow();
}

const std::vector<double>& CFacetingOptionsDlg::GetSurfaceHistory()
{
    return SurfaceHistory();
}

const std::vector<double>& CFacetingOptionsDlg::GetNormalHistory()
{
    return NormalHistory();
}

void CFacetingOptionsDlg::ResetHistoryForTests()
{
    SurfaceHistory().clear();
    NormalHistory().clear();
}

BOOL CFacetingOptionsDlg::CreateModeless()
{
    return Create(IDD_FACETING_OPTIONS, nullptr);
}

FacetingTolerances CFacetingOptionsDlg::CurrentInput() const
{
    // The defaults stand if there is no hub or no input manager to supply the last input.
    FacetingTolerances settings = FacetingTolerances::GetDefault();
    if (CGUIInputManager* inputs = m_hub ? m_hub->GetGUIInputManager() : nullptr)
        inputs->GetLastFacetingInput(settings);
    return settings;
}

// Decodes the stored surface tolerance, whose sign carries the mode: near zero is ignored,
// negative is relative, positive is absolute. A stored -250 is relative and is shown as -250 *
// -0.002 = 0.5.
void CFacetingOptionsDlg::ShowSettings(const FacetingTolerances& settings)
{
    const double s = settings.surfaceTol;
    if (std::fabs(s) < kFacetingMinimum) {
        m_deviation = kIgnore;
        // Puts a usable number in the field for when the user switches the deviation on.
        RememberFacetingValue(SurfaceHistory(), 0.002);
    } else if (s < 0) {
        m_deviation = kRelative;
        RememberFacetingValue(SurfaceHistory(), s * kRelativeScale);
    } else {
        m_deviation = kAbsolute;
        RememberFacetingValue(SurfaceHistory(), s);
    }
    RememberFacetingValue(NormalHistory(), settings.normalTol);
}

void CFacetingOptionsDlg::FillLists()
{
    FillFacetingList(*this, IDC_FACETING_SURFACE, SurfaceHistory());
    FillFacetingList(*this, IDC_FACETING_NORMAL, NormalHistory());
    dialogcontrols::CheckRadio(*this, kDeviationRadios, kDeviationRadios[size_t(m_deviation)]);
}

void CFacetingOptionsDlg::UpdateEnabling()
{
    const int chosen = dialogcontrols::CheckedRadio(*this, kDeviationRadios);
    // If no button is checked, the previous mode is kept.
    if (chosen >= 0)
        m_deviation = chosen;
    const bool surface = m_deviation != kIgnore;
    dialogcontrols::EnableControl(*this, IDC_FACETING_SURFACE, surface);
    dialogcontrols::EnableControl(*this, IDC_FACETING_LENGTH_UNIT, surface);
}

BOOL CFacetingOptionsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AString title = L"Curved Object Visualization";
    AString project;
    AString design;
    if (m_hub && m_hub->GetUIManager() && m_hub->GetUIManager()->GetProjectAndDesignNames(project, design))
        title = title + L": " + project + L" - " + design;
    SetWindowText(title.c_str());
    RestoreDialogPlacement(*this, kFacetingPlacementKey);
    if (CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr)
        dialogcontrols::SetControlText(*this, IDC_FACETING_LENGTH_UNIT, Units::GetUnitString(geometry->GetModelUnits()));
    const AString angle = Units::GetUnitString(Units::kDegree);
    if (!angle.empty())
        dialogcontrols::SetControlText(*this, IDC_FACETING_ANGLE_UNIT, angle);
    // The order matters: FillLists checks the button for m_deviation, and UpdateEnabling reads
    // that button back.
    FillLists();
    UpdateEnabling();
    return TRUE;
}

// Turns the fields into tolerances, showing a message and returning false at the first bad number.
// The normal deviation is checked first but remembered last, so a bad surface deviation leaves
// both histories unchanged.
bool CFacetingOptionsDlg::ReadAndValidate(FacetingTolerances& result)
{
    result = CurrentInput();
    UpdateEnabling();
    double normal = 0;
    if (!ParseFacetingNumber(dialogcontrols::ControlText(*this, IDC_FACETING_NORMAL), normal) ||
        normal <= kFacetingMinimum) {
        DesktopMessageQueue::ShowText(L"Invalid normal deviation. It must be positive number.");
        return false;
    }
    // The surface field is disabled in this mode and its text is not read; a tolerance of 0 stands
    // for "ignore".
    if (m_deviation == kIgnore) {
        result = FacetingTolerances(0, normal);
        RememberFacetingValue(NormalHistory(), normal);
        return true;
    }
    double surface = 0;
    if (!ParseFacetingNumber(dialogcontrols::ControlText(*this, IDC_FACETING_SURFACE), surface) ||
        surface <= kFacetingMinimum) {
        DesktopMessageQueue::ShowText(L"Invalid surface deviation. It must be positive number.");
        return false;
    }
    RememberFacetingValue(SurfaceHistory(), surface);
    // This is the reverse of ShowSettings: a relative 0.5 is stored as 0.5 / -0.002 = -250.
    result = FacetingTolerances(m_deviation == kRelative ? surface / kRelativeScale : surface, normal);
    RememberFacetingValue(NormalHistory(), normal);
    return true;
}

void CFacetingOptionsDlg::Apply()
{
    FacetingTolerances settings;
    if (!ReadAndValidate(settings))
        return;
    // Unchanged settings skip the refresh. The input has to be stored before the drawings are
    // refreshed, or they would be rebuilt with the old one.
    if (!settings.IsEqual(CurrentInput()) && m_hub) {
        if (CGUIInputManager* inputs = m_hub->GetGUIInputManager())
            inputs->SetLastFacetingInput(settings);
        // The drawings tessellate afresh with the new input.
        if (CSolidraDataManager* data = m_hub->GetDataManager()) {
            data->RefreshAllDrawings();
            data->UpdateUI(false);
        }
        if (ISolidra* editor = m_hub->GetDesignContext())
            editor->RefreshAllViews();
    }
    if (m_focusView)
        m_focusView();
    // Refilling moves the numbers just used to the top of the lists, even if the settings were
    // unchanged.
    FillLists();
    UpdateEnabling();
}

// Modeler types 0 and 1 have their own 2D preference. Without a geometry manager the type falls
// back to 2, which selects the general one.
void CFacetingOptionsDlg::StoreDefaults(const FacetingTolerances& settings)
{
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    const int type = geometry ? geometry->GetModelerType() : 2;
    if (type == 0 || type == 1)
        CSolidraPreferences::GetInstance().SetFacetingSettings2D(settings, true);
    else
        CSolidraPreferences::GetInstance().SetFacetingSettings(settings, true);
}

BOOL CFacetingOptionsDlg::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_FACETING_IGNORE:
    case IDC_FACETING_RELATIVE:
    case IDC_FACETING_ABSOLUTE:
        dialogcontrols::FollowRadioClick(*this, kDeviationRadios, int(id));
        UpdateEnabling();
        return TRUE;
    case IDC_FACETING_APPLY:
        Apply();
        return TRUE;
    // Saves the fields as defaults without setting the last input or refreshing the drawings.
    case IDC_FACETING_SAVE_DEFAULT: {
        FacetingTolerances settings;
        if (ReadAndValidate(settings))
            StoreDefaults(settings);
        return TRUE;
    }
    // Resets the preferences and the fields, but the drawings keep their tolerances until Apply is
    // pressed.
    case IDC_FACETING_RESTORE_DEFAULTS:
        StoreDefaults(FacetingTolerances::GetDefault());
        ShowSettings(FacetingTolerances::GetDefault());
        FillLists();
        UpdateEnabling();
        return TRUE;
    default:
        return CDialog::OnCommand(id, code);
    }
}

BOOL CFacetingOptionsDlg::DestroyWindow()
{
    // The placement must be saved while the window still exists. The check also lets the
    // destructor call this again after the window is gone.
    if (GetSafeHwnd())
        SaveDialogPlacement(*this, kFacetingPlacementKey);
    return CDialog::DestroyWindow();
}

// Replaces the window held in dialog, which must be null or an object created with new. Deleting
// the old one first saves its placement, which the new one restores as it opens.
void ShowFacetingOptionsWindow(CFacetingOptionsDlg*& dialog, CSolidraManager* hub, std::function<void()> focusView)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    delete dialog;
    // Cleared at once so that the caller is not left with a dangling pointer if construction
    // throws.
    dialog = nullptr;
    dialog = new CFacetingOptionsDlg(hub, std::move(focusView));
    // If creation fails, the caller gets null back.
    if (!dialog->CreateModeless()) {
        delete dialog;
        dialog = nullptr;
        return;
    }
    dialog->ShowWindow(SW_SHOW);
}

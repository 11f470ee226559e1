/*
 * Lays out four selection dialogs in code and moves their settings between members and controls.
 * AddSelectionModeDialogTemplates registers the layouts under the IDs that the dialog constructors
 * name. OnInitDialog then fills the controls, and OnOK reads them back and ends with IDOK. The
 * snap and multi-select dialogs pack check boxes into a bit mask through a table, the area filter
 * validates a working copy before accepting it, and the variable dialog has the document select
 * parts and reports them in a message.
 */
#include "solidra/SelectionModeDlgs.h"

#include <utility>

#include "DialogTemplateBuilder.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/Message.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Resources.h"
#include "winsys/Window.h"

using dialogcontrols::EnableControl;
using dialogcontrols::IsChecked;
using dialogcontrols::SetChecked;

namespace {

using winsys::ControlKind;
using Control = winsys::DialogControlTemplate;

// A check box and the bit it stands for.
struct BitBox {
    int id;
    // Must be unique within a table: CheckBits tests it with & and CheckedBits adds it with |, so
    // boxes sharing a bit could not be told apart.
    int bit;
};
// Row order matters too, since SnapModeTemplate takes the caption of row i from texts[i]. A row
// added here needs a caption at the same position there, or the loop reads past the captions.
constexpr BitBox kSnapBoxes[] = {{IDC_SNAP_GRID, 1},         {IDC_SNAP_VERTEX, 2},   {IDC_SNAP_EDGE_CENTER, 4},
                                 {IDC_SNAP_FACE_CENTER, 8}, {IDC_SNAP_QUADRANT, 16}, {IDC_SNAP_ARC_CENTER, 32}};
// Paired by index with the captions in MultiSelectTemplate. The bits add up to 15 at most, so the
// mask fits the short that CMultiSelectModeDlg keeps.
constexpr BitBox kMultiBoxes[] = {
    {IDC_MULTI_OBJECT, 1}, {IDC_MULTI_FACE, 2}, {IDC_MULTI_EDGE, 4}, {IDC_MULTI_VERTEX, 8}};

// Sets or clears every box in the table. With kSnapBoxes and bits 5, Grid (1) and Edge Center (4)
// are checked and the other four cleared.
template <size_t N>
void CheckBits(CDialog& dialog, const BitBox (&boxes)[N], int bits)
{
    for (const BitBox& box : boxes)
        SetChecked(dialog, box.id, (bits & box.bit) != 0);
}

// Builds the mask from zero, so a bit that no row names is lost on a round trip: kMultiBoxes given
// 17 shows Object checked and returns 1.
template <size_t N>
int CheckedBits(CDialog& dialog, const BitBox (&boxes)[N])
{
    int bits = 0;
    for (const BitBox& box : boxes)
        if (IsChecked(dialog, box.id))
            bits |= box.bit;
    return bits;
}

Control Check(int id, const wchar_t* text, int left, int top, int width = 120)
{
    return {id, ControlKind::kCheckBox, text, {left, top, left + width, top + 16}, 0};
}

winsys::DialogTemplate SnapModeTemplate()
{
    std::vector<Control> c = {{0, ControlKind::kGroupBox, L"Snap To : ", {8, 6, 232, 130}, 0}};
    const wchar_t* const texts[] = {L"Grid", L"Vertex", L"Edge Center", L"Face Center", L"Quadrant", L"Arc Center"};
    // The last row, i = 5, runs from 107 to 123 and fits the group box, which ends at 130. A
    // seventh row would end at 140 and need a taller box.
    for (size_t i = 0; i < std::size(kSnapBoxes); ++i)
        c.push_back(Check(kSnapBoxes[i].id, texts[i], 40, 22 + 17 * int(i)));
    return dialogtemplates::Make(L"Snap Mode", {0, 0, 240, 170}, std::move(c));
}

winsys::DialogTemplate MultiSelectTemplate()
{
    std::vector<Control> c;
    const wchar_t* const texts[] = {L"Object", L"Face", L"Edge", L"Vertex"};
    for (size_t i = 0; i < std::size(kMultiBoxes); ++i)
        c.push_back(Check(kMultiBoxes[i].id, texts[i], 20, 12 + 20 * int(i)));
    return dialogtemplates::Make(L"Multi Select Mode Settings", {0, 0, 220, 130}, std::move(c));
}

winsys::DialogTemplate AreaFilterTemplate()
{
    // The name and type rows pass a width of 70 because the default 120 would carry a box from 24
    // to 144, over the neighbour that starts at 100.
    std::vector<Control> c = {
        Check(IDC_AREA_MATERIAL_FILTERS, L"Material filters", 10, 8, 200),
        {IDC_AREA_INCLUDE_MATERIALS, ControlKind::kRadioButton, L"Include", {24, 28, 90, 44}, 0},
        {IDC_AREA_EXCLUDE_MATERIALS, ControlKind::kRadioButton, L"Exclude", {94, 28, 160, 44}, 0},
        {IDC_AREA_MATERIALS, ControlKind::kEdit, L"", {24, 48, 250, 66}, 0},
        {IDC_AREA_BROWSE, ControlKind::kButton, L"...", {256, 48, 286, 66}, 0},
        Check(IDC_AREA_NAME_FILTERS, L"Object name filters", 10, 76, 200),
        Check(IDC_AREA_EXCLUDE_NAME, L"Exclude", 24, 96, 70),
        {IDC_AREA_EXCLUDE_TEXT, ControlKind::kEdit, L"", {100, 96, 286, 114}, 0},
        Check(IDC_AREA_INCLUDE_NAME, L"Include", 24, 118, 70),
        {IDC_AREA_INCLUDE_TEXT, ControlKind::kEdit, L"", {100, 118, 286, 136}, 0},
        Check(IDC_AREA_TYPE_FILTERS, L"Object type filters", 10, 146, 200),
        Check(IDC_AREA_SOLIDS, L"Solids", 24, 166, 70),
        Check(IDC_AREA_SHEETS, L"Sheets", 100, 166, 70),
        Check(IDC_AREA_LINES, L"Lines", 176, 166, 70),
        Check(IDC_AREA_HIDE_UNFILTERED, L"Hide unfiltered objects", 10, 190, 200),
        {IDC_AREA_SAVE_DEFAULT, ControlKind::kButton, L"Save As Default", {10, 214, 110, 236}, 0},
    };
    return dialogtemplates::Make(L"Select By Area Filters", {0, 0, 296, 280}, std::move(c));
}

winsys::DialogTemplate SelectByVariableTemplate()
{
    // LBS_EXTENDEDSEL allows several rows to be picked, so OnOK reads a list of indexes. No
    // sorting style may be added: OnOK uses the row index to look up m_names.
    return dialogtemplates::Make(L"Select by Variable", {0, 0, 260, 260},
                                 {{IDC_VARIABLE_LIST, ControlKind::kListBox, L"", {10, 10, 250, 210}, LBS_EXTENDEDSEL}});
}

// The validation messages of the area filter.
constexpr const wchar_t* kEnterMaterial = L"Please enter material name to filter.";
constexpr const wchar_t* kEnterExcludeName = L"Please enter exclude name to filter.";
constexpr const wchar_t* kEnterIncludeName = L"Please type include name to filter.";
constexpr const wchar_t* kCheckAType = L"At least one object type needs to be checked.";
// A number in kGeometryMessageCatalog. CSelectByVariableDlg::OnOK supplies two arguments, first
// the variables and then the parts.
constexpr int kMsgPartsUseVariables = 288;

// Names each in single quotes, joined by ", ".
AString QuotedList(const std::vector<AString>& names)
{
    // An empty text marks the first name, which gets no separator: x and y give 'x', 'y'. An empty
    // list gives an empty text.
    AString text;
    for (const AString& name : names)
        text += (text.empty() ? AString() : AString(L", ")) + L"'" + name + L"'";
    return text;
}

} // namespace

void AddSelectionModeDialogTemplates(winsys::ModuleResources& resources)
{
    resources.AddDialog(IDD_SNAP_MODE, SnapModeTemplate());
    resources.AddDialog(IDD_MULTI_SELECT_MODE, MultiSelectTemplate());
    resources.AddDialog(IDD_SELECT_BY_AREA_FILTER, AreaFilterTemplate());
    resources.AddDialog(IDD_SELECT_BY_VARIABLE, SelectByVariableTemplate());
}

// ---- Snap Mode ----

CSnapModeDlg::CSnapModeDlg(int snapFlags, CWnd* parent) : CDialog(IDD_SNAP_MODE, parent), m_flags(snapFlags) {}

// m_flags is just the starting value; the choice leaves through m_result, which OnOK sets.
BOOL CSnapModeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckBits(*this, kSnapBoxes, m_flags);
    return TRUE;
}

void CSnapModeDlg::OnOK()
{
    // Zero, with no box checked, is a valid result, so the mask alone does not tell OK from
    // Cancel.
    m_result = CheckedBits(*this, kSnapBoxes);
    EndDialog(IDOK);
}

// ---- Multi Select Mode Settings ----

CMultiSelectModeDlg::CMultiSelectModeDlg(short mask, CWnd* parent)
    : CDialog(IDD_MULTI_SELECT_MODE, parent), m_mask(mask)
{
}

// Unlike in the snap dialog, m_mask is both the starting value and the result.
BOOL CMultiSelectModeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CheckBits(*this, kMultiBoxes, m_mask);
    return TRUE;
}

void CMultiSelectModeDlg::OnOK()
{
    m_mask = short(CheckedBits(*this, kMultiBoxes));
    EndDialog(IDOK);
}

// ---- Select By Area Filters ----

CSelectByAreaFilterDialog::CSelectByAreaFilterDialog(const CSelectByAreaFilterSettings& settings,
                                                     CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_SELECT_BY_AREA_FILTER, parent), m_settings(settings), m_hub(hub)
{
}

BOOL CSelectByAreaFilterDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    bool include = false, on = false;
    AString text;
    // The same two locals receive the next getters' values as well, so each result goes into its
    // controls before the following call overwrites it.
    m_settings.GetMaterials(include, text);
    SetChecked(*this, IDC_AREA_INCLUDE_MATERIALS, include);
    SetChecked(*this, IDC_AREA_EXCLUDE_MATERIALS, !include);
    dialogcontrols::SetControlText(*this, IDC_AREA_MATERIALS, text);
    m_settings.GetExcludeName(on, text);
    SetChecked(*this, IDC_AREA_EXCLUDE_NAME, on);
    dialogcontrols::SetControlText(*this, IDC_AREA_EXCLUDE_TEXT, text);
    m_settings.GetIncludeName(on, text);
    SetChecked(*this, IDC_AREA_INCLUDE_NAME, on);
    dialogcontrols::SetControlText(*this, IDC_AREA_INCLUDE_TEXT, text);
    SetChecked(*this, IDC_AREA_SOLIDS, m_settings.GetIncludeSolids());
    SetChecked(*this, IDC_AREA_SHEETS, m_settings.GetIncludeSheets());
    SetChecked(*this, IDC_AREA_LINES, m_settings.GetIncludeLines());
    SetChecked(*this, IDC_AREA_HIDE_UNFILTERED, m_settings.GetHideUnfiltered());
    SetChecked(*this, IDC_AREA_MATERIAL_FILTERS, m_settings.GetMaterialFilterOn());
    SetChecked(*this, IDC_AREA_NAME_FILTERS, m_settings.GetNameFilterOn());
    SetChecked(*this, IDC_AREA_TYPE_FILTERS, m_settings.GetTypeFilterOn());
    // Has to come last, because it reads the check boxes set above.
    ApplySectionRules();
    return TRUE;
}

// Derives the enabled states from the check boxes as they stand and keeps no state of its own, so
// it can run after any click. It changes no values: a section that is switched off keeps its
// entries.
void CSelectByAreaFilterDialog::ApplySectionRules()
{
    const bool materials = IsChecked(*this, IDC_AREA_MATERIAL_FILTERS);
    const bool names = IsChecked(*this, IDC_AREA_NAME_FILTERS);
    const bool types = IsChecked(*this, IDC_AREA_TYPE_FILTERS);
    for (int id : {IDC_AREA_INCLUDE_MATERIALS, IDC_AREA_EXCLUDE_MATERIALS, IDC_AREA_MATERIALS, IDC_AREA_BROWSE})
        EnableControl(*this, id, materials);
    EnableControl(*this, IDC_AREA_EXCLUDE_NAME, names);
    EnableControl(*this, IDC_AREA_INCLUDE_NAME, names);
    // A text field needs both its section and its own box. With names on, Exclude off and Include
    // on, the include text is the one that can be edited.
    EnableControl(*this, IDC_AREA_EXCLUDE_TEXT, names && IsChecked(*this, IDC_AREA_EXCLUDE_NAME));
    EnableControl(*this, IDC_AREA_INCLUDE_TEXT, names && IsChecked(*this, IDC_AREA_INCLUDE_NAME));
    for (int id : {IDC_AREA_SOLIDS, IDC_AREA_SHEETS, IDC_AREA_LINES})
        EnableControl(*this, id, types);
    EnableControl(*this, IDC_AREA_HIDE_UNFILTERED, materials || names || types);
}

// Stores the controls into settings step by step and stops at the first refusal, after showing its
// text. By then settings may hold some of the new values, so a caller must pass a copy and use it
// only on true. Entries of a section that is off are stored without being checked for emptiness.
bool CSelectByAreaFilterDialog::Validate(CSelectByAreaFilterSettings& settings)
{
    const auto refuse = [](const wchar_t* text) {
        DesktopMessageQueue::ShowText(text);
        return false;
    };
    const bool materials = IsChecked(*this, IDC_AREA_MATERIAL_FILTERS);
    const bool names = IsChecked(*this, IDC_AREA_NAME_FILTERS);
    const bool types = IsChecked(*this, IDC_AREA_TYPE_FILTERS);
    const bool exclude = IsChecked(*this, IDC_AREA_EXCLUDE_MATERIALS);
    const AString materialText = dialogcontrols::ControlText(*this, IDC_AREA_MATERIALS);
    // Empty material text is refused with Exclude, but accepted and stored with Include.
    if (materials && exclude && materialText.empty())
        return refuse(kEnterMaterial);
    // The stored flag means include, hence the negation; OnInitDialog sets the two radio buttons
    // from it.
    settings.SetMaterials(!exclude, materialText);
    const bool excludeName = IsChecked(*this, IDC_AREA_EXCLUDE_NAME);
    const AString excludeText = dialogcontrols::ControlText(*this, IDC_AREA_EXCLUDE_TEXT);
    if (names && excludeName && excludeText.empty())
        return refuse(kEnterExcludeName);
    settings.SetExcludeName(excludeName, excludeText);
    const bool includeName = IsChecked(*this, IDC_AREA_INCLUDE_NAME);
    const AString includeText = dialogcontrols::ControlText(*this, IDC_AREA_INCLUDE_TEXT);
    if (names && includeName && includeText.empty())
        return refuse(kEnterIncludeName);
    settings.SetIncludeName(includeName, includeText);
    const bool solids = IsChecked(*this, IDC_AREA_SOLIDS), sheets = IsChecked(*this, IDC_AREA_SHEETS),
               lines = IsChecked(*this, IDC_AREA_LINES);
    if (types && !solids && !sheets && !lines)
        return refuse(kCheckAType);
    settings.SetIncludeSolids(solids);
    settings.SetIncludeSheets(sheets);
    settings.SetIncludeLines(lines);
    settings.SetHideUnfiltered(IsChecked(*this, IDC_AREA_HIDE_UNFILTERED));
    settings.SetMaterialFilterOn(materials);
    settings.SetNameFilterOn(names);
    settings.SetTypeFilterOn(types);
    return true;
}

void CSelectByAreaFilterDialog::OnOK()
{
    // A refusal halfway through Validate would otherwise leave m_settings with a mix of old and
    // new values.
    CSelectByAreaFilterSettings settings = m_settings;
    if (!Validate(settings))
        return; // the dialog stays open
    m_settings = settings;
    EndDialog(IDOK);
}

BOOL CSelectByAreaFilterDialog::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_AREA_MATERIAL_FILTERS:
    case IDC_AREA_NAME_FILTERS:
    case IDC_AREA_TYPE_FILTERS:
    case IDC_AREA_EXCLUDE_NAME:
    case IDC_AREA_INCLUDE_NAME:
        ApplySectionRules();
        return TRUE;
    // These need no ApplySectionRules, as no enabled state depends on which of the two is chosen.
    case IDC_AREA_INCLUDE_MATERIALS:
    case IDC_AREA_EXCLUDE_MATERIALS:
        dialogcontrols::FollowRadioClick(*this, {IDC_AREA_INCLUDE_MATERIALS, IDC_AREA_EXCLUDE_MATERIALS}, int(id));
        return TRUE;
    case IDC_AREA_SAVE_DEFAULT: {
        // The defaults change; the filter in use changes only on OK.
        CSelectByAreaFilterSettings settings = m_settings;
        if (Validate(settings))
            settings.Save();
        return TRUE;
    }
    default:
        return CDialog::OnCommand(id, code);
    }
}

// ---- Select by Variable ----

CSelectByVariableDlg::CSelectByVariableDlg(ISolidraDoc* document, CWnd* parent)
    : CDialog(IDD_SELECT_BY_VARIABLE, parent), m_document(document)
{
}

// Fills m_names and the list box in step, so row n of the list is m_names[n]. OnOK depends on
// this, since the row text also carries the scope. Without a document the list stays empty.
BOOL CSelectByVariableDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_names.clear();
    std::vector<AString> design, properties;
    if (m_document) {
        m_document->GetDesignVariables(design);
        m_document->GetPropertyVariables(properties);
    }
    // The project's variables ("$" names) first, then the design's own.
    std::vector<std::pair<AString, const wchar_t*>> rows;
    // Two passes over both lists keep the order within each scope: design {$a, b} and properties
    // {$c, d} give $a, $c, b, d. An empty name counts as Local, and a name found in both lists
    // gets two rows.
    for (bool project : {true, false})
        for (const std::vector<AString>* list : {&design, &properties})
            for (const AString& name : *list)
                if ((!name.empty() && name[0] == L'$') == project)
                    rows.emplace_back(name, project ? L"Project" : L"Local");
    CWnd* list = GetDlgItem(IDC_VARIABLE_LIST);
    winsys::Window* window = list ? list->GetSafeHwnd() : nullptr;
    if (window)
        window->ClearItems();
    for (const auto& [name, scope] : rows) {
        m_names.push_back(name);
        if (window)
            window->AddItem(name + L"  (" + scope + L")");
    }
    return TRUE;
}

// Closes with IDOK in every case, also when nothing was chosen or the document selected nothing.
void CSelectByVariableDlg::OnOK()
{
    CWnd* list = GetDlgItem(IDC_VARIABLE_LIST);
    std::vector<AString> chosen;
    if (list)
        for (int index : list->GetSafeHwnd()->GetSelectedItems())
            if (index >= 0 && size_t(index) < m_names.size())
                chosen.push_back(m_names[size_t(index)]);
    // A null anywhere in this chain leaves data null. A non-null data therefore proves that
    // m_document is set, which the selection call relies on.
    CSolidraManager* hub = m_document && m_document->GetSolidra() ? m_document->GetSolidra()->GetManager()
                                                                         : nullptr;
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    // The selection call must come before the message is built, because the part names and IDs are
    // read from data afterwards.
    if (data && !chosen.empty() && m_document->SelectPartsUsingVariables(chosen)) {
        TarvexMessage message(kMessageWarning, kGeometryMessageCatalog, kMsgPartsUseVariables, -1);
        message.AddArg(QuotedList(chosen));
        message.AddArg(QuotedList(data->GetSelectedPartNames()));
        SetMessageActionEntityIDs(message, data->m_SelectedParts);
        if (IMessageManager* messages = GetDesktopMessageManager())
            messages->AddMessage(message);
    }
    EndDialog(IDOK);
}

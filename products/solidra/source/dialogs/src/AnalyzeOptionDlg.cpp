/*
 * Lets the user choose what an analysis of the selected parts looks for and with which sizes, on
 * an options page that shares a sheet with a properties page. The options page holds the working
 * copy: ShowOptions writes it to the controls, ReadOptions reads it back, and ApplyEnableRules
 * lets the edits follow their check boxes. When the dialog opens it hands the remembered options
 * to the page before the sheet exists, and with nothing selected it warns and cancels itself. OK
 * reads the page, has Validate look at the sizes, and only then records the tolerances on the
 * selected parts and remembers the options for next time.
 */
#include "solidra/AnalyzeOptionDlg.h"

#include <vector>

#include "geometrycore/GeometryManager.h"
#include "geomkernel/DesktopMessageManager.h"
#include "halvane/Message.h"
#include "halvane/Units.h"
#include "solidra/AnalysisControls.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogUtility.h"
#include "solidra/GUIInputManager.h"
#include "solidra/ObjectPropertiesPage.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace {
constexpr int kNoSelectedBodyCatalog = 7;
constexpr int kNoSelectedBodyMessage = 189;
// The registry section of the dialog's placement.
const wchar_t* const kAnalyzeOptionsPlacement = L"AnalyzeOptionDlg";
// The order of the names is the order of the list positions, which the two functions below turn
// into check levels and back.
const wchar_t* const kCheckLevelNames[] = {L"Basic", L"Strict", L"Comprehensive"};

// Level 20 is position 1 and 70 is position 2; any other level, 10 among them, shows as position
// 0. An unlisted level such as 30 would thus show as "Basic" and be read back as 10.
int CheckLevelPosition(int level)
{
    return level == 70 ? 2 : (level == 20 ? 1 : 0);
}

// A position other than 0 and 2 gives 20, so a list without a selection (-1) reads as "Strict".
int CheckLevelOfPosition(int position)
{
    return position == 0 ? 10 : (position == 2 ? 70 : 20);
}
} // namespace

CAnalysisOptionsPage::CAnalysisOptionsPage(CSolidraManager* hub)
    : CPropertyPage(IDD_ANALYSIS_OPTIONS_PAGE), m_hub(hub)
{
    // Nothing is detected until the user asks for it.
    m_analysisOptions.featureDetection = FeatureDetectionOptions(false, false, false);
    // The sizes start at 0, which Validate refuses once the matching check box is on, so the user
    // has to enter a size for each detection turned on. The scale factor alone starts with a
    // usable 1250.
    m_analysisOptions.featureTolerances = FeatureTolerances(0, 0, 0);
    m_analysisOptions.smallEntityDetection = SmallEntityDetectionOptions(false, false, false);
    m_analysisOptions.smallEntityTolerances = SmallEntityTolerances(0, 0, 0, 1250);
}

void CAnalysisOptionsPage::SetOptions(const AnalysisOptions& options)
{
    // The options have no field of their own for the radio choice: a scale factor above 0 means
    // that the bounding box is used, and 0 means the sliver width. With 0 the page keeps its
    // earlier m_scaleFactor, so the disabled edit still offers a useful number instead of 0.
    m_analysisOptions = options;
    m_boundingBoxChosen = options.smallEntityTolerances.boundingBoxScaleFactor > 0;
    if (m_boundingBoxChosen)
        m_scaleFactor = options.smallEntityTolerances.boundingBoxScaleFactor;
    // Before the page has a window the options are only stored; OnInitDialog shows them later.
    if (GetSafeHwnd()) {
        ShowOptions();
        ApplyEnableRules();
    }
}

bool CAnalysisOptionsPage::Checked(int id)
{
    return analysiscontrols::IsChecked(*this, id);
}

void CAnalysisOptionsPage::SetChecked(int id, bool on)
{
    analysiscontrols::SetChecked(*this, id, on);
}

double CAnalysisOptionsPage::Number(int id)
{
    // A text that is no number is no size: the rules refuse it as 0.
    double value = 0;
    return analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, id), value) ? value : 0;
}

void CAnalysisOptionsPage::SetNumber(int id, double value)
{
    // "%g" writes six significant digits, so a size of 0.12345678 shows as 0.123457 and is read
    // back as that.
    analysiscontrols::SetText(*this, id, AString::Format(L"%g", value));
}

void CAnalysisOptionsPage::Enable(int id, bool on)
{
    analysiscontrols::Enable(*this, id, on);
}

BOOL CAnalysisOptionsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_hub && m_hub->GetGeometryManager()) {
        const AString unit = Units::GetUnitString(m_hub->GetGeometryManager()->GetModelUnits());
        // Each size is entered in the model's length unit, and the area in that unit squared, so
        // the labels are set when the page opens. Without a geometry manager they stay empty.
        for (int label : {IDC_AO_WIDTH_UNIT, IDC_AO_EDGE_UNIT, IDC_AO_CHAMFER_UNIT, IDC_AO_HOLE_UNIT, IDC_AO_BLEND_UNIT})
            analysiscontrols::SetText(*this, label, unit);
        analysiscontrols::SetText(*this, IDC_AO_AREA_UNIT, unit + L"^2");
    }
    // The list must be filled before ShowOptions, which selects a position in it.
    if (winsys::Window* level = analysiscontrols::Control(*this, IDC_AO_LEVEL)) {
        level->ClearItems();
        for (const wchar_t* name : kCheckLevelNames)
            level->AddItem(name);
    }
    ShowOptions();
    // The enable rules read the check boxes, not the options, so they have to run after
    // ShowOptions has set them.
    ApplyEnableRules();
    return TRUE;
}

void CAnalysisOptionsPage::ShowOptions()
{
    const AnalysisOptions& o = m_analysisOptions;
    SetChecked(IDC_AO_ENTITY_CHECK, o.performEntityCheck);
    if (CWnd* level = GetDlgItem(IDC_AO_LEVEL))
        level->GetSafeHwnd()->SetSelection(CheckLevelPosition(o.entityCheckLevel));
    SetChecked(IDC_AO_HOLES, o.featureDetection.holes);
    SetChecked(IDC_AO_CHAMFERS, o.featureDetection.chamfers);
    SetChecked(IDC_AO_BLENDS, o.featureDetection.blends);
    SetNumber(IDC_AO_HOLE_RADIUS, o.featureTolerances.holeRadiusTol);
    SetNumber(IDC_AO_CHAMFER_WIDTH, o.featureTolerances.chamferWidthTol);
    SetNumber(IDC_AO_BLEND_RADIUS, o.featureTolerances.blendRadiusTol);
    SetChecked(IDC_AO_SMALL_EDGES, o.smallEntityDetection.smallEdges);
    SetChecked(IDC_AO_SMALL_FACES, o.smallEntityDetection.smallFaces);
    SetChecked(IDC_AO_SLIVER_FACES, o.smallEntityDetection.sliverFaces);
    SetNumber(IDC_AO_EDGE_LENGTH, o.smallEntityTolerances.smallEdgeTol);
    SetNumber(IDC_AO_FACE_AREA, o.smallEntityTolerances.smallFaceAreaTol);
    SetNumber(IDC_AO_SLIVER_WIDTH, o.smallEntityTolerances.sliverFaceTol);
    SetNumber(IDC_AO_SCALE_FACTOR, m_scaleFactor);
    SetChecked(IDC_AO_BOX_RADIO, m_boundingBoxChosen);
    SetChecked(IDC_AO_WIDTH_RADIO, !m_boundingBoxChosen);
}

void CAnalysisOptionsPage::ReadOptions()
{
    // A page whose window was never created has no controls to ask; reading them would turn every
    // option off, so the stored options are kept.
    if (!GetSafeHwnd())
        return;
    AnalysisOptions& o = m_analysisOptions;
    o.performEntityCheck = Checked(IDC_AO_ENTITY_CHECK);
    CWnd* level = GetDlgItem(IDC_AO_LEVEL);
    o.entityCheckLevel = CheckLevelOfPosition(level ? level->GetSafeHwnd()->GetSelection() : 1);
    // The constructor takes sliver faces, small edges, small faces, in that order, and the
    // tolerances below follow the same order with the scale factor last. The arguments of a call
    // share one type or convert freely, so a swapped pair would compile unnoticed.
    o.smallEntityDetection = SmallEntityDetectionOptions(Checked(IDC_AO_SLIVER_FACES), Checked(IDC_AO_SMALL_EDGES),
                                                         Checked(IDC_AO_SMALL_FACES));
    m_boundingBoxChosen = Checked(IDC_AO_BOX_RADIO);
    m_scaleFactor = Number(IDC_AO_SCALE_FACTOR);
    // The scale factor is stored as a whole number: 1250.7 becomes 1250, and 0.5 becomes 0, which
    // Validate refuses when the bounding box is chosen. With the sliver width chosen a 0 is stored
    // on purpose, as that is what marks the choice.
    o.smallEntityTolerances =
        SmallEntityTolerances(Number(IDC_AO_SLIVER_WIDTH), Number(IDC_AO_EDGE_LENGTH), Number(IDC_AO_FACE_AREA),
                              m_boundingBoxChosen ? int(m_scaleFactor) : 0);
    o.featureDetection = FeatureDetectionOptions(Checked(IDC_AO_HOLES), Checked(IDC_AO_CHAMFERS), Checked(IDC_AO_BLENDS));
    o.featureTolerances =
        FeatureTolerances(Number(IDC_AO_HOLE_RADIUS), Number(IDC_AO_CHAMFER_WIDTH), Number(IDC_AO_BLEND_RADIUS));
}

void CAnalysisOptionsPage::ApplyEnableRules()
{
    Enable(IDC_AO_LEVEL, Checked(IDC_AO_ENTITY_CHECK));
    Enable(IDC_AO_HOLE_RADIUS, Checked(IDC_AO_HOLES));
    Enable(IDC_AO_CHAMFER_WIDTH, Checked(IDC_AO_CHAMFERS));
    Enable(IDC_AO_BLEND_RADIUS, Checked(IDC_AO_BLENDS));
    Enable(IDC_AO_FACE_AREA, Checked(IDC_AO_SMALL_FACES));
    Enable(IDC_AO_EDGE_LENGTH, Checked(IDC_AO_SMALL_EDGES));
    // The two edits follow the radio buttons alone, so exactly one of them is enabled whether or
    // not "Sliver Faces" is checked.
    const bool box = Checked(IDC_AO_BOX_RADIO);
    Enable(IDC_AO_SCALE_FACTOR, box);
    Enable(IDC_AO_SLIVER_WIDTH, !box);
}

BOOL CAnalysisOptionsPage::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_AO_BOX_RADIO:
    case IDC_AO_WIDTH_RADIO:
        // The two radios are one group.
        SetChecked(id == UINT(IDC_AO_BOX_RADIO) ? IDC_AO_WIDTH_RADIO : IDC_AO_BOX_RADIO, !Checked(int(id)));
        // The rules come after the other radio button has been set, since they look at the
        // bounding box button, which may be the one just changed.
        ApplyEnableRules();
        return TRUE;
    case IDC_AO_ENTITY_CHECK:
    case IDC_AO_HOLES:
    case IDC_AO_CHAMFERS:
    case IDC_AO_BLENDS:
    case IDC_AO_SMALL_EDGES:
    case IDC_AO_SMALL_FACES:
    case IDC_AO_SLIVER_FACES:
        ApplyEnableRules();
        return TRUE;
    default:
        break;
    }
    return CPropertyPage::OnCommand(id, code);
}

// Returns true when the options are refused, with the reason in message, and false when they are
// accepted. Only the first failing test is reported, and a size is tested only while its detection
// is on. The tests are written as !(x > 0) rather than x <= 0, so that a NaN, which wcstod can
// read from a text, is refused too. A scale factor of 0 has two meanings, and boundingBoxChosen
// tells them apart: a missing factor, or the sliver width in use, whose own size is then tested.
bool CAnalyzeOptionDlg::Validate(const AnalysisOptions& o, bool boundingBoxChosen, AString& message)
{
    const FeatureTolerances& f = o.featureTolerances;
    const SmallEntityTolerances& s = o.smallEntityTolerances;
    if (o.featureDetection.holes && !(f.holeRadiusTol > 0))
        message = L"Feature Detection Options: Maximum Hole Radius must be greater than 0.";
    else if (o.featureDetection.chamfers && !(f.chamferWidthTol > 0))
        message = L"Feature Detection Options: Maximum Chamfer Width must be greater than 0.";
    else if (o.featureDetection.blends && !(f.blendRadiusTol > 0))
        message = L"Feature Detection Options: Maximum Blend Radius must be greater than 0.";
    else if (o.smallEntityDetection.smallEdges && !(s.smallEdgeTol > 0))
        message = L"Small Entities Options: Small Edge Length tolerance must be greater than 0.";
    else if (o.smallEntityDetection.smallFaces && !(s.smallFaceAreaTol > 0))
        message = L"Small Entities Options: Small Face Area tolerance must be greater than 0.";
    else if (o.smallEntityDetection.sliverFaces && s.boundingBoxScaleFactor == 0 && boundingBoxChosen)
        message = L"Sliver Face Option: Bounding Box Scale factor must be greater than 0.";
    else if (o.smallEntityDetection.sliverFaces && s.boundingBoxScaleFactor == 0 && !(s.sliverFaceTol > 0))
        message = L"Sliver Face Option: Sliver Edge Width tolerance must be greater than 0.";
    else
        return false;
    return true;
}

// ---- the dialog -------------------------------------------------------------

CAnalyzeOptionDlg::CAnalyzeOptionDlg(CSolidraManager* hub, CWnd* parent)
    : CDialog(IDD_ANALYZE_OPTIONS, parent), m_hub(hub), m_optionsPage(hub), m_propertiesPage(hub),
      m_sheet(L"", nullptr, 0)
{
    // The dialog starts with the page's defaults, so its options are defined even if OK is never
    // pressed.
    m_analysisOptions = m_optionsPage.m_analysisOptions;
    m_sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    // The sheet gets pointers to pages that are members of this dialog, so they have to outlive
    // the sheet's window.
    m_sheet.AddPage(&m_optionsPage);
    m_sheet.AddPage(&m_propertiesPage);
}

CAnalyzeOptionDlg::~CAnalyzeOptionDlg()
{
    // The body of the destructor runs while the pages still exist, so the sheet's window goes
    // before the pages it points to.
    m_sheet.DestroyWindow();
}

BOOL CAnalyzeOptionDlg::DestroyWindow()
{
    // The placement is taken from the window, so it must be saved while the window still exists.
    // OnInitDialog restores it under the same name.
    SaveDialogPlacement(*this, kAnalyzeOptionsPlacement);
    // The sheet goes before the window it lies in.
    m_sheet.DestroyWindow();
    return CDialog::DestroyWindow();
}

BOOL CAnalyzeOptionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    RestoreDialogPlacement(*this, kAnalyzeOptionsPlacement);
    std::vector<IPart*> parts;
    if (m_hub && m_hub->GetDataManager())
        m_hub->GetDataManager()->GetSelectedParts(parts, false);
    // A missing hub or data manager ends up here as well, since the list then stays empty. The
    // sheet is not created in that case.
    if (parts.empty()) {
        if (IMessageManager* messages = GetDesktopMessageManager())
            messages->AddMessage(TarvexMessage(kMessageWarning, kNoSelectedBodyCatalog, kNoSelectedBodyMessage, 0));
        EndDialog(IDCANCEL);
        return TRUE;
    }
    CGUIInputManager* inputs = m_hub ? m_hub->GetGUIInputManager() : nullptr;
    if (inputs && inputs->HasLastInput(CGUIInputManager::kAnalysisInput)) {
        // The page has no window yet, so SetOptions only stores the remembered options and the
        // page shows them once the sheet creates it. Without remembered input the page keeps its
        // constructor's defaults.
        AnalysisOptions remembered;
        inputs->GetLastAnalysisInput(remembered);
        m_optionsPage.SetOptions(remembered);
    }
    // The active page is set before the sheet is created, so the sheet opens on the options.
    m_sheet.SetActivePage(0);
    analysiscontrols::CreateSheetAboveButtons(*this, m_sheet);
    return TRUE;
}

void CAnalyzeOptionDlg::OnOK()
{
    m_optionsPage.ReadOptions();
    m_analysisOptions = m_optionsPage.m_analysisOptions;
    AString message;
    // True means refused: the reason is shown and the dialog stays open with the user's entries
    // still in the controls.
    if (Validate(m_analysisOptions, m_optionsPage.IsBoundingBoxChosen(), message)) {
        DesktopMessageQueue::ShowText(message);
        return;
    }
    // Only accepted options are remembered: a refused OK followed by Cancel
    // leaves the design's last input and the parts' feature sizes as they were.
    if (m_hub) {
        analysiscontrols::RecordFeatureTolerancesOfSelection(m_hub, m_analysisOptions.featureTolerances);
        if (CGUIInputManager* inputs = m_hub->GetGUIInputManager())
            inputs->SetLastAnalysisInput(m_analysisOptions);
    }
    EndDialog(IDOK);
}

/*
 * Runs the dialog that collects settings for geometry healing and feature removal on property
 * pages. Each options page keeps its settings in members and copies them both ways: SetOptions
 * stores them and the show method writes them to the controls, while ReadControls brings the
 * controls back. The dialog hands the pages their units and the last healing input before it
 * creates the sheet. On OK it gathers both pages into one options record, validates them and
 * stores the record as the new last input. In these settings -1 stands for a Default tolerance or
 * for a limit that is switched off.
 */
#include "solidra/HealingToleranceDlg.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "geometrycore/GeometryManager.h"
#include "halvane/Units.h"
#include "solidra/AnalysisControls.h"
#include "solidra/AnalysisDialogIDs.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogUtility.h"
#include "solidra/GUIInputManager.h"
#include "solidra/SheetDialogIDs.h"
#include "solidra/SolidraManager.h"
#include "winsys/Window.h"

namespace {
const std::vector<int> kHealModeRadios = {IDC_HO_AUTO, IDC_HO_MANUAL, IDC_HO_NONE};
const std::vector<int> kSimplifyRadios = {IDC_HO_CURVES, IDC_HO_SURFACES, IDC_HO_BOTH};
const std::vector<int> kSliverRadios = {IDC_FR_BOX_RADIO, IDC_FR_WIDTH_RADIO};
const wchar_t* const kDefaultTolerance = L"Default";

// Compares without regard to case, so "DEFAULT" and "default" both pass, while a shorter, longer
// or padded text already fails on its length. The length test also lets the loop index both
// strings with the same i.
bool IsDefaultToleranceText(const std::wstring& text)
{
    if (text.size() != std::wcslen(kDefaultTolerance))
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (std::towlower(text[i]) != std::towlower(kDefaultTolerance[i]))
            return false;
    return true;
}

// Turns a stored tolerance into edit text: -1 becomes the word Default, 0.0025 becomes 0.002500.
// The exact comparison works because ReadControls stores -1 as a literal and does not calculate
// it.
AString HealToleranceText(double value)
{
    return value == -1 ? AString(kDefaultTolerance) : AString::Format(L"%f", value);
}

// The number of an edit of the page; 0 for a text that is none.
double HealingNumberOf(CDialog& page, int id)
{
    // A failed parse gives 0, which the tests for greater than 0 in the Validate methods then
    // reject. An empty or misspelt edit is thus reported without a check of its own.
    double value = 0;
    return analysiscontrols::ParseNumber(analysiscontrols::TextOf(page, id), value) ? value : 0;
}
} // namespace

// ---- "Healing Options" ------------------------------------------------------

CHealingOptionsPage::CHealingOptionsPage() : CPropertyPage(IDD_HEALING_OPTIONS_PAGE) {}

BOOL CHealingOptionsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int label : {19416, 19417, 19418, 19419})
        analysiscontrols::SetText(*this, label, m_unit);
    dialogcontrols::CheckRadio(*this, kSimplifyRadios, IDC_HO_BOTH);
    ShowOptions();
    return TRUE;
}

// Can be called before or after the page has a window. Without one only the members change, and
// OnInitDialog brings them to the controls later.
void CHealingOptionsPage::SetOptions(const HealingOptions& options, const HealingTolerances& tolerances)
{
    m_options = options;
    m_tolerances = tolerances;
    if (GetSafeHwnd())
        ShowOptions();
}

void CHealingOptionsPage::ShowOptions()
{
    // Works on a copy, because the ticks forced below are for display only and must not turn a
    // stored choice of no healing into one with all three steps.
    HealingOptions o = m_options;
    const HealingTolerances& t = m_tolerances;
    // None is not stored as such but derived from all three steps being off. With autoHeal false
    // and the three false the None radio is checked; with just simplifyGeom true it is Manual.
    // autoHeal wins over both. The test has to come before the flags are raised below.
    const bool none = !o.tolerantStitch && !o.simplifyGeom && !o.tightenGaps;
    dialogcontrols::CheckRadio(*this, kHealModeRadios, o.autoHeal ? IDC_HO_AUTO : (none ? IDC_HO_NONE : IDC_HO_MANUAL));
    // Switching to manual then offers all three.
    if (none)
        o.tolerantStitch = o.simplifyGeom = o.tightenGaps = true;
    analysiscontrols::SetChecked(*this, IDC_HO_STITCH, o.tolerantStitch);
    analysiscontrols::SetChecked(*this, IDC_HO_SIMPLIFY, o.simplifyGeom);
    analysiscontrols::SetChecked(*this, IDC_HO_TIGHTEN, o.tightenGaps);
    analysiscontrols::SetChecked(*this, IDC_HO_STOP, t.stopAfterFirstStitchError);
    const std::pair<int, AString> texts[] = {{IDC_HO_STITCH_TOL, AString::Format(L"%g", t.maxStitchTol)},
                                             {IDC_HO_SIMPLIFY_TOL, HealToleranceText(t.geomSimplificationTol)},
                                             {IDC_HO_MAX_RADIUS, HealToleranceText(t.maximumGeneratedRadius)},
                                             {IDC_HO_TIGHTEN_WIDTH, AString::Format(L"%g", t.tightenGapsWidth)}};
    for (const auto& [id, text] : texts)
        analysiscontrols::SetText(*this, id, text);
    // simplifyType is 0 for curves, 1 for surfaces and 2 for both; a value other than 1 or 2 shows
    // as curves. ReadControls uses the same coding.
    dialogcontrols::CheckRadio(*this, kSimplifyRadios,
                               t.simplifyType == 2 ? IDC_HO_BOTH : (t.simplifyType == 1 ? IDC_HO_SURFACES : IDC_HO_CURVES));
    ApplyEnableRules();
}

// Works out the enabled states from the current radios and boxes and keeps no state of its own, so
// it can run after any change. Leaving Manual disables the controls but does not touch their ticks
// or texts, which are usable again on return.
void CHealingOptionsPage::ApplyEnableRules()
{
    const bool manual = analysiscontrols::IsChecked(*this, IDC_HO_MANUAL);
    for (int id : {IDC_HO_STITCH, IDC_HO_SIMPLIFY, IDC_HO_TIGHTEN, IDC_HO_CURVES, IDC_HO_SURFACES, IDC_HO_BOTH})
        analysiscontrols::Enable(*this, id, manual);
    // Each row names a control and the box it depends on. The stitch tolerance, for instance, is
    // open only in Manual with the stitch box ticked; in Auto it is closed even if the box is
    // ticked.
    const std::pair<int, int> follows[] = {{IDC_HO_STITCH_TOL, IDC_HO_STITCH},
                                           {IDC_HO_STOP, IDC_HO_STITCH},
                                           {IDC_HO_SIMPLIFY_TOL, IDC_HO_SIMPLIFY},
                                           {IDC_HO_MAX_RADIUS, IDC_HO_SIMPLIFY},
                                           {IDC_HO_TIGHTEN_WIDTH, IDC_HO_TIGHTEN}};
    for (const auto& [id, box] : follows)
        analysiscontrols::Enable(*this, id, manual && analysiscontrols::IsChecked(*this, box));
}

void CHealingOptionsPage::ReadControls()
{
    // A page without a window has no controls to read, so the options last set remain the answer
    // of GetOptions.
    if (!GetSafeHwnd())
        return;
    HealingOptions& o = m_options;
    HealingTolerances& t = m_tolerances;
    // With None the boxes can still carry the ticks that ShowOptions put there, so the radio has
    // to override them. Three ticked boxes and None give false for all three steps, which
    // ShowOptions recognises as None again.
    const bool none = analysiscontrols::IsChecked(*this, IDC_HO_NONE);
    o.autoHeal = analysiscontrols::IsChecked(*this, IDC_HO_AUTO);
    o.tolerantStitch = !none && analysiscontrols::IsChecked(*this, IDC_HO_STITCH);
    o.simplifyGeom = !none && analysiscontrols::IsChecked(*this, IDC_HO_SIMPLIFY);
    o.tightenGaps = !none && analysiscontrols::IsChecked(*this, IDC_HO_TIGHTEN);
    double value = 0;
    // Text that is no number is stored as -1, be it Default or a typing error. The two can't be
    // told apart afterwards, so Validate looks at the text itself.
    t.geomSimplificationTol = analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, IDC_HO_SIMPLIFY_TOL), value) ? value : -1;
    t.maximumGeneratedRadius = analysiscontrols::ParseNumber(analysiscontrols::TextOf(*this, IDC_HO_MAX_RADIUS), value) ? value : -1;
    t.maxStitchTol = HealingNumberOf(*this, IDC_HO_STITCH_TOL);
    t.stopAfterFirstStitchError = analysiscontrols::IsChecked(*this, IDC_HO_STOP);
    t.tightenGapsWidth = HealingNumberOf(*this, IDC_HO_TIGHTEN_WIDTH);
    t.simplifyType = analysiscontrols::IsChecked(*this, IDC_HO_BOTH) ? 2 : (analysiscontrols::IsChecked(*this, IDC_HO_SURFACES) ? 1 : 0);
}

void CHealingOptionsPage::GetOptions(HealingOptions& options, HealingTolerances& tolerances)
{
    ReadControls();
    options = m_options;
    tolerances = m_tolerances;
}

bool CHealingOptionsPage::Validate(AString& message)
{
    // The rules below use m_tolerances, so the controls have to be read before anything is
    // compared.
    ReadControls();
    if (!GetSafeHwnd())
        return true;
    double value = 0;
    const bool stitch = analysiscontrols::IsChecked(*this, IDC_HO_STITCH), simplify = analysiscontrols::IsChecked(*this, IDC_HO_SIMPLIFY),
               tighten = analysiscontrols::IsChecked(*this, IDC_HO_TIGHTEN);
    const std::wstring simplifyText = analysiscontrols::TextOf(*this, IDC_HO_SIMPLIFY_TOL);
    const std::wstring radiusText = analysiscontrols::TextOf(*this, IDC_HO_MAX_RADIUS);
    // The first failing branch sets the message, so their order decides which problem the user
    // sees first. Writing !(x > 0) makes a NaN fail as well as 0 and negative numbers. An empty
    // stitch or gap edit was read as 0 and is caught by the same test, but only when its box is
    // ticked.
    if (analysiscontrols::IsChecked(*this, IDC_HO_MANUAL) && !stitch && !simplify && !tighten)
        message = L"Healing Options: Choose atleast one of Tolerant Stitching, Geometry Simplification or Tighten "
                  L"Gaps for Manual Healing.";
    else if (stitch && !(m_tolerances.maxStitchTol > 0))
        message = L"Healing Options: Stitch Tolerance must be greater than 0.";
    else if (!analysiscontrols::ParseNumber(simplifyText, value) && !IsDefaultToleranceText(simplifyText))
        message = L"Healing Options: Geometry Simplification Tolerance must be greater than 0 or Default.";
    else if (!analysiscontrols::ParseNumber(radiusText, value) && !IsDefaultToleranceText(radiusText))
        message = L"Healing Options: Geometry Maximum Generated Radius must be greater than 0 or Default.";
    else if (tighten && !(m_tolerances.tightenGapsWidth > 0))
        message = L"Healing Options: Tighten Gap Tolerance must be greater than 0.";
    else
        return true;
    return false;
}

BOOL CHealingOptionsPage::OnCommand(UINT id, int code)
{
    // The chain stops at the first match, so a click on a mode radio is not offered to the
    // simplify group as well. The three boxes need nothing but the new enabled states.
    if (dialogcontrols::FollowRadioClick(*this, kHealModeRadios, int(id)) ||
        dialogcontrols::FollowRadioClick(*this, kSimplifyRadios, int(id)) || id == UINT(IDC_HO_STITCH) ||
        id == UINT(IDC_HO_SIMPLIFY) || id == UINT(IDC_HO_TIGHTEN)) {
        ApplyEnableRules();
        return TRUE;
    }
    return CPropertyPage::OnCommand(id, code);
}

// ---- "Feature Removal Options" ----------------------------------------------

namespace {
// The removal check boxes with their edits.
const std::pair<int, int> kRemovalRows[] = {{IDC_FR_HOLES, IDC_FR_HOLE_RADIUS},       {IDC_FR_CHAMFERS, IDC_FR_CHAMFER_WIDTH},
                                            {IDC_FR_BLENDS, IDC_FR_BLEND_RADIUS},     {IDC_FR_SMALL_EDGES, IDC_FR_EDGE_LENGTH},
                                            {IDC_FR_SMALL_FACES, IDC_FR_FACE_AREA},   {IDC_FR_AREA_CHANGE, IDC_FR_AREA_PERCENT},
                                            {IDC_FR_VOLUME_CHANGE, IDC_FR_VOLUME_PERCENT}};
} // namespace

CFeatureRemovalOptionsPage::CFeatureRemovalOptionsPage() : CPropertyPage(IDD_FEATURE_REMOVAL_PAGE) {}

// Only stores the texts; OnInitDialog copies them to the labels. A call after the window exists
// changes nothing on screen.
void CFeatureRemovalOptionsPage::SetUnitTexts(const AString& length, const AString& area)
{
    m_length = length;
    m_area = area;
}

BOOL CFeatureRemovalOptionsPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int label : {IDC_FR_WIDTH_UNIT, IDC_FR_EDGE_UNIT, IDC_FR_HOLE_UNIT, IDC_FR_CHAMFER_UNIT, IDC_FR_BLEND_UNIT})
        analysiscontrols::SetText(*this, label, m_length);
    analysiscontrols::SetText(*this, IDC_FR_AREA_UNIT, m_area);
    // The page always starts with the bounding-box radio.
    m_boxRadio = true;
    ShowValues();
    return TRUE;
}

// An area or volume change of -1 means that the limit is off. The percentages have members of
// their own, so an off value does not overwrite the number in the edit: with surfaceAreaChange -1
// the box is unticked and the earlier percentage stays, with 5 the box is ticked and the edit
// shows 5.
void CFeatureRemovalOptionsPage::SetOptions(const Values& values)
{
    m_values = values;
    m_boxRadio = values.smallTolerances.boundingBoxScaleFactor > 0;
    if (m_boxRadio)
        m_scaleFactor = values.smallTolerances.boundingBoxScaleFactor;
    if (values.surfaceAreaChange != -1)
        m_surfaceAreaPercent = values.surfaceAreaChange;
    if (values.volumeChange != -1)
        m_volumePercent = values.volumeChange;
    if (GetSafeHwnd())
        ShowValues();
}

void CFeatureRemovalOptionsPage::ShowValues()
{
    const Values& v = m_values;
    const std::pair<int, bool> boxes[] = {{IDC_FR_HOLES, v.features.removeHoles},
                                          {IDC_FR_CHAMFERS, v.features.removeChamfers},
                                          {IDC_FR_BLENDS, v.features.removeBlends},
                                          {IDC_FR_SMALL_EDGES, v.small.smallEdges},
                                          {IDC_FR_SMALL_FACES, v.small.smallFaces},
                                          {IDC_FR_SLIVER_FACES, v.small.sliverFaces},
                                          {IDC_FR_AREA_CHANGE, v.surfaceAreaChange != -1},
                                          {IDC_FR_VOLUME_CHANGE, v.volumeChange != -1}};
    for (const auto& [id, on] : boxes)
        analysiscontrols::SetChecked(*this, id, on);
    const std::pair<int, double> numbers[] = {{IDC_FR_HOLE_RADIUS, v.featureTolerances.holeRadiusTol},
                                              {IDC_FR_CHAMFER_WIDTH, v.featureTolerances.chamferWidthTol},
                                              {IDC_FR_BLEND_RADIUS, v.featureTolerances.blendRadiusTol},
                                              {IDC_FR_EDGE_LENGTH, v.smallTolerances.smallEdgeTol},
                                              {IDC_FR_FACE_AREA, v.smallTolerances.smallFaceAreaTol},
                                              {IDC_FR_SLIVER_WIDTH, v.smallTolerances.sliverFaceTol},
                                              {IDC_FR_SCALE_FACTOR, m_scaleFactor},
                                              {IDC_FR_AREA_PERCENT, m_surfaceAreaPercent},
                                              {IDC_FR_VOLUME_PERCENT, m_volumePercent}};
    for (const auto& [id, value] : numbers)
        analysiscontrols::SetText(*this, id, AString::Format(L"%g", value));
    dialogcontrols::CheckRadio(*this, kSliverRadios, m_boxRadio ? IDC_FR_BOX_RADIO : IDC_FR_WIDTH_RADIO);
    ApplyEnableRules();
}

void CFeatureRemovalOptionsPage::ApplyEnableRules()
{
    for (const auto& [box, edit] : kRemovalRows)
        analysiscontrols::Enable(*this, edit, analysiscontrols::IsChecked(*this, box));
    // The sliver box opens both radios, and the checked radio decides which of the two edits
    // opens. With the box ticked and the width radio chosen, the width edit is open and the scale
    // factor closed; with the box unticked all four controls are closed.
    const bool sliver = analysiscontrols::IsChecked(*this, IDC_FR_SLIVER_FACES);
    const bool box = analysiscontrols::IsChecked(*this, IDC_FR_BOX_RADIO);
    for (int radio : kSliverRadios)
        analysiscontrols::Enable(*this, radio, sliver);
    analysiscontrols::Enable(*this, IDC_FR_SCALE_FACTOR, sliver && box);
    analysiscontrols::Enable(*this, IDC_FR_SLIVER_WIDTH, sliver && !box);
}

// The edits are read even when their box is unticked, so a switched-off row keeps its number. The
// flags alone say whether that number counts.
void CFeatureRemovalOptionsPage::ReadControls()
{
    if (!GetSafeHwnd())
        return;
    Values& v = m_values;
    v.small.sliverFaces = analysiscontrols::IsChecked(*this, IDC_FR_SLIVER_FACES);
    v.small.smallEdges = analysiscontrols::IsChecked(*this, IDC_FR_SMALL_EDGES);
    v.small.smallFaces = analysiscontrols::IsChecked(*this, IDC_FR_SMALL_FACES);
    v.features.removeHoles = analysiscontrols::IsChecked(*this, IDC_FR_HOLES);
    v.features.removeChamfers = analysiscontrols::IsChecked(*this, IDC_FR_CHAMFERS);
    v.features.removeBlends = analysiscontrols::IsChecked(*this, IDC_FR_BLENDS);
    v.featureTolerances.holeRadiusTol = HealingNumberOf(*this, IDC_FR_HOLE_RADIUS);
    v.featureTolerances.chamferWidthTol = HealingNumberOf(*this, IDC_FR_CHAMFER_WIDTH);
    v.featureTolerances.blendRadiusTol = HealingNumberOf(*this, IDC_FR_BLEND_RADIUS);
    v.smallTolerances.smallEdgeTol = HealingNumberOf(*this, IDC_FR_EDGE_LENGTH);
    v.smallTolerances.smallFaceAreaTol = HealingNumberOf(*this, IDC_FR_FACE_AREA);
    v.smallTolerances.sliverFaceTol = HealingNumberOf(*this, IDC_FR_SLIVER_WIDTH);
    m_boxRadio = analysiscontrols::IsChecked(*this, IDC_FR_BOX_RADIO);
    m_scaleFactor = HealingNumberOf(*this, IDC_FR_SCALE_FACTOR);
    m_surfaceAreaPercent = HealingNumberOf(*this, IDC_FR_AREA_PERCENT);
    m_volumePercent = HealingNumberOf(*this, IDC_FR_VOLUME_PERCENT);
    // Box and percentage are folded into one value here: ticked with 10 gives 10, unticked gives
    // -1. m_surfaceAreaPercent holds the 10 either way.
    v.surfaceAreaChange = analysiscontrols::IsChecked(*this, IDC_FR_AREA_CHANGE) ? m_surfaceAreaPercent : -1;
    v.volumeChange = analysiscontrols::IsChecked(*this, IDC_FR_VOLUME_CHANGE) ? m_volumePercent : -1;
}

CFeatureRemovalOptionsPage::Values CFeatureRemovalOptionsPage::GetOptions()
{
    ReadControls();
    Values v = m_values;
    // A scale factor counts only with its radio, as a whole number.
    const double truncated = std::trunc(m_scaleFactor);
    // The range test comes before the cast, because converting a double that does not fit an int
    // is undefined. 2.9 gives 2; 0.5 and -3 give 0, and so do 2147483647 and larger numbers. With
    // the width radio the result is 0 whatever the edit says.
    v.smallTolerances.boundingBoxScaleFactor =
        m_boxRadio && truncated > 0 && truncated < 2147483647.0 ? int(truncated) : 0;
    return v;
}

bool CFeatureRemovalOptionsPage::Validate(AString& message)
{
    // Starting from GetOptions means that the truncated scale factor is tested: 0.5 under the
    // bounding-box radio has become 0 and is refused. When m_boxRadio is false the factor is 0 as
    // well, and the sliver width is tested in its place. Numbers of unticked rows are not looked
    // at.
    const Values v = GetOptions();
    if (v.features.removeHoles && !(v.featureTolerances.holeRadiusTol > 0))
        message = L"Feature Removal Options: Maximum Hole Radius must be greater than 0.";
    else if (v.features.removeChamfers && !(v.featureTolerances.chamferWidthTol > 0))
        message = L"Feature Removal Options: Maximum Chamfer Width must be greater than 0.";
    else if (v.features.removeBlends && !(v.featureTolerances.blendRadiusTol > 0))
        message = L"Feature Removal Options: Maximum Blend Radius must be greater than 0.";
    else if (v.small.smallEdges && !(v.smallTolerances.smallEdgeTol > 0))
        message = L"Feature Removal Options: Small Edge Length tolerance must be greater than 0.";
    else if (v.small.smallFaces && !(v.smallTolerances.smallFaceAreaTol > 0))
        message = L"Feature Removal Options: Small Face Area tolerance must be greater than 0.";
    else if (v.small.sliverFaces && v.smallTolerances.boundingBoxScaleFactor == 0 && m_boxRadio)
        message = L"Feature Removal Options: Sliver Face Bounding Box Scale factor must be greater than 0.";
    else if (v.small.sliverFaces && v.smallTolerances.boundingBoxScaleFactor == 0 && !(v.smallTolerances.sliverFaceTol > 0))
        message = L"Feature Removal Options: Sliver Edge Width tolerance must be greater than 0.";
    else if (v.surfaceAreaChange != -1 && !(v.surfaceAreaChange > 0))
        message = L"Feature Removal Options: Allowable surface area change must be greater than 0.";
    else if (v.volumeChange != -1 && !(v.volumeChange > 0))
        message = L"Feature Removal Options: Allowable volume change must be greater than 0.";
    else
        return true;
    return false;
}

BOOL CFeatureRemovalOptionsPage::OnCommand(UINT id, int code)
{
    // Only the first id of a row, the box, is matched. Changes in the edits go to the base class,
    // because they do not affect what is enabled.
    const bool removal = std::any_of(std::begin(kRemovalRows), std::end(kRemovalRows),
                                     [id](const std::pair<int, int>& row) { return UINT(row.first) == id; });
    if (removal || id == UINT(IDC_FR_SLIVER_FACES) || dialogcontrols::FollowRadioClick(*this, kSliverRadios, int(id))) {
        ApplyEnableRules();
        return TRUE;
    }
    return CPropertyPage::OnCommand(id, code);
}

// ---- the dialog -------------------------------------------------------------

CHealingToleranceDlg::CHealingToleranceDlg(CSolidraManager* hub, const std::vector<int>& partIDs, CWnd* parent)
    : CDialog(IDD_HEALING_OPTIONS, parent), m_hub(hub), m_partIDs(partIDs), m_propertiesPage(hub), m_sheet(L"", nullptr, 0)
{
    // OnInitDialog passes m_mendOptions to the pages only when a last healing input exists.
    // Otherwise the pages start from their own members, and OnOK replaces these four settings with
    // what the pages hold.
    m_mendOptions.healingOptions = HealingOptions(true, true, true, true);
    m_mendOptions.healingTolerances = HealingTolerances(false, 0.001, true, -1, -1, 2, 1e-6);
    m_mendOptions.smallEntityRemoval = SmallEntityRemovalOptions(false, false, false);
    m_mendOptions.featureRemoval = FeatureRemovalOptions(false, false, false);
    // Clearing PSH_HASHELP keeps the property sheet from showing a Help button.
    m_sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    // The sheet gets pointers to members of this dialog, so the pages have to live as long as the
    // sheet uses them. OnInitDialog activates index 0 and so relies on the healing page being
    // added first.
    m_sheet.AddPage(&m_healingPage);
    m_sheet.AddPage(&m_featurePage);
    // The properties are shown for the parts to heal; opened without any,
    // the dialog has no properties to show.
    if (!m_partIDs.empty())
        m_sheet.AddPage(&m_propertiesPage);
}

CHealingToleranceDlg::~CHealingToleranceDlg()
{
    // Covers a dialog that goes away without DestroyWindow having been called. The page members
    // still exist while this body runs, as the language destroys them only afterwards.
    m_sheet.DestroyWindow();
}

BOOL CHealingToleranceDlg::DestroyWindow()
{
    // The sheet goes before the window it lies in.
    m_sheet.DestroyWindow();
    return CDialog::DestroyWindow();
}

BOOL CHealingToleranceDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    AString length;
    if (CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr)
        length = Units::GetUnitString(geometry->GetModelUnits());
    // Units and options are set before CreateSheetAboveButtons, because the pages copy their
    // members to the controls in their own OnInitDialog.
    m_healingPage.SetUnitText(length);
    m_featurePage.SetUnitTexts(length, length + L"^2");
    CGUIInputManager* inputs = m_hub ? m_hub->GetGUIInputManager() : nullptr;
    if (inputs && inputs->HasLastInput(CGUIInputManager::kHealingInput)) {
        inputs->GetLastHealingInput(m_mendOptions);
        m_healingPage.SetOptions(m_mendOptions.healingOptions, m_mendOptions.healingTolerances);
        CFeatureRemovalOptionsPage::Values values;
        values.small = m_mendOptions.smallEntityRemoval;
        values.smallTolerances = m_mendOptions.smallEntityTolerances;
        values.features = m_mendOptions.featureRemoval;
        values.featureTolerances = m_mendOptions.featureTolerances;
        values.surfaceAreaChange = m_mendOptions.allowableSurfaceAreaChange;
        values.volumeChange = m_mendOptions.allowableVolumeChange;
        m_featurePage.SetOptions(values);
    }
    m_sheet.SetActivePage(0);
    analysiscontrols::CreateSheetAboveButtons(*this, m_sheet);
    return TRUE;
}

void CHealingToleranceDlg::OnOK()
{
    // The record is filled before the check, so after a refusal m_mendOptions holds the refused
    // entries. They are not recorded anywhere then, and the next OK fills the same fields again.
    m_healingPage.GetOptions(m_mendOptions.healingOptions, m_mendOptions.healingTolerances);
    const CFeatureRemovalOptionsPage::Values values = m_featurePage.GetOptions();
    m_mendOptions.SetFeatureRemovalOptions(values.features);
    m_mendOptions.featureTolerances = values.featureTolerances;
    m_mendOptions.smallEntityRemoval = values.small;
    m_mendOptions.smallEntityTolerances = values.smallTolerances;
    m_mendOptions.allowableSurfaceAreaChange = values.surfaceAreaChange;
    m_mendOptions.allowableVolumeChange = values.volumeChange;
    AString message;
    // The second page is not validated when the first has failed, so the message comes from one
    // page only. Returning without EndDialog leaves the dialog open for a correction.
    if (!m_healingPage.Validate(message) || !m_featurePage.Validate(message)) {
        DesktopMessageQueue::ShowText(message);
        return;
    }
    // The input counts as accepted from here on. What is stored now is offered at the next
    // opening, so the storing has to wait until both pages have passed.
    analysiscontrols::RecordFeatureTolerancesOfSelection(m_hub, m_mendOptions.featureTolerances);
    if (CGUIInputManager* inputs = m_hub ? m_hub->GetGUIInputManager() : nullptr)
        inputs->SetLastHealingInput(m_mendOptions);
    EndDialog(IDOK);
}

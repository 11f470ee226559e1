#include "solidra/ImportGeometryFileDlg.h"

#include <algorithm>

#include "geometrycore/GeometryManager.h"
#include "halvane/Files.h"
#include "solidra/DialogControls.h"
#include "solidra/DialogManager.h"
#include "solidra/DialogResourceIDs.h"
#include "solidra/SolidraManager.h"
#include "ventari/RegistryAccess.h"

namespace {

constexpr const wchar_t* kImportDlgCompany = L"Tarvex";
constexpr const wchar_t* kImportDlgKey = L"ImportGeometryFileDlg";

// The stitch tolerances of this run, last used first.
std::vector<double>& ImportStitchHistory()
{
    static std::vector<double> history;
    return history;
}

void RememberStitchTolerance(double tolerance)
{
    std::vector<double>& history = ImportStitchHistory();
    history.erase(std::remove(history.begin(), history.end(), tolerance), history.end());
    history.insert(history.begin(), tolerance);
}

AString FormatLength(double value) { return AString::Format(L"%.15g", value); }

bool OneOfPatterns(const AString& patterns, std::initializer_list<const wchar_t*> wanted)
{
    return std::any_of(wanted.begin(), wanted.end(), [&](const wchar_t* p) { return patterns.EqualsNoCase(p); });
}

// By the filter's patterns and by the file name.
bool IsHealablePattern(const AString& p)
{
    return OneOfPatterns(p, {L"*.brep;*.bbrep;*.brepz", L"*.step;*.stp", L"*.iges;*.igs"});
}
bool IsStitchablePattern(const AString& p) { return OneOfPatterns(p, {L"*.step;*.stp", L"*.iges;*.igs"}); }
bool IsFacetedPattern(const AString& p) { return OneOfPatterns(p, {L"*.stl"}); }
// The kernel's own bodies are imported as they are unless healing is asked for.
bool IsOwnBodyPattern(const AString& p) { return p.EqualsNoCase(L"*.brep;*.bbrep;*.brepz"); }

bool NameMatches(const AString& name, std::initializer_list<const wchar_t*> patterns)
{
    return std::any_of(patterns.begin(), patterns.end(), [&](const wchar_t* p) { return name.MatchNoCase(p); });
}
bool IsHealableName(const AString& n)
{
    return NameMatches(n, {L"*.brep", L"*.bbrep", L"*.brepz", L"*.step", L"*.stp", L"*.iges", L"*.igs"});
}
bool IsStitchableName(const AString& n) { return NameMatches(n, {L"*.step", L"*.stp", L"*.iges", L"*.igs"}); }
bool IsFacetedName(const AString& n) { return NameMatches(n, {L"*.stl"}); }
bool IsOwnBodyName(const AString& n) { return NameMatches(n, {L"*.brep", L"*.bbrep", L"*.brepz"}); }

// A length text: "Auto" (-1), "None" (0, when allowed) or a number; false for anything else.
bool ReadLengthText(const AString& text, bool noneAllowed, double& value)
{
    const AString t = text.Trimmed();
    if (t.EqualsNoCase(L"Auto")) {
        value = -1;
        return true;
    }
    if (noneAllowed && t.EqualsNoCase(L"None")) {
        value = 0;
        return true;
    }
    return t.ToDouble(value);
}

} // namespace

CImportGeometryFileDlg::CImportGeometryFileDlg(CSolidraManager* hub, std::vector<ImportFileFilter> filters,
                                               int allSupportedIndex)
    : CDialog(IDD_IMPORT_FILE), m_hub(hub), m_filters(std::move(filters)), m_allSupportedIndex(allSupportedIndex),
      m_filterIndex(allSupportedIndex)
{
    const CRegistryAccessHelper registry(kImportDlgCompany, GetModuleName() + L"\\" + kImportDlgKey);
    const int stored = registry.ReadInt(L"FileFilterIndex", allSupportedIndex);
    if (stored >= 1 && stored <= int(m_filters.size()))
        m_filterIndex = stored;
}

std::vector<ImportFileFilter> CImportGeometryFileDlg::BuildImportFilters(int& allSupportedIndex)
{
    struct Kind {
        const wchar_t* description;
        std::vector<int> types;
    };
    const Kind kinds[] = {
        {L"Kernel Body Files", {filetype::kNativeBody, filetype::kNativeBodyBinary, filetype::kNativeBodyArchive}},
        {L"STEP Files", {filetype::kStep, filetype::kStp}},
        {L"IGES Files", {filetype::kIges, filetype::kIgs}},
        {L"STL Files", {filetype::kStl}},
    };
    std::vector<ImportFileFilter> filters;
    AString all;
    for (const Kind& kind : kinds) {
        AString patterns;
        for (int type : kind.types)
            patterns += AString(patterns.empty() ? L"" : L";") + L"*" + GetFileExtension(type);
        all += AString(all.empty() ? L"" : L";") + patterns;
        filters.push_back({AString(kind.description) + L" (" + patterns + L")", patterns});
    }
    std::sort(filters.begin(), filters.end(),
              [](const ImportFileFilter& a, const ImportFileFilter& b) { return a.description < b.description; });
    filters.push_back({L"All Supported Files (" + all + L")", all});
    allSupportedIndex = int(filters.size());
    return filters;
}

const std::vector<double>& CImportGeometryFileDlg::GetStitchHistory() { return ImportStitchHistory(); }

void CImportGeometryFileDlg::ResetStitchHistoryForTest() { ImportStitchHistory().clear(); }

BOOL CImportGeometryFileDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"Import File");
    if (CWnd* types = GetDlgItem(IDC_IMPORT_FILE_TYPE)) {
        types->GetSafeHwnd()->ClearItems();
        for (const ImportFileFilter& filter : m_filters)
            types->GetSafeHwnd()->AddItem(filter.description);
    }
    CGeometryManager* geometry = m_hub ? m_hub->GetGeometryManager() : nullptr;
    dialogcontrols::SetControlText(*this, IDC_IMPORT_STITCH_UNIT,
                                   geometry ? Units::GetUnitString(geometry->GetModelUnits()) : AString(L"Model Unit"));
    ImportHealSettings settings(true, true, m_filterIndex);
    LoadSettings(settings);
    ShowSettings(settings);
    UpdateForFilter();
    return TRUE;
}

void CImportGeometryFileDlg::LoadSettings(ImportHealSettings& settings)
{
    RestoreDialogPlacement(*this, kImportDlgKey, true);
    const CRegistryAccessHelper registry(kImportDlgCompany, GetModuleName() + L"\\" + kImportDlgKey);
    // First use: the defaults stand.
    for (const wchar_t* name : {L"HealingActiveUseDefaultMode", L"IsAutoHealing", L"CheckModel", L"FileFilterIndex",
                                L"ModelResolutionLength", L"StitchTolerance", L"ImportFreeSurfaces"})
        if (!registry.HasValue(name))
            return;
    m_healDefault = registry.ReadInt(L"HealingActiveUseDefaultMode", 1) != 0;
    if (!m_healDefault) {
        if (!registry.HasValue(L"IsHealingActive"))
            return;
        settings.isHealingActive = registry.ReadInt(L"IsHealingActive", 1) != 0;
    }
    settings.isAutoHealing = registry.ReadInt(L"IsAutoHealing", 1) != 0;
    settings.checkModel = registry.ReadInt(L"CheckModel", 1) != 0;
    const int index = registry.ReadInt(L"FileFilterIndex", settings.fileFilterIndex);
    if (index >= 1 && index <= int(m_filters.size()))
        settings.fileFilterIndex = index;
    settings.importFreeSurfaces = registry.ReadInt(L"ImportFreeSurfaces", 0) != 0;
    double length = 0;
    if (registry.ReadString(L"ModelResolutionLength", L"").ToDouble(length))
        settings.modelResolutionLength = length;
    if (registry.ReadString(L"StitchTolerance", L"").ToDouble(length))
        settings.stitchTolerance = length;
}

void CImportGeometryFileDlg::ShowSettings(const ImportHealSettings& settings)
{
    dialogcontrols::SetChecked(*this, IDC_IMPORT_HEAL, settings.isHealingActive);
    m_filterIndex = settings.fileFilterIndex;
    if (CWnd* types = GetDlgItem(IDC_IMPORT_FILE_TYPE))
        types->GetSafeHwnd()->SetSelection(m_filterIndex - 1);
    dialogcontrols::CheckRadio(*this, {IDC_IMPORT_HEAL_AUTO, IDC_IMPORT_HEAL_MANUAL},
               settings.isAutoHealing ? IDC_IMPORT_HEAL_AUTO : IDC_IMPORT_HEAL_MANUAL);
    dialogcontrols::SetChecked(*this, IDC_IMPORT_CHECK_MODEL, settings.checkModel);
    dialogcontrols::SetChecked(*this, IDC_IMPORT_FREE_SURFACES, settings.importFreeSurfaces);
    if (CWnd* resolution = GetDlgItem(IDC_IMPORT_RESOLUTION)) {
        winsys::Window* list = resolution->GetSafeHwnd();
        list->ClearItems();
        list->AddItem(L"Auto");
        list->AddItem(L"None");
        if (settings.modelResolutionLength == 0 || settings.modelResolutionLength == -1)
            list->SetSelection(settings.modelResolutionLength == 0 ? 1 : 0);
        else
            list->SetText(FormatLength(settings.modelResolutionLength));
    }
    if (CWnd* stitch = GetDlgItem(IDC_IMPORT_STITCH)) {
        if (settings.stitchTolerance != -1)
            RememberStitchTolerance(settings.stitchTolerance);
        winsys::Window* list = stitch->GetSafeHwnd();
        list->ClearItems();
        list->AddItem(L"Auto");
        for (double tolerance : ImportStitchHistory())
            list->AddItem(FormatLength(tolerance));
        list->SetSelection(settings.stitchTolerance == -1 ? 0 : list->FindItem(FormatLength(settings.stitchTolerance)));
    }
}

int CImportGeometryFileDlg::SelectedFilter()
{
    CWnd* types = GetDlgItem(IDC_IMPORT_FILE_TYPE);
    const int chosen = types ? types->GetSafeHwnd()->GetSelection() : -1;
    return chosen >= 0 ? chosen + 1 : m_filterIndex;
}

AString CImportGeometryFileDlg::SelectedPatterns()
{
    const int index = SelectedFilter();
    return index >= 1 && index <= int(m_filters.size()) ? m_filters[size_t(index - 1)].patterns : AString();
}

void CImportGeometryFileDlg::ShowHealGroup(bool on)
{
    const bool healing = dialogcontrols::IsChecked(*this, IDC_IMPORT_HEAL);
    dialogcontrols::ShowControl(*this, IDC_IMPORT_HEAL, on);
    dialogcontrols::EnableControl(*this, IDC_IMPORT_HEAL, on);
    for (int radio : {IDC_IMPORT_HEAL_AUTO, IDC_IMPORT_HEAL_MANUAL}) {
        dialogcontrols::EnableControl(*this, radio, on);
        dialogcontrols::ShowControl(*this, radio, on && healing);
    }
    dialogcontrols::ShowControl(*this, IDC_IMPORT_CHECK_MODEL, on);
    dialogcontrols::EnableControl(*this, IDC_IMPORT_CHECK_MODEL, on && !healing);
}

void CImportGeometryFileDlg::ShowStitchGroup(bool on)
{
    for (int id : {IDC_IMPORT_STITCH_LABEL, IDC_IMPORT_STITCH, IDC_IMPORT_STITCH_UNIT})
        dialogcontrols::ShowControl(*this, id, on);
}

void CImportGeometryFileDlg::ShowResolutionGroup(bool on)
{
    for (int id : {IDC_IMPORT_RESOLUTION_LABEL, IDC_IMPORT_RESOLUTION})
        dialogcontrols::ShowControl(*this, id, on);
}

void CImportGeometryFileDlg::UpdateForFilter()
{
    const AString patterns = SelectedPatterns();
    if (SelectedFilter() == m_allSupportedIndex) {
        UpdateForFileNames();
        return;
    }
    if (m_healDefault)
        dialogcontrols::SetChecked(*this, IDC_IMPORT_HEAL, IsHealablePattern(patterns) && !IsOwnBodyPattern(patterns));
    ShowHealGroup(IsHealablePattern(patterns));
    ShowStitchGroup(IsStitchablePattern(patterns));
    ShowResolutionGroup(IsFacetedPattern(patterns));
    // Free surfaces come with the formats that carry sheets beside solids.
    dialogcontrols::ShowControl(*this, IDC_IMPORT_FREE_SURFACES, IsStitchablePattern(patterns));
}

std::vector<AString> CImportGeometryFileDlg::TypedNames()
{
    std::vector<AString> names;
    for (const AString& piece : dialogcontrols::ControlText(*this, IDC_IMPORT_FILE_NAME)
                                    .TokenizeString(L"\""))
        if (!piece.Trimmed().empty())
            names.push_back(piece.Trimmed());
    return names;
}

void CImportGeometryFileDlg::UpdateForFileNames()
{
    const std::vector<AString> names = TypedNames();
    const auto typeOf = [](const AString& n) { return LongFileName(n).GetFileType(); };
    if (std::any_of(names.begin(), names.end(), [&](const AString& n) { return typeOf(n) != typeOf(names[0]); })) {
        ShowHealGroup(false);
        ShowResolutionGroup(false);
        ShowStitchGroup(false);
        return;
    }
    if (SelectedFilter() != m_allSupportedIndex)
        return;
    const AString name = names.empty() ? AString() : names.front();
    if (m_healDefault)
        dialogcontrols::SetChecked(*this, IDC_IMPORT_HEAL, IsHealableName(name) && !IsOwnBodyName(name));
    ShowHealGroup(IsHealableName(name));
    ShowResolutionGroup(IsFacetedName(name));
    ShowStitchGroup(IsStitchableName(name));
    dialogcontrols::ShowControl(*this, IDC_IMPORT_FREE_SURFACES, false);
}

BOOL CImportGeometryFileDlg::OnCommand(UINT id, int code)
{
    switch (int(id)) {
    case IDC_IMPORT_FILE_TYPE:
        if (code == CBN_SELCHANGE)
            UpdateForFilter();
        return TRUE;
    case IDC_IMPORT_FILE_NAME:
        UpdateForFileNames();
        return TRUE;
    case IDC_IMPORT_HEAL:
        m_healDefault = false;
        ShowHealGroup(GetDlgItem(IDC_IMPORT_HEAL) && GetDlgItem(IDC_IMPORT_HEAL)->GetSafeHwnd()->IsEnabled());
        return TRUE;
    default:
        break;
    }
    if (dialogcontrols::FollowRadioClick(*this, {IDC_IMPORT_HEAL_AUTO, IDC_IMPORT_HEAL_MANUAL}, int(id)))
        return TRUE;
    return CDialog::OnCommand(id, code);
}

void CImportGeometryFileDlg::OnOK()
{
    const std::vector<AString> names = TypedNames();
    if (names.empty()) {
        AfxMessageBox(L"Choose the file to import.", MB_OK | MB_ICONWARNING);
        return;
    }
    for (const AString& name : names)
        if (!LFN_Exists(LongFileName(name))) {
            AfxMessageBox(CString(L"The file \"" + name + L"\" does not exist."), MB_OK | MB_ICONWARNING);
            return;
        }
    const int type = LongFileName(names.front()).GetFileType();
    for (const AString& name : names)
        if (LongFileName(name).GetFileType() != type) {
            AfxMessageBox(L"The selected files are of different types: import files of one type at a time.",
                          MB_OK | MB_ICONWARNING);
            return;
        }
    if (type == filetype::kUnknown) {
        AfxMessageBox(CString(L"The file \"" + names.front() + L"\" is not of a type that can be imported."),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    m_files = names;
    EndDialog(IDOK);
}

BOOL CImportGeometryFileDlg::DestroyWindow()
{
    if (GetSafeHwnd()) {
            ImportHealSettings settings(true, true, 1);
        settings.isHealingActive = dialogcontrols::IsChecked(*this, IDC_IMPORT_HEAL);
        settings.isAutoHealing = dialogcontrols::IsChecked(*this, IDC_IMPORT_HEAL_AUTO);
        settings.fileFilterIndex = SelectedFilter();
        settings.checkModel = dialogcontrols::IsChecked(*this, IDC_IMPORT_CHECK_MODEL);
        settings.importFreeSurfaces = dialogcontrols::IsChecked(*this, IDC_IMPORT_FREE_SURFACES);
        double length = 0;
        if (ReadLengthText(dialogcontrols::ControlText(*this, IDC_IMPORT_RESOLUTION), true, length))
            settings.modelResolutionLength = length;
        if (ReadLengthText(dialogcontrols::ControlText(*this, IDC_IMPORT_STITCH), false, length)) {
            settings.stitchTolerance = length;
            if (length != -1)
                RememberStitchTolerance(length);
        }
        m_filterIndex = settings.fileFilterIndex;
        SaveDialogPlacement(*this, kImportDlgKey);
        const CRegistryAccessHelper registry(kImportDlgCompany, GetModuleName() + L"\\" + kImportDlgKey);
        registry.WriteInt(L"HealingActiveUseDefaultMode", m_healDefault ? 1 : 0);
        registry.WriteInt(L"IsHealingActive", settings.isHealingActive ? 1 : 0);
        registry.WriteInt(L"IsAutoHealing", settings.isAutoHealing ? 1 : 0);
        registry.WriteInt(L"CheckModel", settings.checkModel ? 1 : 0);
        registry.WriteInt(L"FileFilterIndex", settings.fileFilterIndex);
        registry.WriteString(L"ModelResolutionLength", FormatLength(settings.modelResolutionLength));
        registry.WriteString(L"StitchTolerance", FormatLength(settings.stitchTolerance));
        registry.WriteInt(L"ImportFreeSurfaces", settings.importFreeSurfaces ? 1 : 0);

        const auto enabled = [this](int id) { return GetDlgItem(id) && GetDlgItem(id)->GetSafeHwnd()->IsEnabled(); };
        const auto shown = [this](int id) { return GetDlgItem(id) && GetDlgItem(id)->GetSafeHwnd()->IsVisible(); };
        m_heal = settings.isHealingActive && enabled(IDC_IMPORT_HEAL) && shown(IDC_IMPORT_HEAL);
        m_autoHeal = settings.isAutoHealing;
        m_checkModel = m_heal || (settings.checkModel && enabled(IDC_IMPORT_CHECK_MODEL) && shown(IDC_IMPORT_CHECK_MODEL));
        m_stitchTolerance = settings.stitchTolerance;
        m_importFreeSurfaces = settings.importFreeSurfaces && shown(IDC_IMPORT_FREE_SURFACES);
        m_resolutionText = FormatLength(settings.modelResolutionLength);
    }
    return CDialog::DestroyWindow();
}

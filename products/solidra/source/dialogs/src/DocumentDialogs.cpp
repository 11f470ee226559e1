#include "solidra/DocumentDialogs.h"
#include "solidra/UserDefinedPrimitivePropertyDlg.h"

#include "solidra/ImportGeometryFileDlg.h"

#include "geomkernel/EntityIDList.h"
#include "geomkernel/EquationBasedParameters.h"
#include "mfc/Afx.h"
#include "solidra/BooleanDlg.h"
#include "solidra/DistanceDlgs.h"
#include "solidra/EquationSurfaceDlg.h"
#include "solidra/HealingToleranceDlg.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/RegionDialog.h"
#include "solidra/SelectionDlgs.h"
#include "solidra/SelectionModeDlgs.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SplitSectionDlg.h"
#include "solidra/StitchDlg.h"
#include "solidra/SweepDlgs.h"
#include "solidra/UnitsDialog.h"
#include "solidra/ValidationOptionsDlg.h"

bool CDocumentDialogs::AskUnits(AString& unit, bool& rescale)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CUnitsDialog dialog(unit);
    if (dialog.DoModal() != IDOK)
        return false;
    unit = dialog.GetUnit();
    rescale = dialog.GetRescale();
    return true;
}

bool CDocumentDialogs::AskSnapMode(int& flags)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSnapModeDlg dialog(flags);
    if (dialog.DoModal() != IDOK)
        return false;
    flags = dialog.GetSnapFlags();
    return true;
}

bool CDocumentDialogs::AskMultiSelectMode(short& mask)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CMultiSelectModeDlg dialog(mask);
    if (dialog.DoModal() != IDOK)
        return false;
    mask = dialog.GetMask();
    return true;
}

bool CDocumentDialogs::AskAreaFilter(CSelectByAreaFilterSettings& settings)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSelectByAreaFilterDialog dialog(settings, editor ? editor->GetManager() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    settings = dialog.GetSettings();
    return true;
}

void CDocumentDialogs::SelectByVariable()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSelectByVariableDlg dialog(m_document);
    dialog.DoModal();
}

void CDocumentDialogs::SelectObjectsByName()
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSelectObjectDlg dialog(editor ? editor->GetManager() : nullptr);
    dialog.DoModal();
}

void CDocumentDialogs::SelectFacesByName()
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSelectFaceDlg dialog(editor ? editor->GetManager() : nullptr);
    dialog.DoModal();
}

bool CDocumentDialogs::AskSubtract(std::vector<int>& blanks, std::vector<int>& tools, bool& keepOriginals)
{
    return AskBoolean(CBooleanDlg::kSubtract, blanks, tools, keepOriginals);
}

bool CDocumentDialogs::AskImprint(std::vector<int>& blanks, std::vector<int>& tools, bool& keepOriginals)
{
    return AskBoolean(CBooleanDlg::kImprint, blanks, tools, keepOriginals);
}

bool CDocumentDialogs::AskBoolean(int kind, std::vector<int>& blanks, std::vector<int>& tools, bool& keepOriginals)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    CEntityIDList before;
    if (data)
        data->GetSelection(before);
    std::vector<int> parts = blanks;
    parts.insert(parts.end(), tools.begin(), tools.end());
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CBooleanDlg dialog(parts, editor, nullptr, kind);
    if (dialog.DoModal() != IDOK) {
        if (data)
            data->SelectEntities(before, true, true, true, false); // the previews changed it
        return false;
    }
    blanks = dialog.GetBlankPartIDs();
    tools = dialog.GetToolPartIDs();
    keepOriginals = dialog.m_cloneTools;
    return true;
}

bool CDocumentDialogs::AskSweepAroundAxis(int& axis, Value& angle, Value& draftAngle, int& draftType,
                                          Value& segments)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSweepAxisDlg dialog(m_document ? m_document->GetSolidra() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    axis = dialog.m_axis;
    angle = dialog.m_angle;
    draftAngle = dialog.m_draftAngle;
    draftType = dialog.m_draftType;
    segments = dialog.GetSegments();
    return true;
}

bool CDocumentDialogs::AskSweepAlongPath(Value& twistAngle, Value& draftAngle, int& draftType)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSweepPathDlg dialog(m_document ? m_document->GetSolidra() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    twistAngle = dialog.m_twistAngle;
    draftAngle = dialog.m_draftAngle;
    draftType = dialog.m_draftType;
    return true;
}

bool CDocumentDialogs::AskSplit(int& plane, int& side, bool& crossingOnly)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSplitDlg dialog(plane, L"Split");
    if (dialog.DoModal() != IDOK)
        return false;
    plane = dialog.m_plane;
    side = dialog.m_side;
    crossingOnly = dialog.m_crossingOnly;
    return true;
}

bool CDocumentDialogs::AskSection(int& plane)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSectionDlg dialog(plane);
    if (dialog.DoModal() != IDOK)
        return false;
    plane = dialog.m_plane;
    return true;
}

bool CDocumentDialogs::AskFillet(Value& radius, Value& setback)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CFilletDlg dialog(m_document ? m_document->GetSolidra() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    radius = dialog.GetRadius();
    setback = dialog.GetSetback();
    return true;
}

bool CDocumentDialogs::AskChamfer(Value& length)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CChamferDlg dialog(m_document ? m_document->GetSolidra() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    length = dialog.GetDistance();
    return true;
}

bool CDocumentDialogs::AskOffset(Value& distance)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    COffsetDlg dialog(m_document ? m_document->GetSolidra() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    distance = dialog.GetDistance();
    return true;
}

bool CDocumentDialogs::AskMoveAlongNormal(bool edges, Value& distance)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    CMoveEdgeDlg edgeDialog(editor);
    CMoveFaceDlg faceDialog(editor);
    CMoveFaceDlg& dialog = edges ? edgeDialog : faceDialog;
    if (dialog.DoModal() != IDOK)
        return false;
    distance = dialog.GetDistance();
    return true;
}

bool CDocumentDialogs::AskCoordinateSystem(int mode, int& csID)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSelectCSDlg dialog(editor ? editor->GetManager() : nullptr, mode);
    dialog.SetDocument(m_document);
    if (dialog.DoModal() != IDOK)
        return false;
    csID = dialog.GetChosenID();
    return true;
}

bool CDocumentDialogs::AskFaceCoordinateSystem(int& csID)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSelectFCSDialog dialog(editor ? editor->GetManager() : nullptr);
    dialog.SetDocument(m_document);
    if (dialog.DoModal() != IDOK)
        return false;
    csID = dialog.GetChosenID();
    return true;
}

bool CDocumentDialogs::AskEntityLists(std::vector<int>& listIDs)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSelectListDlg dialog(editor ? editor->GetManager() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    listIDs = dialog.GetChosenIDs();
    return true;
}

bool CDocumentDialogs::AskStitchTolerance(double& maxTolerance)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CStitchDlg dialog(editor ? editor->GetManager() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    maxTolerance = dialog.GetTolerance();
    return true;
}

bool CDocumentDialogs::AskThickenSheet(Value& thickness, bool& bothSides)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSheetThickenDlg dialog(m_document ? m_document->GetSolidra() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    thickness = dialog.GetValue();
    bothSides = dialog.m_bothSides == 1;
    return true;
}

bool CDocumentDialogs::AskSweepFacesAlongNormal(Value& length)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CSweepFacesAlongNormalDlg dialog(m_document ? m_document->GetSolidra() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    length = dialog.GetValue();
    return true;
}

bool CDocumentDialogs::AskEquationSurface(CEquationSurfaceData& data)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CEquationSurfaceDlg dialog(m_document ? m_document->GetSolidra() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    data.SetParameters(dialog.GetSurfaceParameters());
    return true;
}

bool CDocumentDialogs::AskRegion(CGeometryData& data, int kind)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CRegionDialog dialog(&data, kind, m_document ? m_document->GetSolidra() : nullptr);
    return dialog.DoModal() == IDOK;
}

bool CDocumentDialogs::AskValidationOptions(ValidationOptions& options)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CValidationOptionsDlg dialog(editor ? editor->GetManager() : nullptr);
    if (dialog.DoModal() != IDOK)
        return false;
    options = dialog.GetOptions();
    return true;
}

bool CDocumentDialogs::AskHealing(const std::vector<int>& partIDs, MendOptions& options)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CHealingToleranceDlg dialog(editor ? editor->GetManager() : nullptr, partIDs);
    if (dialog.DoModal() != IDOK)
        return false;
    options = dialog.m_mendOptions;
    return true;
}

bool CDocumentDialogs::AskImport(ImportChoice& choice)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    int allSupported = 0;
    std::vector<ImportFileFilter> filters = CImportGeometryFileDlg::BuildImportFilters(allSupported);
    CImportGeometryFileDlg dialog(editor ? editor->GetManager() : nullptr, std::move(filters), allSupported);
    if (dialog.DoModal() != IDOK || dialog.GetFileNames().empty())
        return false;
    choice.files = dialog.GetFileNames();
    choice.filterIndex = dialog.GetFilterIndex();
    choice.healMode = !dialog.m_heal ? 0 : dialog.m_autoHeal ? 1 : 2;
    choice.resolution = dialog.m_resolutionText;
    choice.stitchTolerance = dialog.m_stitchTolerance;
    choice.checkModel = dialog.m_checkModel;
    choice.importFreeSurfaces = dialog.m_importFreeSurfaces;
    return true;
}

bool CDocumentDialogs::AskUserDefinedPrimitive(CGeometryData& data)
{
    ISolidra* editor = m_document ? m_document->GetSolidra() : nullptr;
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CUserDefinedPrimitivePropertyDlg dialog(editor, &data);
    return dialog.DoModal() == IDOK;
}

/*
 * Runs one geometry operation through a property dialog. Start makes the operation's data for a
 * draw mode, opens the dialog and fills its tabs with property objects that work on that data. The
 * dialog calls back into Commit, which validates the data and runs a command made from it, and on
 * closing into m_endDrawingMode or End. The property objects hold a plain pointer to the data, so
 * they are dropped before it.
 */
#include "solidra/GeometryOperationInDialogMode.h"

#include "desktop/IDesign.h"
#include "geomkernel/OperationCommandTable.h"
#include "halvane/Diagnostics.h"
#include "solidra/GeometryData.h"
#include "solidra/GeometryPropTab.h"
#include "solidra/OperationProperties.h"
#include "solidra/OperationProperty.h"
#include "solidra/PartProperty.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPropEditor.h"

namespace {
constexpr int kNonModelPartFlag = 1;
} // namespace

CGeometryOperationInDialogMode::CGeometryOperationInDialogMode(CSolidraPropEditor* propEditor, CSolidraManager* hub)
    : m_pPropEditor(propEditor), m_pHub(hub)
{
}

CGeometryOperationInDialogMode::~CGeometryOperationInDialogMode() = default;

void CGeometryOperationInDialogMode::AddTab(int tabType, const AString& name)
{
    // One tab per type: a repeated call leaves the existing tab and its name as they are. The
    // dialog must exist already, since the tab is built on it.
    if (m_pPropEditor->HasPropTab(tabType))
        return;
    auto tab = std::make_unique<CGeometryPropTab>(m_pPropEditor->GetDialog(), tabType, name);
    // Texts typed into the tab name the design's variables.
    if (IDesign* design = m_pHub->GetDesign())
        design->FillVariableNameSpace(tab->GetVariableNameSpace(), false);
    tab->GetVariableNameSpace().SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
    // Ownership passes to the editor, so the name space has to be set up before this line.
    m_pPropEditor->AddPropTab(std::move(tab));
}

bool CGeometryOperationInDialogMode::Start(int drawMode, bool show)
{
    // A run is expected to have been closed by End before the next one starts.
    TAV_ASSERT_TEXT(m_pData == nullptr, "m_pData == NULL");
    TAV_ASSERT_TEXT(m_pPartProperty == nullptr, "m_pPartProperty == NULL");
    TAV_ASSERT_TEXT(m_pOperationProperty == nullptr, "m_pOperationProperty == NULL");
    if (!m_pHub || !m_pPropEditor)
        return false;
    // Made before the old state is dropped, so a draw mode without data returns false and leaves
    // an earlier run untouched.
    std::unique_ptr<CGeometryData> data = m_pHub->MakeDataForDrawMode(drawMode);
    if (!data)
        return false;
    // A start over a run not ended replaces it.
    m_pPartProperty.reset();
    // Both properties go before m_pData is replaced, because they point into the old data.
    m_pOperationProperty.reset();
    m_pData = std::move(data);
    // The bit is added to the flags already set: 6 becomes 7, and 7 stays 7.
    if (m_pHub->GetNewPartsModelFlag() && m_pData->HasPartAttributes())
        m_pData->SetPartFlags(m_pData->GetPartFlags() | kNonModelPartFlag);

    const int type = m_pData->GetOperationType();
    // The range test keeps the table lookup within its rows; a type such as -1 gives an empty
    // title.
    const AString title = type >= 0 && type < kOperationCommandTableRows
                              ? OperationCommandCell(type, kCommandColumnScriptName)
                              : AString();
    // The callbacks capture this object, so it must outlive the dialog's use of them.
    m_pPropEditor->CreateDialog(title,
                                {[this] { return Commit(); },
                                 [this](bool cancelled) {
                                     // When a handler is set it takes over the closing, and End is
                                     // not called from here.
                                     if (m_endDrawingMode)
                                         m_endDrawingMode(cancelled);
                                     else
                                         End();
                                 },
                                 [this] {
                                     if (m_pointEntry)
                                         m_pointEntry();
                                 },
                                 m_pHub->GetDesignContext()},
                                true);

    m_pOperationProperty = CreateOperationPropertyForData(m_pData.get(), m_pHub);
    AddTab(kCommandTab, L"Command");
    // Some data may have no operation property; the command tab is then still added, without
    // entries from one.
    if (m_pOperationProperty)
        m_pOperationProperty->AddToPropEditor(m_pPropEditor);
    if (m_pData->HasPartAttributes()) {
        m_pPartProperty = std::make_unique<CPartProperty>(m_pData.get(), m_pHub);
        AddTab(kAttributeTab, m_pPartProperty->GetTabName());
        m_pPartProperty->AddToPropEditor(m_pPropEditor);
    }
    if (show) {
        m_pPropEditor->ShowPropTab(CSolidraPropertyDlg::kFirstPage, -1);
        // Comes after the tabs are filled and shown. Without a GUI manager the dialog works alone.
        if (CSolidraGUIManager* gui = m_pHub->GetGUIManager())
            gui->InitOperationFromData(*m_pData, false, false);
    }
    return true;
}

bool CGeometryOperationInDialogMode::Commit()
{
    // With nothing to commit the answer is true; false is kept for attributes that fail
    // validation.
    if (!m_pData || !m_pHub)
        return true;
    if (!m_pData->ValidatePartAttributes(true, true))
        return false;
    TarvexCommand* command = m_pHub->MakeCommandForData(*m_pData);
    // No command for the data counts as done, not as a failure.
    if (command)
        m_pHub->RunCommand(command);
    return true;
}

void CGeometryOperationInDialogMode::End()
{
    // The sheet lets go of the servers first: the part's it may delete
    // itself, the operation's stays this object's to free.
    if (CSolidraPropertyDlg* sheet = m_pPropEditor ? m_pPropEditor->GetDialog() : nullptr) {
        // release() gives up ownership before the sheet gets the pointer, so the reset below
        // cannot free it a second time. A part property the sheet may not delete stays here.
        if (m_pPartProperty && m_pPartProperty->SheetMayDelete())
            sheet->ReleasePropServer(m_pPartProperty.release());
        if (m_pOperationProperty)
            sheet->ReleasePropServer(m_pOperationProperty.get());
    }
    if (m_pPropEditor)
        m_pPropEditor->DestroyDialog();
    // The properties and the data are freed after the dialog that showed them is gone, the data
    // last.
    m_pPartProperty.reset();
    m_pOperationProperty.reset();
    m_pData.reset();
}

/*
 * Starts the copy and paste commands, either from the current selection and the Windows clipboard
 * or from part IDs and a block supplied by the caller. Selected parts are first sorted by whether
 * they have a body, because that decides what may be copied together. Pasting goes through the
 * design in all cases and does nothing without one.
 */
#include "solidra/ClipboardCommandBuilder.h"

#include <vector>

#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidra/ClipboardCommands.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kCopyBuilderGroup = 120077;
constexpr int kCopyMsgSeveralTreeParts = 138;
constexpr int kCopyMsgOnlyPartsWithBodies = 225;

void PostCopyMessage(int id, int severity)
{
    TarvexMessage message(severity, kGeometryMessageCatalog, id, kCopyBuilderGroup);
    // Without a message manager the message is dropped.
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}
} // namespace

void CClipboardCommandBuilder::ExecuteCopy()
{
    std::vector<int> withBody;
    std::vector<int> treeOnly;
    // An ID that neither look-up finds is left out of both lists. A part lands in treeOnly if it
    // has no current body or if just the second, wider look-up knows it.
    for (int id : m_hub.GetDataManager()->m_SelectedParts) {
        IHistoryPart* part = m_hub.GetPart(id, false);
        if (part && part->GetCurrentBody())
            withBody.push_back(id);
        else if (part || m_hub.GetPart(id, true))
            treeOnly.push_back(id);
    }
    CCopyData data(&m_hub);
    // Two tree parts alone are refused here; two tree parts with one solid part get past, and the
    // next check drops them with a notice.
    if (treeOnly.size() > 1 && withBody.empty()) {
        PostCopyMessage(kCopyMsgSeveralTreeParts, kMessageError);
        // The normal path makes this same call inside Validate(true), so the refusal makes it
        // here.
        m_hub.PrepareScriptCommand(false, &data.GetContext());
        return;
    }
    if (!treeOnly.empty() && !withBody.empty()) {
        PostCopyMessage(kCopyMsgOnlyPartsWithBodies, kMessageInfo);
        treeOnly.clear();
    }
    // By now at most one of the lists has entries, and treeOnly holds no more than one ID.
    data.AddParts(withBody);
    data.AddParts(treeOnly);
    if (!data.Validate(true))
        return; // the record has said why
    // The command clones the record, so the local one may go out of scope.
    m_hub.RunCommand(new CCopyCmdEd(data, &m_hub));
}

void CClipboardCommandBuilder::ExecutePaste()
{
    // The command reports what it refuses; the design's answer adds nothing.
    if (IDesign* design = m_hub.GetDesign())
        design->ExecuteCommand(new CPasteCmdEd(CPasteData(&m_hub), &m_hub));
}

void CClipboardCommandBuilder::ExecutePasteOver()
{
    if (IDesign* design = m_hub.GetDesign())
        design->ExecuteCommand(new CPasteOverCmdEd(CPasteOverData(&m_hub), &m_hub));
}

// Parts without a body are skipped without a message.
bool CClipboardCommandBuilder::CopyPartsToBlock(const std::vector<int>& partIDs, io::CBlock& block)
{
    std::vector<int> withBody;
    for (int id : partIDs)
        if (IHistoryPart* part = m_hub.GetPart(id, false); part && part->GetCurrentBody())
            withBody.push_back(id);
    CCopyData data(&m_hub);
    data.AddParts(withBody);
    // Outside a command of the design: its variables are put in force here,
    // so that the block carries the variables the parts use.
    VariableNameSpace designVariables(true, true, 0);
    if (IDesign* design = m_hub.GetDesign())
        design->FillVariableNameSpace(designVariables, false);
    // Called directly instead of being run as a command; false leaves the Windows clipboard
    // untouched.
    return CCopyCmdEd(data, &m_hub).CopyToBlock(block, false);
}

bool CClipboardCommandBuilder::PasteBlock(const io::CBlock& block, bool over)
{
    IDesign* design = m_hub.GetDesign();
    if (!design)
        return false;
    // The command keeps the address of the block, not a copy, so the block has to stay alive until
    // the command has run.
    if (over)
        return design->ExecuteCommand(new CPasteOverCmdEd(CPasteOverData(&m_hub), &m_hub, &block));
    return design->ExecuteCommand(new CPasteCmdEd(CPasteData(&m_hub), &m_hub, &block));
}

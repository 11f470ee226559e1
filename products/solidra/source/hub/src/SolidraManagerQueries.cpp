// The hub's queries by name, its script support and the editor mode.
#include "brixel/IBody.h"
#include "desktop/IDesign.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GlobalNameTables.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "solidra/GUIInputManager.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

// Both are defined in SolidraManagerLookups.cpp and declared here by hand, so these lines must
// follow any change to the definitions.
AString ScriptNameOfOperationType(int type);
CGeomOperationsManager* OperationsOf(CGeometryManager* manager);

namespace {
// Each message number is posted together with the group constant that follows it; keep the pairs
// together.
constexpr int kMsgPartIndexOutOfRange = 159;
constexpr int kPartIndexGroup = 120078;
constexpr int kMsgNoBodyOwnsFace = 91;
constexpr int kNoBodyGroup = 120080;
// The code of a script entry the scripting methods open.
constexpr int kScriptEntryCode = 16;

// Without a desktop message manager the message is dropped silently, so callers also report
// failure through their return value.
void PostQueryMessage(int id, int group)
{
    TarvexMessage message(kMessageError, kGeometryMessageCatalog, id, group, 6, MessageManagerStrings::kNullStr,
                          MessageManagerStrings::kNullStr, false, true);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}

// Group names are compared without regard to case, unlike part names in FindPartByName, which must
// match exactly.
bool IsStandardGroup(const AString& group, int index)
{
    return group.EqualsNoCase(kHistoryTreeGroupNames[index]);
}
} // namespace

// Matches are appended in the order of the part list; operands are not considered.
void CSolidraManager::GetMatchingPartNames(const AString& pattern, std::vector<AString>& names) const
{
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    for (IPart* p : parts)
        if (i18n::StrMatch(p->GetName(), pattern))
            names.push_back(p->GetName());
}

// Appends the names of the parts in one history-tree group. The name is tried as an assignment
// group of the design first, then as a standard group, and last as a material name.
void CSolidraManager::BuildHistoryTreeGroups(std::vector<AString>& names, const AString& group) const
{
    if (auto* design = dynamic_cast<IEMDesign*>(m_pDesign); design && design->HasAssignmentGroups()) {
        const std::multimap<AString, int> groups = design->GetAssignmentGroups();
        auto range = groups.equal_range(group);
        // An assignment group with this name settles the answer, even if none of its IDs leads to
        // a part any more; standard groups and materials of the same name are then not looked at.
        if (range.first != range.second) {
            for (auto it = range.first; it != range.second; ++it)
                if (IHistoryPart* part = GetPart(it->second, false))
                    names.push_back(part->GetName());
            return;
        }
    }
    const int editorMode = m_pGeometryManager ? m_pGeometryManager->GetModelerType() : 3;
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<IHistoryPart*>(p);
        if (!part)
            continue;
        const bool nonModel = (part->GetFlags() & 1) != 0;
        IBody* body = part->GetCurrentBody();
        // Handled ahead of the body kinds, since membership here depends on the flag alone and a
        // part without a body can belong too.
        if (IsStandardGroup(group, kHistoryGroupNonModel)) {
            if (nonModel)
                names.push_back(part->GetName());
            continue;
        }
        bool standard = false;
        // These four groups go by body kind only. The non-model flag is not consulted, so a
        // non-model solid is listed under solids as well as in its own group. A part without a
        // body is in none of them.
        for (int index : {kHistoryGroupSolids, kHistoryGroupSheets, kHistoryGroupLines, kHistoryGroupUnclassified})
            if (IsStandardGroup(group, index)) {
                standard = true;
                const int wanted = index == kHistoryGroupSolids   ? IBody::kSolid
                                   : index == kHistoryGroupSheets ? IBody::kSheet
                                   : index == kHistoryGroupLines  ? IBody::kWire
                                                                  : IBody::kUnclassified;
                if (body && body->GetKind() == wanted)
                    names.push_back(part->GetName());
            }
        // What is left is a material group, from which non-model parts and parts without a body
        // are kept out.
        if (standard || nonModel || !body)
            continue;
        const int kind = body->GetKind();
        // Modes 0 and 1 take materials on sheets, mode 2 on solids, and any other mode on neither.
        // In mode 2 a sheet is therefore skipped even if its material name equals the group.
        const bool carries = ((editorMode == 0 || editorMode == 1) && kind == IBody::kSheet) ||
                             (editorMode == 2 && kind == IBody::kSolid);
        if (carries && part->GetMaterialName().EqualsNoCase(group))
            names.push_back(part->GetName());
    }
}

// The index is zero-based: with three parts, 0 to 2 are valid and 3 posts the message. The
// negative test has to come before the cast to size_t, which would turn -1 into a huge number. On
// failure the name is left alone.
bool CSolidraManager::GetPartNameByIndex(int index, AString& name) const
{
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    if (index < 0 || size_t(index) >= parts.size()) {
        PostQueryMessage(kMsgPartIndexOutOfRange, kPartIndexGroup);
        return false;
    }
    name = parts[size_t(index)]->GetName();
    return true;
}

// A part found by name proves that the operations manager exists, so it is used without a test;
// the edge and vertex look-ups below rest on the same rule.
int CSolidraManager::GetFaceIDByName(const AString& partName, const AString& faceName) const
{
    IHistoryPart* part = FindPartByName(partName, false);
    return part ? OperationsOf(m_pGeometryManager)->GetFaceIDByName(faceName, part->GetID()) : id::invalidID;
}

int CSolidraManager::GetEdgeIDByName(const AString& partName, const AString& edgeName) const
{
    IHistoryPart* part = FindPartByName(partName, false);
    return part ? OperationsOf(m_pGeometryManager)->GetEdgeIDByName(edgeName, part->GetID()) : id::invalidID;
}

int CSolidraManager::GetVertexIDByName(const AString& partName, const AString& vertexName) const
{
    IHistoryPart* part = FindPartByName(partName, false);
    return part ? OperationsOf(m_pGeometryManager)->GetVertexIDByName(vertexName, part->GetID()) : id::invalidID;
}

// Operands are included in the part look-up, so a face on an operand's body still gets a name. A
// missing model instance, a face without a body and a body without a part all post the same
// message and leave the name unchanged.
bool CSolidraManager::GetPartNameOfEntity(int faceID, AString& name, const VariableValues* variation) const
{
    IGeometryManagerInstance* instance = m_pGeometryManager ? m_pGeometryManager->GetInstanceInterface(variation) : nullptr;
    const int partID = instance ? instance->GetBodyIDOfFace(faceID) : id::invalidID;
    IHistoryPart* part = partID != id::invalidID ? GetPart(partID, true) : nullptr;
    if (!part) {
        PostQueryMessage(kMsgNoBodyOwnsFace, kNoBodyGroup);
        return false;
    }
    name = part->GetName();
    return true;
}

// Without a model the answer is false and no reason is filled in, so a caller should not count on
// finding text there.
bool CSolidraManager::IsPartNameValid(const AString& name, AString& reason) const
{
    CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager);
    return operations && operations->IsNameValid(name, reason);
}

bool CSolidraManager::IsPartNameUnique(const AString& name) const
{
    CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager);
    return operations && operations->IsNameUnique(name);
}

AString CSolidraManager::GetUniquePartName(const AString& base) const
{
    AString name;
    if (CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager))
        operations->GetUniqueName(name, base);
    return name;
}

// Returns a zero-based position among all operations of the part, while n counts only those with
// the given script name, also from zero. For box, move, box and n = 1, the first box lowers n to 0
// and the second returns 2. A negative n acts like 0.
int CSolidraManager::GetOperationIndex(const AString& partName, const AString& scriptName, int n) const
{
    auto* part = dynamic_cast<CPart*>(FindPartByName(partName, false));
    TAV_ASSERT_TEXT(part, "part");
    if (!part)
        return -1;
    std::vector<IGeometryOperation*> operations;
    part->GetOperations(operations);
    for (size_t position = 0; position < operations.size(); ++position) {
        if (ScriptNameOfOperationType(operations[position]->GetOperationType()) != scriptName)
            continue;
        if (n < 1)
            return int(position);
        --n;
    }
    return -1;
}

// An empty ID list stands for all parts. The outputs are cleared before ids is read, so ids must
// not be the same vector as one of them: it would be emptied and then taken to mean all parts.
void CSolidraManager::SortPartsByBodyType(std::vector<int>& solids, std::vector<int>& sheets, std::vector<int>& lines,
                                          std::vector<int>& others, const std::vector<int>& ids,
                                          IDesignInstance* instance) const
{
    solids.clear();
    sheets.clear();
    lines.clear();
    others.clear();
    std::vector<IHistoryPart*> parts;
    if (ids.empty()) {
        std::vector<IPart*> all;
        GetAllParts(all, false);
        for (IPart* p : all)
            if (auto* h = dynamic_cast<IHistoryPart*>(p))
                parts.push_back(h);
    } else {
        for (int id : ids)
            if (IHistoryPart* p = GetPart(id, false))
                parts.push_back(p);
    }
    std::vector<IHistoryPart*> groups[4];
    for (IHistoryPart* p : parts) {
        int kind = 0;
        const bool known = m_pDataServices->GetBodyKind(p->GetID(), instance, kind);
        // Group 3 collects bodies whose kind cannot be told along with every kind other than
        // solid, sheet and wire, so no part is lost at this step.
        const int group = !known ? 3 : kind == IBody::kSolid ? 0 : kind == IBody::kSheet ? 1 : kind == IBody::kWire ? 2 : 3;
        groups[group].push_back(p);
    }
    // The order here must match the group numbers assigned above.
    std::vector<int>* outputs[4] = {&solids, &sheets, &lines, &others};
    for (int g = 0; g < 4; ++g) {
        SortPartsByName(groups[g]);
        for (IHistoryPart* p : groups[g])
            outputs[g]->push_back(p->GetID());
    }
}

bool CSolidraManager::HasRegion() const
{
    CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager);
    return operations && operations->HasRegion();
}

// A model part is one whose non-model bit is clear. HasRegionOrParts is looser: there a non-model
// part is enough.
bool CSolidraManager::HasRegionOrModelPart() const
{
    if (HasRegion())
        return true;
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    for (IPart* p : parts)
        if (!(p->GetFlags() & 1))
            return true;
    return false;
}

bool CSolidraManager::HasRegionOrParts() const
{
    return HasRegion() || GetPartCount() > 0;
}

// The region is confirmed before its ID is requested, so callers get the invalid ID when there is
// none. GetRegionOperationID follows the same pattern.
int CSolidraManager::GetRegionPartID() const
{
    CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager);
    return operations && operations->HasRegion() ? operations->GetRegionPartID() : id::invalidID;
}

int CSolidraManager::GetRegionOperationID() const
{
    CGeomOperationsManager* operations = OperationsOf(m_pGeometryManager);
    return operations && operations->HasRegion() ? operations->GetRegionOperationID() : id::invalidID;
}

// Reading also resets the script service, and that must come after the loop because the loop walks
// the service's messages. Without a message manager each line falls back to numbers, such as
// "3/159" for catalog 3 and message 159.
AString CSolidraManager::GetScriptErrorText() const
{
    ICommandScriptService* service = m_pDesign ? m_pDesign->GetScriptService() : nullptr;
    IMessageManager* messages = GetDesktopMessageManager();
    if (!service)
        return AString();
    AString text;
    for (const TarvexMessage& m : service->GetMessages())
        text += (messages ? messages->FormatMessageText(m) : AString::Format(L"%d/%d", m.GetCatalog(), m.GetMessageID())) +
                L"\n";
    service->Reset(false);
    return text;
}

// Returns nothing despite its name: its effect is to reset the design's script service, without
// collecting messages as GetScriptErrorText does.
void CSolidraManager::GetScriptService() const
{
    if (ICommandScriptService* service = m_pDesign ? m_pDesign->GetScriptService() : nullptr)
        service->Reset(false);
}

// True means that an entry was opened here. False covers two cases: no service or no entries,
// where nothing is done, and a service that wants no new entry, where the context is still handed
// over.
bool CSolidraManager::PrepareScriptCommand(bool flag, const TarvexCommandContext* context) const
{
    ICommandScriptService* service = m_pDesign ? m_pDesign->GetScriptService() : nullptr;
    if (!service || service->GetEntryCount() == 0)
        return false;
    if (service->ShouldOpenEntry(true)) {
        service->OpenEntry(kScriptEntryCode, flag, context, AString());
        return true;
    }
    service->SetContext(context);
    return false;
}

void CSolidraManager::SetEditorMode(int mode)
{
    if (!m_pGeometryManager)
        return;
    // The old mode has to be read before it is replaced, because the faceting input is reset only
    // when going from mode 2 or 3 to 0 or 1. A change from 2 to 1 resets it; 0 to 1 or 2 to 3 does
    // not.
    const int current = m_pGeometryManager->GetModelerType();
    if ((current == 2 || current == 3) && (mode == 0 || mode == 1))
        m_pGUIInputManager->ResetFacetingInputTo2D();
    m_pGeometryManager->SetModelerType(mode);
}

// Checks of the operations manager: the model's IDs (unique across parts,
// their entities, planes, coordinate systems and points), the consistency of
// the histories, and operations that use intrinsic variables; and the
// re-evaluation of the main instance for changed variable values.
#include "brixel/IBody.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyActions.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"

namespace {
// Posts an ID problem (severity 1, category 7): the numbers as decimal text,
// then the texts; with a part, the part is the message's action entity.
void PostIDProblem(int messageID, std::initializer_list<long> numbers, std::initializer_list<AString> texts,
                   int partID = id::invalidID)
{
    // Without a desktop message manager the post is dropped silently. Callers count the error
    // themselves, so the result of a check doesn't depend on whether anything could be shown.
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(1, kGeometryMessageCatalog, messageID, -1, 6);
    // Numbers are added before texts whatever the message, so the argument order is fixed:
    // {bodyID, partID} with {name} gives body, part, name. A message text has to number its
    // placeholders to match.
    for (long n : numbers)
        message.AddArg(AString::Format(L"%ld", n));
    for (const AString& text : texts)
        message.AddArg(text);
    if (partID != id::invalidID)
        SetMessageActionEntityID(message, partID);
    mm->AddMessage(message);
}

// The progress of one ID check: title, per-object text and an even step.
class CIDCheckProgress {
public:
    // A null manager leaves the monitor null, and the other methods then do nothing visible, so
    // the checks also run without progress display. The step is 0 for an empty map, which avoids
    // dividing by zero.
    CIDCheckProgress(IGeometryCoreManager* mgr, const wchar_t* title, const wchar_t* detail, size_t count)
        : m_monitor(mgr ? mgr->GetProgressMonitor() : nullptr), m_detail(detail),
          m_step(count ? 100.0 / static_cast<double>(count) : 0)
    {
        if (m_monitor) {
            m_monitor->SetMajorMessage(title);
            m_monitor->SetProgress(0);
        }
    }
    void Checking(const AString& name)
    {
        if (m_monitor)
            m_monitor->SetMinorMessage(m_detail + name);
    }
    void Advance()
    {
        // The position is summed as a double and truncated only for display. With 300 objects the
        // step is about 0.33; an integer step would be 0 and the bar would never move.
        m_position += m_step;
        if (m_monitor)
            m_monitor->SetProgress(static_cast<int>(m_position));
    }

private:
    // May be null, so test it before each use. It is borrowed from the manager and not deleted
    // here.
    IProgressMonitor* m_monitor;
    AString m_detail;
    double m_step;
    double m_position = 0;
};

// The IDs of one kind of a body's entities.
template <class Handle, class Getter>
std::vector<long> EntityIDs(const IBody* body, Getter getter)
{
    // The getter is a pointer to an IBody member that fills the handle vector, so one template
    // serves faces, edges and vertices. The result keeps the order of the handles.
    std::vector<Handle> handles;
    (body->*getter)(handles);
    std::vector<long> ids;
    for (const Handle& h : handles)
        ids.push_back(h->GetID());
    return ids;
}

// The check of planes, coordinate systems and points: invalid IDs and IDs
// seen before. `isValid` decides validity.
template <class Map, class Name, class Valid>
int ValidateObjectMap(const Map& map, std::set<int>& used, IGeometryCoreManager* mgr, const wchar_t* title,
                      const wchar_t* detail, int invalidMessage, Name name, Valid isValid)
{
    CIDCheckProgress progress(mgr, title, detail, map.size());
    int errors = 0;
    for (const auto& [id, object] : map) {
        const AString objectName = name(object);
        progress.Checking(objectName);
        // An invalid ID is reported and not entered in the used set, so it can't also show up as a
        // duplicate.
        if (!isValid(id)) {
            PostIDProblem(invalidMessage, {id}, {objectName});
            ++errors;
            continue;
        }
        // insert() yields false when the ID is already in the set, which may have been filled by
        // an earlier check. The duplicate message is the number right after the invalid one:
        // planes use 116 and 117, points 118 and 119, coordinate systems 120 and 121. Keep these
        // pairs adjacent.
        if (!used.insert(id).second) {
            PostIDProblem(invalidMessage + 1, {id}, {objectName});
            ++errors;
        }
        progress.Advance();
    }
    return errors;
}

bool IsValidID(long id)
{
    // The comparison is strict, so invalidID itself and everything below it are rejected. Planes
    // need their own test because of this.
    return id > id::invalidID;
}
} // namespace

int CGeomOperationsManager::ValidatePartIDs(std::set<int>& used) const
{
    CIDCheckProgress progress(m_geomManager, L"Validating part ID", L"Checking Part: ", m_parts.size());
    int errors = 0;
    for (const auto& [partID, part] : m_parts) {
        const AString name = part->GetName();
        progress.Checking(name);
        const IBody* body = part->GetCurrentBody();
        // A part without a current body has no IDs to compare and adds nothing to the used set.
        if (!body)
            continue;
        const long bodyID = body->GetID();
        // This message names no action entity, as the part ID may itself be the invalid number.
        // The entities of such a part are not looked at.
        if (!IsValidID(partID) || !IsValidID(bodyID)) {
            PostIDProblem(kMsgInvalidPartOrBodyId, {bodyID, partID}, {name});
            ++errors;
            continue;
        }
        // A mismatch doesn't end the check. If part 5 holds body 7 and 7 is already used, both
        // this error and the next one are counted.
        if (bodyID != partID) {
            PostIDProblem(kMsgBodyIdDiffersFromPart, {bodyID, partID}, {name}, partID);
            ++errors;
        }
        if (!used.insert(static_cast<int>(bodyID)).second) {
            PostIDProblem(kMsgBodyIdUsedTwice, {bodyID}, {name}, partID);
            ++errors;
        }
        // The order matters: the index selects the message number below.
        const std::vector<long> kinds[3] = {EntityIDs<FaceHandle>(body, &IBody::GetFaceHandles),
                                            EntityIDs<EdgeHandle>(body, &IBody::GetEdgeHandles),
                                            EntityIDs<VertexHandle>(body, &IBody::GetVertexHandles)};
        for (int kind = 0; kind < 3; ++kind)
            for (long id : kinds[kind]) {
                // Faces (kind 0) get 110 for invalid and 111 for duplicate, edges 112 and 113,
                // vertices 114 and 115.
                const int invalid = 110 + 2 * kind;
                if (!IsValidID(id)) {
                    PostIDProblem(invalid, {id}, {name}, partID);
                    ++errors;
                } else if (!used.insert(static_cast<int>(id)).second) {
                    PostIDProblem(invalid + 1, {id}, {name}, partID);
                    ++errors;
                }
            }
        progress.Advance();
    }
    return errors;
}

// Accepts the three values from invalidID - 3 to invalidID - 1 as well as everything above
// invalidID; only invalidID itself and lower values fail.
int CGeomOperationsManager::ValidatePlaneIDs(std::set<int>& used) const
{
    // The global system's planes lie just below the invalid ID.
    return ValidateObjectMap(
        m_planes, used, m_geomManager, L"Validating plane ID", L"Checking Plane: ", 116,
        [](const CPlane3DDefinition* plane) { return plane->GetName(); },
        [](long id) { return id != id::invalidID && id >= static_cast<long>(id::invalidID) - 3; });
}

int CGeomOperationsManager::ValidateCoordinateSystemIDs(std::set<int>& used) const
{
    return ValidateObjectMap(
        m_coordinateSystems, used, m_geomManager, L"Validating Coordinate System ID",
        L"Checking Coordinate System: ", 120, [](const CCoordinateSystem* cs) { return cs->GetName(); }, IsValidID);
}

int CGeomOperationsManager::ValidatePointIDs(std::set<int>& used) const
{
    return ValidateObjectMap(
        m_points, used, m_geomManager, L"Validating point ID", L"Checking Point: ", 118,
        [](const CPoint3DDefinition* point) { return point->GetName(); }, IsValidID);
}

bool CGeomOperationsManager::ValidateObjectIDs() const
{
    // One set passes through all four checks, so an ID must be unique across kinds, not just
    // within one. The order decides who is blamed: a plane sharing a face's ID is reported as the
    // duplicate, since parts go first. Later checks run even after errors, so one call reports
    // them all.
    std::set<int> used;
    int errors = ValidatePartIDs(used);
    errors += ValidatePlaneIDs(used);
    errors += ValidateCoordinateSystemIDs(used);
    errors += ValidatePointIDs(used);
    return errors == 0;
}

// Returns false only for a null part or an operation whose ValidateState() fails. The other
// conditions are just asserted and don't change the result.
bool CGeomOperationsManager::AssertValidPart(const CPart* part) const
{
    TAV_ASSERT_TEXT(part, "part");
    if (!part)
        return false;
    TAV_ASSERT_TEXT(!part->GetOperationList().empty(), "operations.empty() == false");
    for (CGeometryDependencyObject* op : part->GetOperationList()) {
        TAV_ASSERT_TEXT(op, "geomOper");
        if (!op)
            continue;
        if (!op->ValidateState())
            return false;
        const IPart* owner = op->GetReferencePartConst();
        TAV_ASSERT_TEXT(owner, "geomOper->GetReferencePart()");
        // A null owner was already asserted above, so it passes here instead of being reported
        // twice.
        TAV_ASSERT_TEXT(!owner || owner == part, "operPart == part");
    }
    return true;
}

bool CGeomOperationsManager::AssertValidState() const
{
    // Reads as an implication: when there are no parts, there must be no operand parts either.
    TAV_ASSERT_TEXT(!m_parts.empty() || m_operandParts.empty(), "m_operandParts.empty() == true");
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [id, part] : *map)
            AssertValidPart(part);
    return true;
}

bool CGeomOperationsManager::CheckIntrinsicVariableUse(CGeometryDependencyObject* object)
{
    // The action collects pairs of operation and variable while it runs. A null object means the
    // search starts from the global coordinate system.
    CObjectUsesIntrinsicAction action(true);
    if (object) {
        action.Execute(object);
    } else {
        CCoordinateSystem* global = FindCoordinateSystem(kGlobalCSID);
        TAV_ASSERT_TEXT(global, "globalCS");
        if (global)
            DependencyObject::ExecuteAction(global, action);
    }
    if (action.GetFound().empty())
        return true;
    IMessageManager* mm = GetDesktopMessageManager();
    TAV_ASSERT_TEXT(mm, "msgMgr");
    // Uses were found by this point, so the answer is false even when no message can be posted.
    if (!mm)
        return false;
    for (const auto& [operation, variable] : action.GetFound()) {
        const IPart* part = operation->GetReferencePartConst();
        TarvexMessage message(1, kGeometryMessageCatalog, kMsgIntrinsicVariableUsed, -1, 6);
        // An operation without a part gets an empty text rather than no argument, so the command
        // name and variable name keep their positions.
        message.AddArg(part ? L"Part " + part->GetName() + L": " : AString());
        message.AddArg(operation->GetCommandName());
        message.AddArg(variable ? variable->GetName() : AString());
        if (part)
            SetMessageActionEntityID(message, part->GetID());
        mm->AddMessage(message);
    }
    return false;
}

bool CGeomOperationsManager::ApplyInstanceValues(const std::vector<AString>& names)
{
    IModelInstance* main = m_geomManager ? m_geomManager->GetMainInstance() : nullptr;
    if (!main)
        return false;
    // True tells the caller that a main instance existed and the regeneration was called; it says
    // nothing about how the regeneration went.
    RegenerateForVariableValues(main, names, true);
    return true;
}

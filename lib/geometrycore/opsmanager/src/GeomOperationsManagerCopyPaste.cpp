// Copy and paste of parts: the copied block of parts and everything their
// histories rest on, the paste through a temporary geometry manager, and the
// merge of another manager's content under new IDs and unique names.
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "geomkernel/DummyUndoManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/ReferencedDatasetMap.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/OperationFactory.h"
#include "geometrycore/Part.h"
#include "geometrycore/PrimitiveIdentities.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

namespace pastesupport {
// A record handed in describes a change already made: the callers run Apply first, or the objects
// already stand in their map. Without an undo manager the record is dropped and the change stays.
template <class Record>
void Hand(IUndoManager* undo, std::unique_ptr<Record> record)
{
    if (undo)
        undo->AddDeltaState(std::move(record));
}

// Index 0 goes with m_parts and index 1 with m_operandParts. Copying and inserting loop over a
// group number 0 or 1 and pick the block and the map by it, so the order must not change.
const wchar_t* const kPartBlocks[2] = {L"ToplevelParts", L"OperandParts"};

// A geometry manager that lives for one paste: no owner, no user interface,
// and, unless one is given, an undo manager that drops every record. It
// holds the objects of a copied block.
class CPasteSource {
public:
    // A private manager of the design's manager.
    CPasteSource(IGeometryCoreManager* design, int unit, IUndoManager* undo)
        : m_manager(design->CreatePrivateManager(true, undo ? undo : &m_dummyUndo, unit, nullptr))
    {
    }
    // The private manager was given the address of m_dummyUndo, a member of this object, so the
    // object has to stay where it was built. With the copy operations deleted there is no implicit
    // move either.
    CPasteSource(const CPasteSource&) = delete;
    CPasteSource& operator=(const CPasteSource&) = delete;

    // The private manager's operations manager, one of this class.
    CGeomOperationsManager* Operations() const
    {
        // Null when there is no private manager or its operations manager is of another class.
        // Read tests for this, so after a successful Read the callers use the pointer without a
        // test of their own.
        return m_manager ? dynamic_cast<CGeomOperationsManager*>(m_manager->GetGeomOperationsManager()) : nullptr;
    }

    // Reads a copied block. False when it does not read whole: no
    // "ToplevelParts" or no part in it, a part, coordinate system, plane or
    // point that is refused, or a dependency that names what is not there.
    bool Read(const io::CBlock& copied)
    {
        CGeomOperationsManager* ops = Operations();
        const io::CBlock* top = copied.FindBlock(kPartBlocks[0]);
        if (!ops || !top)
            return false;
        // The manager's block is expected inside a parent, under the name GetBlockName() gives.
        // PasteForImport meets the same nesting when it looks for that name after a write.
        io::CBlock parent(L"Paste");
        io::CBlock& content = parent.AddBlock(ops->GetBlockName());
        // The block as the operations manager stores itself: this manager's
        // own ID server, then the copied objects.
        content.Add(L"BlockVersionID", 2.0);
        ops->TarvexRangedIDServerManager::DoDataExchange(content, false);
        // Numbers of sub-blocks in the copied block: coordinate systems, top-level parts and
        // operand parts, in the order of the first three names. After the read they are compared
        // with what the manager holds, which shows up an object that was dropped on the way.
        size_t expected[4] = {0, 0, 0, 0};
        const wchar_t* const names[5] = {L"CoordinateSystems", kPartBlocks[0], kPartBlocks[1], L"Planes", L"Points"};
        for (int i = 0; i < 5; ++i) {
            const io::CBlock* sub = copied.FindBlock(names[i]);
            if (!sub) {
                // An absent block is passed on as an empty one and its expected count stays 0, so
                // a copy without operand parts, for example, still reads.
                content.AddBlock(names[i]);
                continue;
            }
            content.AddBlock(*sub);
            if (i < 3)
                for (const io::CBlock_item& item : *sub)
                    expected[i] += item.GetIfBlock() ? 1 : 0;
        }
        content.AddBlock(L"GeometryEntityLists");
        if (const io::CBlock* region = copied.FindBlock(L"RegionIdentity"))
            content.AddBlock(*region);
        // The private manager's own name server goes in beside its ID server. The flag is false
        // for writing and true for reading, as in the read that follows.
        ops->GetNameServer().DoDataExchange(content, false);

        CDataExchangeContext context = CGeomStreamioBlockObject::DefaultContext();
        const io::CReadError read = ops->DoDataExchange(parent, true, context);
        if (read.HasFailure())
            return false;
        // Counts of new entities beyond what the bodies hold are damaged
        // data: the paste would take and map that many IDs.
        std::vector<IPart*> parts;
        // With true the list includes the operand parts, whose operations can carry an identity
        // with counts just as those of top-level parts can.
        ops->GetParts(parts, true);
        for (IPart* part : parts)
            if (auto* p = dynamic_cast<CPart*>(part))
                for (CGeometryDependencyObject* op : p->GetOperationList())
                    if (auto* g = dynamic_cast<CGeometryOperation*>(op);
                        g && g->GetIdentity() && !g->GetIdentity()->HasPlausibleCounts())
                        return false;
        std::vector<int> ids;
        // A copied block with two coordinate systems must give three IDs here: the two, and the
        // global one that the private manager has by itself.
        ops->GetCoordinateSystemIDs(ids);
        // The global coordinate system is no stored one.
        if (ids.size() != expected[0] + 1 || ops->GetPartMap().size() != expected[1] || expected[1] == 0)
            return false;
        std::vector<IPart*> all;
        // Two top-level parts and three operand parts in the block must give five. The top-level
        // number has been checked by now, so a difference here points to the operand parts.
        ops->GetParts(all, true);
        if (all.size() != expected[1] + expected[2])
            return false;
        // Edges are read last because both ends must exist before a dependency can name them. A
        // block without dependencies is accepted.
        const io::CBlock* dependencies = copied.FindBlock(L"GeometryDependencies");
        return !dependencies || ops->ReadGeometryDependencies(*dependencies) == io::kNoError;
    }

private:
    // Declared before m_manager on purpose: members are built in this order and destroyed in
    // reverse, so the undo manager exists before the private manager gets its address and outlives
    // it.
    CDummyUndoManager m_dummyUndo;
    std::unique_ptr<IGeometryCoreManager> m_manager;
};

// Every ancestor of the object in the dependency graph (not the object).
void CollectAncestors(DependencyObject* start, std::vector<DependencyObject*>& out)
{
    // Seeding the set with the start keeps it out of the result even if the graph leads back to
    // it. An ancestor reached by two ways is put out once: if A rests on B and C, and both rest on
    // D, the result is B, C, D.
    std::set<DependencyObject*> seen{start};
    std::vector<DependencyObject*> stack{start};
    while (!stack.empty()) {
        DependencyObject* object = stack.back();
        stack.pop_back();
        for (DependencyObject* parent : object->GetParents())
            if (seen.insert(parent).second) {
                out.push_back(parent);
                stack.push_back(parent);
            }
    }
}

// Keeps the order in which items first came and searches from the front each time. Variables are
// compared by pointer and material names by value, so a variable used by two parts is recorded
// once.
template <class Item>
void AddOnce(std::list<Item>& list, const Item& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}
} // namespace pastesupport

// ---------------------------------------------------------------- copy

bool CGeomOperationsManager::ValidateCopySelection(const std::vector<int>& partIDs, bool& operandAsTopLevel) const
{
    // Set before the first return, so the caller gets a defined value whatever the outcome.
    operandAsTopLevel = false;
    if (partIDs.empty())
        return false;
    // A single ID may name a top-level part or an operand part; the top-level map is asked first,
    // and the flag is set only when the part is found as an operand.
    if (partIDs.size() == 1) {
        if (FindPart(partIDs.front(), false))
            return true;
        operandAsTopLevel = FindPart(partIDs.front(), true) != nullptr;
        return operandAsTopLevel;
    }
    // With several IDs, duplicates and operand parts are refused: {5, 5} fails here, and {5, 7}
    // fails below if 7 is only an operand part.
    if (std::set<int>(partIDs.begin(), partIDs.end()).size() != partIDs.size())
        return false;
    return std::all_of(partIDs.begin(), partIDs.end(), [this](int id) { return FindPart(id, false) != nullptr; });
}

bool CGeomOperationsManager::CopyParts(const std::vector<int>& partIDs, io::CBlock& block, CopyPartsReferences& record)
{
    // This class's own copy: a recording subclass records its CopyParts itself.
    return CGeomOperationsManager::CopyObjects(partIDs, {}, {}, block, record);
}

// Works in two phases. First a walk over the dependency graph gathers in local sets what has to
// come along, and a refused selection, plane or point returns from there with block and record
// untouched. Then record and block are filled from those sets. At least one part must be named,
// even when planes or points are given.
bool CGeomOperationsManager::CopyObjects(const std::vector<int>& partIDs, const std::vector<int>& planeIDs,
                                         const std::vector<int>& pointIDs, io::CBlock& block,
                                         CopyPartsReferences& record)
{
    bool operandAsTopLevel = false;
    if (!ValidateCopySelection(partIDs, operandAsTopLevel))
        return false;
    if (operandAsTopLevel) {
        // An operand part copied alone must be the only operand part of its name.
        const CPart* part = FindPart(partIDs.front(), true);
        // The comparison ignores case and leaves out the part itself, so another operand part
        // called "BOLT" blocks the copy of "Bolt".
        for (const auto& [id, other] : m_operandParts)
            if (other != part && other->GetName().CompareNoCase(part->GetName()) == 0) {
                PostGeometryMessage(1, kMsgOperandNameClash, -1, {part->GetName()}, {part->GetID()});
                return false;
            }
    }

    // Reference objects by their operation, to classify ancestors.
    std::map<const DependencyObject*, int> planeOf, pointOf;
    MapReferenceOperations(planeOf, pointOf);

    // The named parts come first, in the order given; parts found by the walk are appended behind
    // them. An index below partIDs.size() therefore marks a named part. The set named parts guards
    // against appending a part twice.
    std::vector<int> work(partIDs.begin(), partIDs.end());
    std::set<int> parts(partIDs.begin(), partIDs.end());
    std::set<int> planes, points, systems;
    std::set<DependencyObject*> visited;
    // Sorts one object into systems, planes, points or parts. The order of the tests matters:
    // coordinate systems and the reference operations of planes and points are dealt with before
    // the last test, which looks for an owning part. The global system is left out because every
    // model has its own.
    auto classify = [&](DependencyObject* object) {
        if (!visited.insert(object).second)
            return;
        if (auto* cs = dynamic_cast<CCoordinateSystem*>(object)) {
            if (!cs->IsGlobal())
                systems.insert(cs->GetID());
            return;
        }
        if (auto it = planeOf.find(object); it != planeOf.end()) {
            planes.insert(it->second);
            return;
        }
        if (auto it = pointOf.find(object); it != pointOf.end()) {
            points.insert(it->second);
            return;
        }
        auto* op = dynamic_cast<CGeometryDependencyObject*>(object);
        // An operation whose part is in neither map adds nothing. A part seen for the first time
        // also goes onto the work list, so that its coordinate system is followed up by the loop
        // below.
        const int partID = op ? static_cast<int>(op->GetParentPartID()) : id::invalidID;
        if (partID != id::invalidID && (FindPart(partID, false) || FindPart(partID, true)) &&
            parts.insert(partID).second)
            work.push_back(partID);
    };
    // The history objects copied: of each named part its last body
    // operation and what that rests on (operations after it, such as the
    // section-to of a section whose part is not copied, stay behind), and
    // what the named planes and points rest on.
    std::set<long> copiedOperations;
    // The start is put in by hand because CollectAncestors leaves it out. Recording the operation
    // IDs and classifying the owners in one pass keeps the two in step: an operation that is
    // copied has its part copied as well.
    auto collect = [&](DependencyObject* start) {
        std::vector<DependencyObject*> ancestors{start};
        pastesupport::CollectAncestors(start, ancestors);
        for (DependencyObject* object : ancestors) {
            if (auto* op = dynamic_cast<CGeometryDependencyObject*>(object))
                copiedOperations.insert(op->GetID());
            classify(object);
        }
    };
    // Classifying can append to work while this loop runs, so it goes by index and asks for the
    // size on each pass; iterators would be invalidated when the vector grows.
    for (size_t i = 0; i < work.size(); ++i) {
        CPart* part = FindPart(work[i], false);
        if (!part)
            part = FindPart(work[i], true);
        TAV_ASSERT_TEXT(part, "refPart");
        if (!part)
            return false;
        if (i < partIDs.size() && !part->GetOperationList().empty()) {
            const auto& history = part->GetOperationList();
            // If a history holds operations 10, 11 and 12 and only 10 and 11 have a body, the walk
            // starts at 11, and 12 is copied only if something else that is copied rests on it.
            // When no operation has a body, the walk starts at the last one.
            auto last = std::find_if(history.rbegin(), history.rend(), [](auto* op) { return op->HasBody(); });
            collect(last != history.rend() ? *last : history.back());
        }
        // Done for named and found parts alike: a part can name a coordinate system that none of
        // its operations rests on, and that system and its ancestors must still be in the block.
        if (CCoordinateSystem* cs = FindCoordinateSystem(part->GetPartCoordinateSystemID()))
            collect(cs);
    }
    // A plane belonging to a coordinate system cannot be named here; on paste such planes are made
    // anew with their system. A plane without a reference operation has no history to follow and
    // is refused too.
    for (int id : planeIDs) {
        auto it = m_planes.find(id);
        if (it == m_planes.end() || it->second->IsCSPlane() || !it->second->GetReferenceOperation())
            return false;
        planes.insert(id);
        collect(it->second->GetReferenceOperation());
    }
    for (int id : pointIDs) {
        auto it = m_points.find(id);
        if (it == m_points.end() || !it->second->GetReferenceOperation())
            return false;
        points.insert(id);
        collect(it->second->GetReferenceOperation());
    }

    // The record and the block.
    for (int id : partIDs)
        record.partIDs.push_back(id);
    std::vector<CPart*> topLevel, operands;
    // Keeps the order of the selection. The lookup falls back to the operand map for the case of
    // one operand part copied alone, which is thus written as a top-level part.
    for (int id : partIDs)
        topLevel.push_back(FindPart(id, false) ? FindPart(id, false) : FindPart(id, true));
    // A part that was only drawn in by the walk goes to the operand block, even if it is a
    // top-level part in this model. The set gives these parts in ascending order of ID.
    for (int id : parts)
        if (std::find(partIDs.begin(), partIDs.end(), id) == partIDs.end())
            operands.push_back(FindPart(id, false) ? FindPart(id, false) : FindPart(id, true));
    for (const std::vector<CPart*>* group : {&topLevel, &operands})
        for (CPart* part : *group) {
            std::vector<Variable*> variables;
            part->GetReferencedVariables(variables, false);
            part->EvaluateMaterialVariables(variables);
            for (Variable* variable : variables)
                pastesupport::AddOnce(record.referencedVariables, variable);
            if (!part->GetMaterialName().empty())
                pastesupport::AddOnce(record.materialNames, part->GetMaterialName());
        }
    for (int id : planes) {
        std::map<AString, Variable*> variables;
        CollectPlaneDependencies(variables, id);
        for (const auto& [name, variable] : variables)
            pastesupport::AddOnce(record.referencedVariables, variable);
    }
    for (int id : points) {
        std::map<AString, Variable*> variables;
        CollectPointDependencies(variables, id);
        for (const auto& [name, variable] : variables)
            pastesupport::AddOnce(record.referencedVariables, variable);
    }

    CDataExchangeContext context = DefaultContext();
    // In the lines that update ok, the call stands to the left of the && so that it runs even
    // after an earlier failure. The block is then filled as far as possible and the result is
    // false.
    bool ok = true;
    std::vector<const CGeometryDependencyObject*> dependants;
    for (int group = 0; group < 2; ++group) {
        io::CBlock& partsBlock = block.AddBlock(pastesupport::kPartBlocks[group]);
        for (CPart* part : group == 0 ? topLevel : operands) {
            io::CBlock partBlock(part->GetBlockName());
            ok = part->DoDataExchange(partBlock, false, true, copiedOperations, context) == io::kNoError && ok;
            partsBlock.AddBlock(std::move(partBlock));
            // Dependencies are written just for operations that went into the block; an edge of an
            // operation left behind would name an object the paste does not have, and Read would
            // refuse the block.
            for (CGeometryDependencyObject* op : part->GetOperationList())
                if (copiedOperations.count(op->GetID()))
                    dependants.push_back(op);
        }
    }
    io::CBlock& planesBlock = block.AddBlock(L"Planes");
    for (int id : planes) {
        ok = m_planes.at(id)->Write(planesBlock) && ok;
        dependants.push_back(m_planes.at(id)->GetReferenceOperation());
    }
    io::CBlock& pointsBlock = block.AddBlock(L"Points");
    for (int id : points) {
        ok = m_points.at(id)->Write(pointsBlock) && ok;
        dependants.push_back(m_points.at(id)->GetReferenceOperation());
    }
    io::CBlock& systemsBlock = block.AddBlock(L"CoordinateSystems");
    for (int id : systems) {
        CCoordinateSystem* cs = m_coordinateSystems.at(id);
        io::CBlock csBlock(cs->CGeometryDependencyObject::GetBlockName());
        ok = cs->WriteWithContext(csBlock, context) && ok;
        systemsBlock.AddBlock(std::move(csBlock));
        dependants.push_back(cs);
    }
    io::CBlock& dependencies = block.AddBlock(L"GeometryDependencies");
    for (const CGeometryDependencyObject* object : dependants)
        ok = WriteDependencyInformation(object, dependencies) && ok;
    if (m_regionIdentity)
        m_regionIdentity->DoDataExchange(block.AddBlock(L"RegionIdentity"), false);
    return ok;
}

// ---------------------------------------------------------------- paste

bool CGeomOperationsManager::PasteParts(const io::CBlock& block, ISolidraIDMap& map)
{
    // The concrete class is needed because the steps below add part, operation and name entries to
    // the map, through which the caller learns what the pasted objects are now called and
    // numbered.
    auto* idMap = dynamic_cast<CSolidraIDMap*>(&map);
    TAV_ASSERT_TEXT(idMap, "idMap");
    if (!idMap || !HasIDsForCommand())
        return false;
    // The source lives on the stack: its objects are written out and read into this model during
    // the paste, and the temporary manager goes when this function returns.
    pastesupport::CPasteSource source(m_geomManager, m_geomManager->GetModelUnits(), nullptr);
    if (!source.Read(block))
        return false;
    if (IModelInstance* main = m_geomManager->GetMainInstance())
        main->ResetModelBoundingBox();
    // With false the pasted objects get new IDs, so the same block can be pasted again into a
    // model that still holds the originals.
    const bool pasted = PasteForImport(*source.Operations(), *idMap, false);
    UpdateAllObjectsList(true);
    ResetInvalidPartCoordinateSystems(true);
    return pasted;
}

bool CGeomOperationsManager::PasteOverParts(const io::CBlock& block)
{
    // The block is read and checked first: a block that does not read whole
    // must not cost the model its objects.
    pastesupport::CPasteSource source(m_geomManager, m_geomManager->GetModelUnits(), nullptr);
    if (!source.Read(block) || !HasIDsForCommand())
        return false;
    ClearModelForPaste();
    // Anything that survived the clearing could hold an ID that the block is about to bring in
    // unchanged, so the paste is given up with a message instead of mixing the two.
    if (HasModelContent()) {
        PostGeometryMessage(1, kMsgModelNotEmptyForPaste, -1, {});
        return false;
    }
    // The map is needed by PasteForImport but is not handed on, because the objects keep their IDs
    // here.
    CSolidraIDMap map;
    const bool pasted = PasteForImport(*source.Operations(), map, true);
    UpdateAllObjectsList(true);
    if (IModelInstance* main = m_geomManager->GetMainInstance())
        main->ResetModelBoundingBox();
    ResetInvalidPartCoordinateSystems(true);
    return pasted;
}

long long CGeomOperationsManager::LargestUsedID() const
{
    // The result stays id::invalidID when the manager holds nothing but its global coordinate
    // system and that system's planes, and PasteForImport tests for that value.
    long long largest = id::invalidID;
    auto see = [&largest](long long id) { largest = std::max(largest, id); };
    for (const auto* map : {&m_parts, &m_operandParts})
        for (const auto& [id, part] : *map) {
            see(id);
            for (CGeometryDependencyObject* op : part->GetOperationList()) {
                see(op->GetID());
                auto* bodyOp = dynamic_cast<CGeometryOperation*>(op);
                if (!bodyOp || !bodyOp->GetIdentity())
                    continue;
                for (int kind = 0; kind < 3; ++kind) {
                    std::vector<COperationIdentity::IDRun> runs;
                    bodyOp->GetIdentity()->CollectIDRuns(kind, runs);
                    // A run stands for consecutive IDs: first 100 with count 5 covers 100 to 104,
                    // so 104 is noted. An empty run is skipped, as it would give first - 1.
                    for (const auto& run : runs)
                        if (run.count > 0)
                            see(run.first + run.count - 1);
                }
            }
        }
    // The three planes of a system have consecutive IDs, so with a first plane ID of 21 the last
    // is 23. These planes are accounted for here, which is why the loop over m_planes passes over
    // them.
    for (const auto& [id, cs] : m_coordinateSystems)
        if (!cs->IsGlobal())
            see(std::max<long long>(id, cs->GetFirstPlaneID() + 2));
    for (const auto& [id, plane] : m_planes)
        if (!plane->IsCSPlane())
            see(id);
    for (const auto& [id, point] : m_points)
        see(id);
    return largest;
}

// Runs on the source manager, while destination is the server of the receiving model. The new IDs
// are gathered in the map here, and references are translated afterwards with ApplyIDMap: an
// object may refer to one that this pass reaches later, so the map has to be complete first.
void CGeomOperationsManager::ReassignPasteIDs(CSolidraIDMap& map, TarvexRangedIDServerManager& destination)
{
    for (const auto& [id, cs] : m_coordinateSystems)
        if (!cs->IsGlobal())
            cs->ReassignID(map, destination);
    for (const auto* parts : {&m_parts, &m_operandParts})
        for (const auto& [id, part] : *parts)
            part->ReassignIDs(map, destination);
    // The planes of a coordinate system are passed over because their IDs follow from the first
    // plane ID of their system.
    for (const auto& [id, plane] : m_planes)
        if (!plane->IsCSPlane() && plane->GetReferenceOperation())
            plane->GetReferenceOperation()->ReassignID(map, destination);
    for (const auto& [id, point] : m_points)
        if (point->GetReferenceOperation())
            point->GetReferenceOperation()->ReassignID(map, destination);
}

// Finds the deepest system common to what the top-level parts use, hangs its children on the
// global system and deletes it with the systems above it. Example: A rests on the global system, B
// on A, C and D on B, and the parts use C and D. The cut-off is B; A and B go, and C and D then
// rest on the global system. All tests come before the first change, so an early return leaves the
// source as it was.
void CGeomOperationsManager::PrepareCoordinateSystemsForPaste()
{
    CCoordinateSystem* global = FindCoordinateSystem(kGlobalCSID);
    TAV_ASSERT_TEXT(global, "globalCS");
    if (!global)
        return;
    // The systems the top-level parts' histories rest on directly.
    std::set<CCoordinateSystem*> used;
    // Operand parts are not asked here; whether they stand in the way of dropping the systems is
    // tested further down.
    for (const auto& [id, part] : m_parts)
        for (CGeometryDependencyObject* op : part->GetOperationList())
            if (CCoordinateSystem* cs = op->GetReferenceCS())
                used.insert(cs);
    // The chain of a system up to the global one (the system first).
    auto chain = [](CCoordinateSystem* cs) {
        // The set ends the walk if the references should ever run in a circle.
        std::vector<CCoordinateSystem*> out;
        for (std::set<CCoordinateSystem*> seen; cs && seen.insert(cs).second; cs = cs->GetReferenceCS())
            out.push_back(cs);
        return out;
    };
    // The cut-off: the deepest system whose subtree holds every used one.
    CCoordinateSystem* cutOff = nullptr;
    // The cut-off is narrowed pair by pair. Both chains run from deep to global, so the first
    // entry of the old cut-off's chain that is also in the new one is the deepest common system.
    // The set is ordered by address, but the result does not depend on the order of the systems.
    for (CCoordinateSystem* cs : used) {
        const std::vector<CCoordinateSystem*> up = chain(cs);
        if (!cutOff) {
            cutOff = cs;
            continue;
        }
        const std::vector<CCoordinateSystem*> cutOffUp = chain(cutOff);
        cutOff = nullptr;
        for (CCoordinateSystem* candidate : cutOffUp)
            if (std::find(up.begin(), up.end(), candidate) != up.end()) {
                cutOff = candidate;
                break;
            }
        // The two chains share no system, so there is no common frame to drop.
        if (!cutOff)
            return;
    }
    if (!cutOff || cutOff->IsGlobal())
        return;
    // The chain runs from the cut-off upwards. The global system is taken out because it stays and
    // receives the children.
    std::vector<CCoordinateSystem*> dropped = chain(cutOff);
    dropped.erase(std::remove(dropped.begin(), dropped.end(), global), dropped.end());
    // What rests on a dropped system other than through the cut-off keeps
    // the whole chain: nothing is dropped then.
    std::vector<CGeometryDependencyObject*> children;
    // Of the chain, just the cut-off may have children outside it. In the example above, a further
    // system resting on A would be moved if A went, so it stops the whole step. B as a child of A
    // is part of the chain and is passed over.
    for (CCoordinateSystem* cs : dropped)
        for (DependencyObject* child : cs->GetChildren()) {
            auto* object = dynamic_cast<CGeometryDependencyObject*>(child);
            if (!object)
                return;
            const bool inChain = std::find(dropped.begin(), dropped.end(), object) != dropped.end();
            if (!inChain && cs != cutOff)
                return;
            if (!inChain)
                children.push_back(object);
        }
    // The reference pointer of an operation is kept apart from the graph edges, so operand parts
    // are tested by that pointer as well.
    for (const auto& [id, part] : m_operandParts)
        for (CGeometryDependencyObject* op : part->GetOperationList())
            if (std::find(dropped.begin(), dropped.end(), op->GetReferenceCS()) != dropped.end() &&
                op->GetReferenceCS() != cutOff)
                return;
    // The cut-off's children rest on the global system instead.
    for (CGeometryDependencyObject* child : children) {
        if (child->GetReferenceCS() == cutOff)
            child->SetReferenceCSPointer(global);
        child->RemoveParent(cutOff);
        child->AddParent(global);
    }
    // A part holds its coordinate system by ID, so this reference has to be moved separately from
    // pointers and edges.
    for (int group = 0; group < 2; ++group)
        for (const auto& [id, part] : group == 0 ? m_parts : m_operandParts)
            if (part->GetPartCoordinateSystemID() == cutOff->GetID())
                part->GetAttributes().SetPartCoordinateSystemID(kGlobalCSID);
    // Each system is cut out of the graph before it is deleted, so that no neighbour keeps a
    // pointer to it. The loops run over copies because RemoveParent changes the lists of parents
    // and children.
    for (CCoordinateSystem* cs : dropped) {
        for (DependencyObject* parent : std::vector<DependencyObject*>(cs->GetParents().begin(), cs->GetParents().end()))
            cs->RemoveParent(parent);
        for (DependencyObject* child : std::vector<DependencyObject*>(cs->GetChildren().begin(), cs->GetChildren().end()))
            child->RemoveParent(cs);
        // The three planes belong to the system and go with it. The test for a coordinate system
        // plane keeps another plane that happens to have such an ID.
        for (int i = 0; i < 3; ++i)
            if (auto it = m_planes.find(cs->GetFirstPlaneID() + i); it != m_planes.end() && it->second->IsCSPlane()) {
                delete it->second;
                m_planes.erase(it);
            }
        // The key is read from the object, so erasing has to come before deleting. The lookup also
        // needs the ID to be the map key still, which is why PasteForImport prepares the systems
        // before it reassigns IDs.
        m_coordinateSystems.erase(cs->GetID());
        delete cs;
    }
}

// Changes the source on the way: systems are dropped, IDs and names replaced. It can therefore be
// used for one paste only. The order of the steps is fixed, since dropped systems should take no
// new IDs and the source is written out only when IDs and names are final.
bool CGeomOperationsManager::PasteForImport(CGeomOperationsManager& source, CSolidraIDMap& map, bool keepIDs)
{
    // 1. A second region is not pasted; a copy of the region alone then
    // pastes nothing, which is no failure.
    bool regionLeftOut = false;
    if (source.HasRegion() && HasRegion()) {
        regionLeftOut = true;
        PostGeometryMessage(0, kMsgPastedRegionLeftOut, 120077, {});
        const int regionID = source.GetRegionPartID();
        if (auto it = source.m_parts.find(regionID); it != source.m_parts.end()) {
            // The operations are taken off their parents before the part is deleted, so that no
            // remaining object of the source lists a deleted child.
            for (CGeometryDependencyObject* op : it->second->GetOperationList())
                for (DependencyObject* parent : std::vector<DependencyObject*>(op->GetParents().begin(),
                                                                                op->GetParents().end()))
                    op->RemoveParent(parent);
            delete it->second;
            source.m_parts.erase(it);
            source.m_objectsPass.unknown = true;
        }
        source.m_regionIdentity.reset();
    }
    // True if the region was the only top-level part in the block, false if there was nothing to
    // paste in the first place.
    if (source.m_parts.empty())
        return regionLeftOut;

    // 2. The source's objects stand in its cut-off coordinate system: that
    // system and what it rests on are not pasted.
    source.PrepareCoordinateSystemsForPaste();

    // 3. IDs: kept, with this manager's server moved past them, or new ones
    // from this manager's server.
    const int currentCSID = GetCurrentCoordinateSystemID();
    if (keepIDs) {
        // Parts and operations are mapped to themselves, so later steps that go through the map,
        // such as MapStoredIDs, work the same way in both cases.
        for (const auto* parts : {&source.m_parts, &source.m_operandParts})
            for (const auto& [id, part] : *parts) {
                map.AddPartID(id, id);
                for (CGeometryDependencyObject* op : part->GetOperationList())
                    map.AddOperationID(static_cast<int>(op->GetID()), static_cast<int>(op->GetID()));
            }
        // If the largest kept ID is 57 and the server would give 40 next, it is moved past 57; if
        // it would give 60, it stays. Without this, a later object could get an ID that a pasted
        // one already has.
        const long long largest = source.LargestUsedID();
        if (largest != id::invalidID && largest >= GetNextUniqueID(0))
            AdvancePastID(static_cast<id::ID>(largest), 0);
    } else {
        source.ReassignPasteIDs(map, *this);
        // What rested on the source's global coordinate system rests on this
        // model's current one.
        map.AddOperationID(kGlobalCSID, currentCSID);
        // This second pass translates references. It comes after the entry for the global system,
        // so that references to that system are translated too.
        for (const auto* parts : {&source.m_parts, &source.m_operandParts})
            for (const auto& [id, part] : *parts)
                part->ApplyIDMap(map);
        for (const auto& [id, cs] : source.m_coordinateSystems)
            if (!cs->IsGlobal())
                cs->ApplyIDMap(map);
        for (const auto& [id, plane] : source.m_planes)
            if (!plane->IsCSPlane() && plane->GetReferenceOperation())
                plane->GetReferenceOperation()->ApplyIDMap(map);
        for (const auto& [id, point] : source.m_points)
            if (point->GetReferenceOperation())
                point->GetReferenceOperation()->ApplyIDMap(map);
    }
    if (source.m_regionIdentity && !HasRegion())
        source.m_regionIdentity->MapStoredIDs(map);

    // 4. Unique names here: names that are free are taken first, so that a
    // name made unique never takes the name of another pasted object.
    struct Named {
        // The name as it was in the source. It is not changed by rename, so it can serve as the
        // old name in the map after the object has its new one.
        AString name;
        // Parts, coordinate systems, planes and points set their names in different ways; the
        // function hides this from the loops below. The lambdas copy the object pointer under a
        // name of their own, since C++17 does not let them capture a structured binding directly.
        std::function<void(const AString&)> rename;
        bool part;
        bool cs;
    };
    std::vector<Named> named;
    for (const auto* parts : {&source.m_parts, &source.m_operandParts})
        for (const auto& [id, part] : *parts)
            named.push_back({part->GetName(), [p = part](const AString& n) { p->SetNameNOUndo(n); }, true, false});
    for (const auto& [id, cs] : source.m_coordinateSystems)
        if (!cs->IsGlobal())
            named.push_back({cs->GetName(), [c = cs](const AString& n) { c->SetNameNoUndo(n); }, false, true});
    for (const auto& [id, plane] : source.m_planes)
        if (!plane->IsCSPlane())
            named.push_back({plane->GetName(), [p = plane](const AString& n) { p->GetAttributes().SetName(n); },
                             false, false});
    for (const auto& [id, point] : source.m_points)
        named.push_back({point->GetName(), [p = point](const AString& n) { p->GetAttributes().SetName(n); },
                         false, false});
    // Holds pointers into named, so named must not grow from here on.
    std::vector<Named*> clashing;
    for (Named& object : named) {
        if (object.name.empty())
            continue;
        if (!m_nameServer.IsNameUnique(object.name)) {
            clashing.push_back(&object);
            continue;
        }
        // Takes the name in this model at once, so if two pasted objects share a free name, the
        // first keeps it and the second ends up among the clashing ones. Suppose the model has
        // "Box" and the source brings "Box" and "Box_1": "Box_1" is taken here, and the new name
        // for "Box" then cannot be "Box_1".
        SetNameWithUndo(AString(), object.name);
    }
    for (Named* object : clashing) {
        const AString unique = m_nameServer.GetUniqueName(object->name);
        object->rename(unique);
        SetNameWithUndo(AString(), unique);
        // Name changes are reported for parts and coordinate systems; planes and points are
        // renamed without an entry.
        if (object->part)
            map.AddPartName(object->name, unique);
        else if (object->cs)
            map.AddCoordinateSystemName(object->name, unique);
    }

    // 5. The source's content written as one block and read into this
    // model; the source's global coordinate system is named by this model's
    // current one in the dependencies.
    io::CBlock paste(L"TopLevelPasteBlockForImport");
    CDataExchangeContext context = DefaultContext();
    // The source's global system carries this model's current ID only while the source is written,
    // and gets its own back right after. When pasting over a cleared model the current system is
    // the global one, and nothing changes in effect.
    const bool renumbered = source.RenumberGlobalCoordinateSystem(currentCSID) != id::invalidID;
    source.DoDataExchange(paste, false, context);
    io::CBlock& dependencies = paste.AddBlock(L"GeometryDependencies");
    source.WriteGeometryDependencies(dependencies);
    if (renumbered)
        source.RenumberGlobalCoordinateSystem(kGlobalCSID);
    const io::CBlock* operations = paste.FindBlock(source.GetBlockName());
    if (!operations)
        return false;
    InsertPastedObjects(*operations, dependencies);
    // Asked after the insertion, and only if this model has no region yet. The block is copied
    // because DoDataExchange takes one it may modify.
    if (!HasRegion())
        if (const io::CBlock* region = operations->FindBlock(L"RegionIdentity")) {
            auto identity = std::make_unique<CRegionOperationIdentity>(this);
            io::CBlock copy = *region;
            identity->DoDataExchange(copy, true);
            m_regionIdentity = std::move(identity);
        }

    // 6. This model is evaluated; the source goes with its temporary manager.
    IModelInstance* main = m_geomManager->GetMainInstance();
    TAV_ASSERT_TEXT(main, "mgrInst");
    if (main)
        RegenerateInstance(main, true);
    return true;
}

// Reads the objects in the order systems, parts, planes, points and connects them last, when both
// ends of each edge can be found. Every inserted object gets an undo record if there is an undo
// manager, and is noted in the command info if there is one. What cannot be used is deleted and
// passed over, without stopping the rest.
void CGeomOperationsManager::InsertPastedObjects(const io::CBlock& operations, const io::CBlock& dependencies)
{
    CDataExchangeContext context = DefaultContext();
    CGeometryTarvexCommandInfo* info = CommandInfo();
    IUndoManager* undo = UndoManager();
    io::CReadError status;
    std::vector<CGeometryDependencyObject*> added;

    if (const io::CBlock* systems = operations.FindBlock(L"CoordinateSystems"))
        for (const io::CBlock_item& item : *systems) {
            const io::CBlock* csBlock = item.GetIfBlock();
            if (!csBlock)
                continue;
            CGeometryDependencyObject* object = ReadOperation(this, *csBlock, status, context);
            auto* cs = dynamic_cast<CCoordinateSystem*>(object);
            // Also drops a system whose ID this model already has. It is object that is deleted,
            // not cs, because the cast gives null for an object of another class, which would
            // otherwise be lost.
            if (!cs || cs->IsGlobal() || m_coordinateSystems.count(cs->GetID())) {
                delete object;
                continue;
            }
            const int id = cs->GetID();
            auto delta = std::make_unique<CCoordinateSystemMapDeltaState>(m_coordinateSystems, false);
            delta->RecordItem(id, cs, true);
            delta->Apply();
            pastesupport::Hand(undo, std::move(delta));
            CreateDefaultPlanes(cs);
            // CreateDefaultPlanes has already put the planes into m_planes, so this record is
            // built with true and not applied, unlike the one for the system itself.
            auto planes = std::make_unique<CPlaneMapDeltaState>(m_planes, true);
            for (int i = 0; i < 3; ++i)
                if (auto it = m_planes.find(cs->GetFirstPlaneID() + i); it != m_planes.end())
                    planes->RecordItem(it->first, it->second, true);
            pastesupport::Hand(undo, std::move(planes));
            if (info) {
                info->AddInfoType(2);
                info->AddInfoSubType(16);
                info->AddNewCoordinateSystemID(id);
                info->AddNewOperationID(id);
            }
            added.push_back(cs);
        }

    for (int group = 0; group < 2; ++group) {
        const io::CBlock* partsBlock = operations.FindBlock(pastesupport::kPartBlocks[group]);
        if (!partsBlock)
            continue;
        auto& map = group == 0 ? m_parts : m_operandParts;
        for (const io::CBlock_item& item : *partsBlock) {
            const io::CBlock* partBlock = item.GetIfBlock();
            if (!partBlock)
                continue;
            CPart* part = CPart::ReadPartFromBlock(this, *partBlock, status, context);
            if (!part)
                continue;
            const int id = part->GetID();
            // An ID must be free in both maps, as parts of either kind are looked up by the same
            // ID. The top-level group is read first, so if an ID stood in both groups the
            // top-level part would stay.
            if (id == id::invalidID || m_parts.count(id) || m_operandParts.count(id)) {
                delete part;
                continue;
            }
            auto delta = std::make_unique<CPartMapDeltaState>(map, false);
            delta->RecordItem(id, part, true);
            delta->Apply();
            pastesupport::Hand(undo, std::move(delta));
            if (info) {
                info->AddInfoType(part->IsModel() ? 1 : 2);
                info->AddInfoSubType(16);
                // An operand part is not reported as a new element, though its operations are
                // listed; the change notice below is likewise for top-level parts.
                if (group == 0)
                    info->AddNewElement(id);
                for (CGeometryDependencyObject* op : part->GetOperationList())
                    info->AddNewOperationID(static_cast<int>(op->GetID()));
            }
            // These operations are gathered so that the edges to their parents can be put on
            // record at the end.
            for (CGeometryDependencyObject* op : part->GetOperationList())
                added.push_back(op);
            if (group == 0)
                m_geomManager->NotifyPartChanged(16, part);
        }
    }

    if (const io::CBlock* planes = operations.FindBlock(L"Planes"))
        for (const io::CBlock_item& item : *planes) {
            const io::CBlock* sub = item.GetIfBlock();
            // Planes of a coordinate system were made together with their system above; reading
            // them again would give them twice.
            if (!sub || sub->Name().CompareNoCase(L"CSGeometryPlane") == 0)
                continue;
            CPlane3DDefinition* plane = ReadPlaneDefinition(this, *sub, status);
            // A plane without a reference operation could not take part in the graph, and an ID
            // already in use must not be replaced. Deleting null is harmless, so one branch serves
            // all three cases. Points are handled in the same way.
            if (!plane || !plane->GetReferenceOperation() || m_planes.count(static_cast<int>(plane->GetID()))) {
                delete plane;
                continue;
            }
            const int id = static_cast<int>(plane->GetID());
            auto delta = std::make_unique<CPlaneMapDeltaState>(m_planes, false);
            delta->RecordItem(id, plane, true);
            delta->Apply();
            pastesupport::Hand(undo, std::move(delta));
            if (info) {
                info->AddInfoType(2);
                info->AddNewPlaneID(id);
            }
            added.push_back(plane->GetReferenceOperation());
        }
    if (const io::CBlock* points = operations.FindBlock(L"Points"))
        for (const io::CBlock_item& item : *points) {
            const io::CBlock* sub = item.GetIfBlock();
            if (!sub)
                continue;
            CPoint3DDefinition* point = ReadPointDefinition(this, *sub, status);
            if (!point || !point->GetReferenceOperation() || m_points.count(static_cast<int>(point->GetID()))) {
                delete point;
                continue;
            }
            const int id = static_cast<int>(point->GetID());
            auto delta = std::make_unique<CPointMapDeltaState>(m_points, false);
            delta->RecordItem(id, point, true);
            delta->Apply();
            pastesupport::Hand(undo, std::move(delta));
            if (info) {
                info->AddInfoType(2);
                info->AddNewPointID(id);
            }
            added.push_back(point->GetReferenceOperation());
        }

    // The edges are read as stored, then taken back and made again through
    // one undo record, so that undoing the paste leaves no edge from a
    // pasted object to this model's objects.
    ReadGeometryDependencies(dependencies);
    auto graph = std::make_unique<CDependencyGraphDeltaState>();
    for (CGeometryDependencyObject* object : added) {
        // A copy, because RemoveParent changes the list it was taken from. Parents are the side
        // recorded, so an edge between two pasted objects is recorded once, from its child.
        const std::vector<DependencyObject*> parents(object->GetParents().begin(), object->GetParents().end());
        for (DependencyObject* parent : parents) {
            object->RemoveParent(parent);
            graph->AddEdge(object, parent, true);
        }
    }
    // Until this call the pasted objects have no parents; Apply puts the edges back, and what
    // follows can rely on the graph.
    graph->Apply();
    pastesupport::Hand(undo, std::move(graph));
    UpdateRegionPart(m_geomManager->GetMainInstance(), false);
}

// ---------------------------------------------------------------- model-wide

void CGeomOperationsManager::ResetInvalidPartCoordinateSystems(bool onlyValid)
{
    // Gathers the names so that one message covers the lot. Operand parts lose an unknown
    // coordinate system too, but are not named in it, so if they are the only ones affected no
    // message is posted.
    std::vector<AString> names;
    for (int group = 0; group < 2; ++group)
        for (const auto& [id, part] : group == 0 ? m_parts : m_operandParts) {
            TAV_ASSERT_TEXT(part, "part");
            if (!part)
                continue;
            const int csID = part->GetPartCoordinateSystemID();
            // A part without a coordinate system has none to lose, whatever
            // the flag says.
            if (csID == id::invalidID || FindCoordinateSystem(csID))
                continue;
            part->SetPartCoordinateSystemID(id::invalidID);
            if (group == 0)
                names.push_back(part->GetName());
        }
    if (names.empty())
        return;
    AString text;
    // The separator is put before every name but the first, giving "Box1, Box2".
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? L", " : L"") + names[i];
    PostGeometryMessage(0, kMsgCoordinateSystemReferenceLost, -1, {text});
}

// An empty model has one coordinate system (the global one), its three planes and one entity list.
// Any other number counts as content, and PasteOverParts then refuses to go on.
bool CGeomOperationsManager::HasModelContent() const
{
    return !m_parts.empty() || !m_operandParts.empty() || !m_points.empty() || m_coordinateSystems.size() != 1 ||
           m_planes.size() != 3 || m_entityLists.size() != 1;
}

// Returns the ID the system had, not the new one, or id::invalidID if there is no global system.
// The map entry stays under kGlobalCSID, so a second call finds the system again and can restore
// its ID.
int CGeomOperationsManager::RenumberGlobalCoordinateSystem(int newID)
{
    CCoordinateSystem* global = FindCoordinateSystem(kGlobalCSID);
    TAV_ASSERT_TEXT(global, "0");
    if (!global)
        return id::invalidID;
    global->SetObjectID(newID);
    return kGlobalCSID;
}

// Top-level parts go first, because operand parts can be removed only once nothing refers to them.
// IDs are gathered before deleting, and parts, systems and planes are looked up again one by one,
// since an earlier deletion may have taken a later object with it.
void CGeomOperationsManager::ClearModelForPaste()
{
    std::vector<int> ids;
    GetPartIDs(ids);
    for (int id : ids)
        if (FindPart(id, false))
            DeletePartWithUndo(id, false);
    DeleteUnreferencedOperandParts();
    std::vector<int> systems;
    GetCoordinateSystemIDs(systems);
    for (int id : systems)
        if (id != kGlobalCSID && FindCoordinateSystem(id))
            DeleteWithDependents(FindCoordinateSystem(id), false);
    std::vector<int> points;
    GetPointIDs(points);
    for (int id : points)
        DeletePoint(id);
    std::vector<int> planes;
    GetPlaneIDs(planes);
    // What is left of the coordinate system planes belongs to the global system, which stays.
    for (int id : planes)
        if (CPlane3DDefinition* plane = FindPlane(id); plane && !plane->IsCSPlane())
            DeletePlane(id);
    // The current system may have been among the deleted ones, so the pointer is set anew. The
    // paste that follows reads its ID.
    m_currentCS = FindCoordinateSystem(kGlobalCSID);
}

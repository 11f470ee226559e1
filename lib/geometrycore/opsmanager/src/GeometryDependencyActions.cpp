/*
 * Visitors for the dependency graph: each Execute is handed one node, casts it to a geometry
 * object and adds what it finds to members of the action. They look for use of intrinsic
 * variables, use of given variable names, references to parts, and the elements that a deletion
 * would take along. The findings build up over the nodes, so they are complete only once the last
 * node has been handed in; the getters then add them to the caller's containers.
 */
#include "geometrycore/GeometryDependencyActions.h"

#include "geomkernel/OperationParameter.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

namespace {
CGeometryDependencyObject* GeometryNode(DependencyObject* node)
{
    // A node of another kind is asserted and comes back as null, so each Execute tests the result
    // before using it.
    auto* geomObj = dynamic_cast<CGeometryDependencyObject*>(node);
    TAV_ASSERT_TEXT(geomObj, "geomObj");
    return geomObj;
}

// The variables the node's own record uses, ordered by variable.
std::set<Variable*> OwnVariables(CGeometryDependencyObject* node)
{
    std::set<Variable*> variables;
    // The final false keeps the search to this node; CPart::GetReferencedVariables passes true
    // where it wants the ancestors too.
    CGeometryDependencyObject::CollectReferencedVariables(node, variables, false);
    return variables;
}
} // namespace

bool CObjectUsesIntrinsicAction::Execute(DependencyObject* node)
{
    CGeometryDependencyObject* geomObj = GeometryNode(node);
    if (!geomObj)
        return false;
    for (Variable* variable : OwnVariables(geomObj)) {
        // The name alone does not decide: the variable must be the very object registered as
        // intrinsic under that name. Another variable that merely shares the name is passed over.
        if (!variable || Value::GetIntrinsicVariable(variable->GetName()) != variable)
            continue;
        const int type = geomObj->GetOperationType();
        const AString& name = variable->GetName();
        // With the permission set, T is accepted in an equation based curve, and U and V in an
        // equation based surface. T in a surface is still reported, and so is U in a curve.
        const bool allowed = m_allowEquationParameters &&
                             ((type == IGeometryOperationKinds::kEquationBasedCurve && name == val::kIntrinsicT) ||
                              (type == IGeometryOperationKinds::kEquationBasedSurface &&
                               (name == val::kIntrinsicU || name == val::kIntrinsicV)));
        // There is one entry per variable, so a node that uses two disallowed variables appears
        // twice.
        if (!allowed)
            m_found.emplace_back(geomObj, variable);
    }
    return true;
}

bool CollectObjectsWithVariables::Execute(DependencyObject* node)
{
    CGeometryDependencyObject* geomObj = GeometryNode(node);
    if (!geomObj)
        return true;
    for (Variable* variable : OwnVariables(geomObj)) {
        for (const AString& name : m_names) {
            if (variable && variable->GetName() == name) {
                // One matching name is enough, so the search of this node ends here.
                m_objects.insert(geomObj);
                return true;
            }
        }
    }
    return true;
}

bool CReferenceToTopLevelPartAction::Execute(DependencyObject* node)
{
    if (m_mode != 1) {
        TAV_ASSERT_TEXT(false, "0");
        return true;
    }
    CGeometryDependencyObject* geomObj = GeometryNode(node);
    if (!geomObj)
        return true;
    // An operation that creates a face coordinate system is examined even when it does not belong
    // to a part's history; other nodes outside a history are passed over.
    if (geomObj->GetOperationType() != IGeometryOperationKinds::kCreateFaceCoordinateSystem &&
        !geomObj->BelongsToPartHistory())
        return true;
    IPart* part = geomObj->GetReferencePart();
    if (!part)
        return true;
    m_found.insert(geomObj);
    IOperationsManager* ops = geomObj->GetOperationsManager();
    // False means that the referenced part was found with the flag CDeleteDependentElementsAction
    // uses for top-level parts. The node is already in m_found by then, whichever result follows.
    return !(ops && ops->FindPart(part->GetID(), false));
}

void CReferenceToTopLevelPartAction::GetFoundObjects(std::vector<CGeometryDependencyObject*>& objects) const
{
    objects.insert(objects.end(), m_found.begin(), m_found.end());
}

bool CDeleteDependentElementsAction::Execute(DependencyObject* node)
{
    if (m_mode != 1) {
        TAV_ASSERT_TEXT(false, "0");
        return true;
    }
    CGeometryDependencyObject* geomObj = GeometryNode(node);
    if (!geomObj)
        return true;
    // Recorded before the later exits, so a node without a suitable operations manager still
    // counts as visited.
    m_visited.insert(geomObj);
    // The node's operations manager is one of this class: planes and points are its own.
    auto* ops = dynamic_cast<CGeomOperationsManager*>(geomObj->GetOperationsManager());
    if (!ops)
        return true;
    const int id = geomObj->GetID();
    if (dynamic_cast<CGeometryOperation*>(geomObj)) {
        IPart* refPart = geomObj->GetReferencePart();
        TAV_ASSERT_TEXT(refPart, "refPart");
        const int partID = refPart ? refPart->GetID() : id::invalidID;
        TAV_ASSERT_TEXT(partID != id::invalidID, "partID != id::invalidID");
        // A part is listed only through its first operation. With a history of box, fillet and
        // move, visiting the fillet adds nothing, while visiting the box adds the part.
        auto initial = [geomObj](const CPart* part) {
            return !part->GetOperationList().empty() && part->GetOperationList().front() == geomObj;
        };
        if (CPart* part = ops->FindPart(partID, false)) {
            if (initial(part))
                m_topLevelParts.insert(partID);
        } else if (CPart* operand = ops->FindPart(partID, true)) {
            if (initial(operand))
                m_operandParts.insert(partID);
        } else {
            TAV_ASSERT_TEXT(false, "0");
        }
    }
    // A reference object is collected when the operations manager knows it.
    auto collect = [id](bool isKind, bool known, std::set<int>& into, const char* idText, const char* knownText) {
        if (!isKind)
            return;
        // The captured id does not hide the namespace here, because a name before :: is looked up
        // among namespaces and types, not variables.
        TAV_ASSERT_TEXT(id != id::invalidID, idText);
        TAV_ASSERT_TEXT(known, knownText);
        if (known)
            into.insert(id);
    };
    collect(dynamic_cast<CPointOperation*>(geomObj) != nullptr, ops->FindPoint(id) != nullptr, m_points,
            "pointID != id::invalidID", "pointDef");
    collect(dynamic_cast<CPlaneOperation*>(geomObj) != nullptr, ops->FindPlane(id) != nullptr, m_planes,
            "planeID != id::invalidID", "planeDef");
    collect(dynamic_cast<CCoordinateSystem*>(geomObj) != nullptr, ops->FindCoordinateSystem(id) != nullptr,
            m_coordinateSystems, "csID != id::invalidID", "foundCS");
    return true;
}

void CDeleteDependentElementsAction::GetResults(std::set<CGeometryDependencyObject*>& visited,
                                                std::set<int>& topLevelParts, std::set<int>& operandParts,
                                                std::set<int>& points, std::set<int>& planes,
                                                std::set<int>& coordinateSystems) const
{
    // Merges into the caller's sets without clearing them, so results of several actions can be
    // gathered in one place.
    visited.insert(m_visited.begin(), m_visited.end());
    topLevelParts.insert(m_topLevelParts.begin(), m_topLevelParts.end());
    operandParts.insert(m_operandParts.begin(), m_operandParts.end());
    points.insert(m_points.begin(), m_points.end());
    planes.insert(m_planes.begin(), m_planes.end());
    coordinateSystems.insert(m_coordinateSystems.begin(), m_coordinateSystems.end());
}

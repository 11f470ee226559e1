// The data manager's lookups: property servers by name, key or operation,
// the operation that stands for a part, and the face points of the part
// drawings.
#include "solidra/SolidraDataManager.h"

#include <algorithm>

#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/Part.h"
#include "geometrycore/PolylineOperation.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geomkernel/PolylineParameters.h"
#include "solidra/OperationProperty.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/ReferenceRecords.h"
#include "solidra/SolidraManager.h"

namespace {
// The polyline operations of a part's history, in order.
std::vector<IPolylineOperation*> PolylinesOf(const CPart& part)
{
    std::vector<IGeometryOperation*> operations;
    part.CollectOperations(operations);
    std::vector<IPolylineOperation*> polylines;
    for (IGeometryOperation* operation : operations)
        if (auto* polyline = dynamic_cast<IPolylineOperation*>(operation))
            polylines.push_back(polyline);
    return polylines;
}
} // namespace

// The sources are tried in a fixed order and the first match wins: part properties, then an
// operation of the part the name points to, then reference objects, then polyline segments.
// Segments come last because that search may have to make servers on the way. An empty name ends
// here, so it cannot match an object that has no name. The pointer returned is borrowed; a part's
// server stays owned by m_PartProperties.
IPropServer* CSolidraDataManager::FindPropServerByName(const AString& name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& p : m_PartProperties)
        if (p->GetName() == name)
            return p.get();
    // "<part>:<script command>:<n>": the operation of the part's history that
    // the name gives; the part may be one an operation consumed.
    const std::vector<AString> fields = name.TokenizeString(L":", true);
    // Exactly three fields are needed: "Box:CreateBox:1" gives "Box", "CreateBox" and "1", and
    // "Box" is looked up as the part. A name of two or four fields leaves part null and falls
    // through to the reference objects.
    auto* part = fields.size() == 3 ? dynamic_cast<CPart*>(m_hub->FindPartByName(fields[0], true)) : nullptr;
    if (part) {
        std::vector<IGeometryOperation*> operations;
        part->CollectOperations(operations);
        // The fields serve only to find the part. The match itself compares the whole name with
        // each server's name, so the script command and the number are not parsed.
        for (IGeometryOperation* operation : operations) {
            COperationProperty* server = FindOperationProperty(operation->GetID());
            if (server && server->GetName() == name)
                return server;
        }
    }
    // A reference object may carry a name that looks like an operation's.
    if (IPropServer* server = FindReferencePropertyServer(name))
        return server;
    return FindSegmentPropertyByName(name);
}

// Gathers the ids of everything that carries the name, in the order coordinate systems, planes,
// points, object lists, face lists, and then returns the first one that has a server. If
// coordinate system 12 and plane 30 share the name, ids is {12, 30}; should 12 have no server, the
// search goes on and gives that of 30.
IPropServer* CSolidraDataManager::FindReferencePropertyServer(const AString& name) const
{
    CGeometryManager* manager = m_hub->GetGeometryManager();
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    if (!operations)
        return nullptr;
    std::vector<int> ids;
    std::vector<ICoordinateSystem*> systems;
    operations->GetCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems)
        if (cs && cs->GetName() == name)
            ids.push_back(cs->GetID());
    std::vector<IPlane3DDefinition*> planes;
    operations->GetPlanes(planes);
    for (IPlane3DDefinition* plane : planes)
        if (plane && plane->GetName() == name)
            ids.push_back(int(plane->GetID()));
    std::vector<IPoint3DDefinition*> points;
    operations->GetPoints(points);
    for (IPoint3DDefinition* point : points)
        if (point && point->GetName() == name)
            ids.push_back(int(point->GetID()));
    for (int kind : {CEntityListData::kObject, CEntityListData::kFace}) {
        std::vector<IGeometryEntityListOperation*> lists;
        operations->GetEntityLists(lists, kind);
        for (IGeometryEntityListOperation* list : lists)
            if (list && list->GetName() == name)
                ids.push_back(list->GetID());
    }
    for (int id : ids)
        if (IPropServer* server = GetReferencePropertyServer(id))
            return server;
    return nullptr;
}

COperationProperty* CSolidraDataManager::FindOperationPropertyOf(const IGeometryOperation* operation) const
{
    return operation ? FindOperationProperty(operation->GetID()) : nullptr;
}

// The sign is tested before the cast: an index of -1 would become a huge unsigned number and be
// looked up as a segment.
CPolylineSegmentProperty* CSolidraDataManager::FindSegmentProperty(int operationID, short segmentIndex) const
{
    return segmentIndex < 0 ? nullptr : GetSegmentPropertyServer(operationID, unsigned(segmentIndex));
}

// Walks the polylines of each part whose name fits and compares the name of every segment's
// server. The colon belongs to the prefix test: for "Box10:..." the part "Box1" is passed over,
// since the name does not start with "Box1:".
CPolylineSegmentProperty* CSolidraDataManager::FindSegmentPropertyByName(const AString& name) const
{
    if (name.empty())
        return nullptr;
    std::vector<IPart*> parts;
    m_hub->GetAllParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<CPart*>(p);
        // A segment's name starts with its part's: other parts make no servers.
        if (!part || !name.StartsWith(part->GetName() + L":"))
            continue;
        for (IPolylineOperation* polyline : PolylinesOf(*part)) {
            // A polyline without parameters counts as having no segments, so the loop below does
            // not run for it.
            const int count = polyline->GetParameters() ? polyline->GetParameters()->GetNumSegments() : 0;
            for (int k = 0; k < count; ++k)
                if (CPolylineSegmentProperty* server = GetSegmentPropertyServer(polyline->GetID(), unsigned(k)))
                    if (server->GetName() == name)
                        return server;
        }
    }
    return nullptr;
}

// The loop runs through the whole history without a break, so the last operation that stands for
// the part wins: with operations 5, 8 and 9, of which 5 and 8 stand for it, the answer is 8. Null
// means that the part was not found or that none of its operations stands for it.
IGeometryOperation* CSolidraDataManager::GetPartSelectionOperation(int partID) const
{
    CGeometryManager* manager = m_hub->GetGeometryManager();
    CGeomOperationsManager* operations = manager ? manager->GetGeomOperationsManager() : nullptr;
    auto* part = operations ? dynamic_cast<CPart*>(operations->GetPart(partID, false)) : nullptr;
    if (!part)
        return nullptr;
    std::vector<IGeometryOperation*> history;
    part->GetOperations(history);
    IGeometryOperation* standing = nullptr;
    for (IGeometryOperation* operation : history)
        if (COperationProperty* server = FindOperationPropertyOf(operation); server && server->StandsForPart())
            standing = operation;
    return standing;
}

// Without a drawing for the part, points is left as the caller passed it; it is not emptied.
void CSolidraDataManager::GetPartFacePoints(int partID, std::map<int, CPos3D>& points, IDesignInstance* design) const
{
    if (CSolidraDrawing* drawing = FindDrawing(partID))
        drawing->GetFacePoints(design, points);
}

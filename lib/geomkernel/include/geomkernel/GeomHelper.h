#pragma once
// CGeomHelper: a stateless convenience object built on the stack around one
// geometry manager to ask compound questions of the geometry core: part
// names and IDs, sheets, faces and edges of a selection, alignment of
// coordinate systems, whether a position's entity still exists, boxes and
// simple contact tests between parts and faces.
#include <map>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class IGeometryManager;
class IGeometryManagerInstance;
class IInterrogationManager;
class IGeomOperationsManager;
class IPart;
class IBody;
class VariableValues;
class CGeometryPosition;
class CEntityIDList;
class ISolidraIDMap;

class CGeomHelper {
public:
    // variation: null for the current (main) one.
    explicit CGeomHelper(IGeometryManager* manager, const VariableValues* variation = nullptr);
    virtual ~CGeomHelper() = default;

    // ---- parts ----
    AString GetPartName(int partID) const;
    int GetPartIDByName(const AString& name) const;
    bool IsModelPart(int partID) const;
    IBody* GetBody(int partID) const;
    bool PartHasBody(int partID) const { return GetBody(partID) != nullptr; }
    bool IsSheetBody(int partID) const;
    void GetSheetPartIDs(std::vector<int>& partIDs) const;
    bool IsPartOfModelerKind(const IPart* part, bool needSolveInside) const;
    void GetModelerKindPartIDs(std::vector<int>& partIDs, bool needSolveInside) const;
    int GetBodyIDOfFace(int faceID) const;

    // ---- coordinate systems ----
    bool IsCSAxisAligned(int csID, int axis) const;
    bool IsCSOriginOnPlane(int csID, int plane) const;

    // ---- positions ----
    bool PositionEntityExists(const CGeometryPosition& position) const;
    CPos3D GetVertexPosition(int vertexID) const;
    CPos3D ConvertPositionToSI(const CPos3D& position) const;
    CPos3D ConvertPositionFromSI(const CPos3D& position) const;
    // The first of the faces (in the given order) whose closest point to the
    // position's point lies nearer than the instance's modelling tolerance:
    // its ID and the (u, v) of that closest point. False when none does or
    // the position yields no point.
    bool FindFaceUnderPosition(const CGeometryPosition& position, const std::vector<int>& faceIDs, double& u,
                               double& v, int& faceID) const;
    // The face's point at (u, v) attached to the face's vertex, edge or the
    // face itself, as the instance's EvaluatePositionWithValues finds it with
    // the face as the only candidate, the flags and the probe `filter`.
    // False when the face is not found or nothing is found there (the
    // position is then absolute at the point).
    bool MakePositionOnFace(double u, double v, int faceID, CGeometryPosition& position, int flags, int filter) const;

    // ---- boxes and contact ----
    void GetFacesBoundingBox(CBox3D& box, const std::vector<int>& faceIDs) const;
    bool AreBodyBoxesSeparated(int partA, int partB, double tolerance) const;
    bool AreFaceBoxesSeparated(int faceA, int faceB, double tolerance) const;
    bool IsRectangularBox(int partID) const;
    bool GetBoxDimensions(int partID, CPos3D& dimensions) const;
    int FindFaceUnderSheet(int sheetPartID, const std::vector<int>& candidates) const;
    void FindPartsTouchingSheet(int sheetPartID, const std::vector<int>& candidates, std::vector<int>& touching,
                                bool findAll, bool allFaces) const;
    void FindPartsTouchingFace(int faceID, const std::vector<int>& candidates, std::vector<int>& touching,
                               bool searchCandidates) const;

    // ---- selections ----
    void GetFaceIDs(std::vector<int>& faceIDs, const CEntityIDList& list) const;
    void GetEdgeIDs(std::vector<int>& edgeIDs, const CEntityIDList& list) const;
    void GetPartIDs(std::vector<int>& partIDs, const CEntityIDList& list) const;
    int GetFirstFaceOfSelection(const CEntityIDList& list) const;
    void CollectTouchingParts(std::map<const CEntityIDList*, CEntityIDList*>& lists,
                              const std::vector<int>& candidates) const;

private:
    IGeometryManagerInstance* GetInstance() const;
    IInterrogationManager* GetInterrogation() const;
    IGeomOperationsManager* GetOperations() const;
    bool GetCSTransform(int csID, int axis, CTransf3D& transform) const;
    int GetBodyIDOfEntity(int entityType, int id) const;

    IGeometryManager* m_pManager;
    const VariableValues* m_pVariation;
};

// Re-attaches the position to the entity the map gives its entity; false
// (position unchanged) when the map has none.
bool RemapPositionEntity(CGeometryPosition& position, const ISolidraIDMap& map);

#pragma once
// CPMLHelper: builds the objects of a perfectly matched layer around faces
// of a part, each by the ordinary undoable commands run through the design:
// a face coordinate system is made on the face ("CreateFaceCS", which makes
// it the working one), then the face is swept along its normal by the
// thickness ("SweepFaceAlongNormal", the new part in that working system).
//
// The full build makes, in this order, a face object per face (its system
// at a corner of the face), an edge object per pair of faces that share an
// edge (the face object's side at that edge swept), and a corner object per
// three faces that meet in a vertex (the edge object's end at the vertex
// swept). On a box the objects fill the shell of the thickness around it.
// The single-face build makes face objects only, their systems at the face
// centres. Afterwards the working system is the one current when the builder
// was made, and nothing is selected.
//
// A face without a corner system (not planar, not four corners, no right
// angle at the corner) is left out of the full build; failed sweeps, edge
// and corner objects make the answer false while the build goes on. The
// commands report their own refusals. The builder serves one request.
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Value.h"
#include "solidra/PMLObjectInfo.h"

class CSolidraManager;
class CFaceCSData;
class IDesignInstance;
class IFace;
class IEdge;
class IGeometryManagerInstance;

class CPMLHelper {
public:
    // The design instance the commands act on; null: the active view's (none without one).
    CPMLHelper(CSolidraManager* hub, IDesignInstance* instance);
    virtual ~CPMLHelper();
    CPMLHelper(const CPMLHelper&) = delete;
    CPMLHelper& operator=(const CPMLHelper&) = delete;

    void SetFace(int faceID);
    void SetFaces(const std::vector<int>& faceIDs);
    void SetThickness(const Value& thickness);
    void SetCreateEdgesAndCorners(bool create) { m_createEdgesAndCorners = create; }

    bool CreatePMLObjects();
    bool CreateSingleFacePML();
    void GetPMLObjects(std::vector<PMLObjectInfo>& objects) const;
    // The first object made (the invalid ID when none was).
    int GetFirstPMLObjectID() const;

    // ---- steps (public for their own tests) ----
    // The part made from the face; the invalid ID when none was made.
    int SweepFaceAlongNormal(int faceID);
    bool CreateFaceCS(int faceID, int partID);
    // On a planar four-cornered face: origin at the preferred vertex (vertex
    // 0 when invalid; false when it is not a corner of the face), X axis
    // along the edge to the neighbour for which X x Y is the face normal;
    // false without a right angle at the origin.
    bool CreateCornerFaceCS(int faceID, int partID, int preferredVertexID);
    bool CreateEdgePML(int faceA, int faceB, int edgeID);
    bool CreateCornerPML(int faceA, int faceB, int faceC, int vertexID);
    bool FindSharedEdge(int faceA, int faceB, int& edgeID) const;
    bool FindCommonVertex(int faceA, int faceB, int faceC, int& vertexID) const;
    bool AreFacesParallel(const IFace& a, const IFace& b) const;
    bool AreEdgesCoincident(const IEdge& a, const IEdge& b) const;
    bool IsCSOriginAtVertex(int csID, int vertexID) const;
    AString GetCoordinateSystemName(int csID) const;
    bool IsRectangularFace(int faceID) const;
    bool Finish(bool ok);

private:
    IGeometryManagerInstance* Instance() const;
    double Tolerance() const;
    int PartOfFace(int faceID) const;
    // Validates the record and runs "CreateFaceCS"; the new system is kept for the face.
    bool RunFaceCS(CFaceCSData& data, int faceID);
    // Makes the first kept system of the faces (in their order) whose origin
    // is at the vertex the working one; false when none is.
    bool UseKeptCornerCS(const std::vector<int>& faces, int vertexID);

    CSolidraManager* m_pManager;
    std::vector<int> m_faceIDs;
    std::map<int, int> m_facePMLObjects;
    std::map<std::pair<int, int>, int> m_edgePMLObjects;
    std::multimap<int, int> m_faceCSs;
    std::list<PMLObjectInfo> m_pmlObjects;
    AString m_namePrefix;
    bool m_createEdgesAndCorners = true;
    Value m_thickness;
    int m_savedWorkingCSID;
    IDesignInstance* m_pDesignInstance;
};

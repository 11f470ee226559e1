#pragma once
// CGeomInterrogationManager: the geometric queries of one model instance for
// the rest of the desktop. Every query names its entities by ID; the manager
// turns the IDs into kernel handles through the instance, asks the kernel and
// releases the face and edge handles it obtained when the query ends.
//
// Contract:
// - A query never throws and never posts a message. A missing entity raises
//   an assertion and the query answers its fixed default (false, 0, 1, -1.0
//   or the origin); a missing entity is never handed to the kernel.
// - Out lists are appended to, never cleared.
// - Volume and area, the body check and the bounding box are cached per body
//   (Body caches below), positive answers of DoBodiesIntersect and
//   DoSheetsOverlap per pair of bodies. Every cached answer is tied to the
//   state of the body it was computed for (IBody::GetStateStamp): an edit,
//   an undo or a regeneration that gives a body other geometry makes the
//   next query ask the kernel, even when no notification arrived.
// - The whole cache with the variable values and the model state it holds
//   for is exchanged as the block "InterrogationCache"; a block stored for
//   other values or another model is not taken over.
#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryAnalyzer.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/Geometry3D.h"

class IGeometryCoreManager;
class IModelInstance;
class IOperationsManager;
class IBody;
class IEditableEdge;
class IEditableFace;
class IPart;
class ISolidraUtilityFunctions;
class CProgressMonitor;

class CGeomInterrogationManager : public IInterrogationManager {
public:
    // The last model validation: its options and whether the model passed.
    struct ValidationStatusCache {
        ValidationOptions m_options;
        bool m_status = false;
    };
    struct BodyCheckStatus {
        CheckLevel m_checkLevel = 20;
        bool m_checked = false;
    };
    struct BodyPropertiesCache {
        double m_volume = 0;
        double m_area = 0;
        bool m_valid = false;
    };
    struct BodyBoundingBoxCache {
        CPos3D m_low;
        CPos3D m_high;
        bool m_exact = false;
        bool m_valid = false;
    };
    // The cached answers of one body, with the body state they hold for
    // (null body: read from a stored cache, taken over at the first query).
    struct BodyCache {
        BodyCheckStatus m_check;
        BodyPropertiesCache m_properties;
        BodyBoundingBoxCache m_box;
        const IBody* m_body = nullptr;
        unsigned long long m_stamp = 0;
    };

    CGeomInterrogationManager(INativeKernel* kernel, IModelInstance* instance,
                              ISolidraUtilityFunctions* utilities = nullptr);
    ~CGeomInterrogationManager() override;
    CGeomInterrogationManager(const CGeomInterrogationManager&) = delete;
    CGeomInterrogationManager& operator=(const CGeomInterrogationManager&) = delete;

    // ---- lookups (the caller releases faces and edges) ----
    IBody* FindBody(BasicID id) const override;
    IEditableFace* FindFace(BasicID id) const override;
    IEditableEdge* FindEdge(BasicID id) const;

    IModelInstance* GetInstance() const { return m_mgrInstance; }
    INativeKernel* GetKernel() const { return m_im; }
    // The host's utility functions (temporary folder, program launcher): those
    // given, else the geometry manager's; null when neither has any.
    ISolidraUtilityFunctions* GetUtilityFunctions() const;

    // ---- validation status and the cache block ----
    void SetValidationStatus(const ValidationOptions& options, bool status);
    bool GetValidationStatus(ValidationOptions& options) const;
    // The model state the cache block is tied to (a digest of the stored
    // model); an empty text ties it to the variable values only.
    void SetModelSignature(const AString& signature) { m_modelSignature = signature; }
    io::ReadError DoDataExchangeCache(io::CBlock& block, bool reading);
    // The body's cache entry as it stands, or null (no entry is made).
    const BodyCache* FindBodyCache(BasicID id) const;
    size_t GetBodyCacheCount() const { return m_bodyCaches.size(); }
    size_t GetPairResultCount() const { return m_pairResults.size(); }

    bool GetBoundingBoxOfBodies(const std::vector<BasicID>& ids, CPos3D& low, CPos3D& high, bool exact);
    // The joint tight box of the bodies found among the IDs, each taken in
    // the coordinate system of the transform (local to global); false when
    // none is found.
    bool GetBoundingBoxOfBodies(const std::vector<BasicID>& ids, const CTransf3D& csTransform, CPos3D& low,
                                CPos3D& high);

    // ---- IInterrogationManager ----
    void GetNativeKernelModelingTolerances(double& tolerance, double& relativeTolerance,
                                           double& angularTolerance) override;
    void BodyHasBeenCreated(BasicID id) override;
    void BodyHasBeenDeleted(BasicID id) override;
    void BodyHasBeenEdited(BasicID id) override;
    int WhereInBody(BasicID id, const CPos3D& point) override;
    int FindPointContainmentRelationshipWithGivenSolids(const std::vector<BasicID>& solids,
                                                        const CPos3D& point) override;
    int WhereInFace(BasicID id, const CPos3D& point, double tolerance) override;
    int WhereInEdge(BasicID id, const CPos3D& point) override;
    void BodyContainingPt(const CPos3D& point, std::list<BasicID>& out) override;
    CPos3D ClosestPointOnPlanarFace(BasicID id, const CPos3D& point) override;
    int FindBodyContactRelationship(BasicID a, BasicID b) override;
    int FindBodyContainmentRelationship(BasicID a, BasicID b) override;
    bool GetContainedBodies(BasicID id, std::list<BasicID>& out) override;
    bool IsFaceOnBoundaryOfGivenSolids(const std::vector<BasicID>& solids, BasicID face) override;
    void AreFacesOnBoundaryOfGivenSolids(const std::vector<BasicID>& solids,
                                         std::vector<std::pair<BasicID, bool>>& faces) override;
    void ClassifyFacesAgainstGivenSolids(std::vector<std::pair<BasicID, bool>>& faces,
                                         const std::vector<BasicID>& solids) override;
    bool IsSheetObjectACrosssection(BasicID sheet, BasicID solid) override;
    bool IsSheetBody(BasicID id) override;
    bool IsPlanarFace(BasicID id) override;
    bool LineSpansFace(BasicID id, const CPos3D& start, const CPos3D& end) override;
    bool BodyProperties(BasicID id, double& volume, double& area) override;
    bool BodyMassProperties(BasicID id, double& volume, CPos3D& centroid, CMatrix3x3& inertia,
                            double* smallestMoment, CUnitVector3D* smallestAxis) override;
    bool FaceAreaPropertiesForBody(BasicID id, double& minArea, double& maxArea, BasicID& minFace,
                                   BasicID& maxFace) override;
    bool EdgeLengthPropertiesForBody(BasicID id, double& minLength, double& maxLength, BasicID& minEdge,
                                     BasicID& maxEdge) override;
    bool FaceProperties(BasicID id, double& area, double& perimeter, bool& planar, CVec3D& normal) override;
    bool EdgeProperties(BasicID id, bool& straight, double& length) override;
    bool AllFacesAreCoplanar(const CFaceIdlist& faces) override;
    bool AllFacesAreContiguous(const CFaceIdlist& faces) override;
    int GetNativeKernelState() override;
    bool GetAllEdgesOfFace(BasicID id, CEdgeIdlist& out) override;
    bool GetAdjacentEntitiesOfEdge(BasicID id, std::vector<BasicID>& out) override;
    bool GetAllFacesOfBody(BasicID id, CFaceIdlist& out) override;
    bool GetFaceCenterOfPlanarFace(BasicID id, CPos3D& center) override;
    bool GetFaceUVBound(BasicID id, double& uMin, double& uMax, double& vMin, double& vMax) override;
    bool Get3DCoordinateByUVOnFace(BasicID id, double u, double v, CPos3D& point) override;
    bool Get3DCoordinateByTOnEdge(BasicID id, double t, CPos3D& point) override;
    bool DoFaceOverlaping(BasicID a, BasicID b, double tolerance) override;
    bool DoBodiesIntersect(BasicID a, BasicID b) override;
    bool DoSheetsOverlap(BasicID a, BasicID b) override;
    bool IsPlaneIntersectBody(const CPlane3D& plane, BasicID id) override;
    bool AreFacesIdentical(const CFaceIdlist& first, const CFaceIdlist& second, const CTransf3D& transform) override;
    bool ArePlanarFacesSymmetricalAboutLine(const CFaceIdlist& faces, const CPos3D& start,
                                            const CPos3D& end) override;
    bool DoesFace1ContainsFace2(BasicID a, BasicID b) override;
    bool AreBodiesConnectedInAValidManner(BasicID a, BasicID b) override;
    bool DoBodiesFormSingleLump(const std::vector<BasicID>& ids, std::vector<BasicID>& out) override;
    double GetBodyClearance(BasicID a, BasicID b) override;
    double GetFaceClearance(BasicID a, BasicID b) override;
    double GetEdgeClearance(BasicID a, BasicID b) override;
    double GetEdgeFaceClearance(BasicID edge, BasicID face) override;
    bool AreFacesTouching(BasicID a, BasicID b) override;
    bool GetBodiesContainedInsideBoundingBodies(std::vector<BasicID>& out, const std::vector<BasicID>& bodies,
                                                const std::vector<BasicID>& boundingBodies) override;
    bool ValidateMovingBodies(std::vector<BasicID>& out, const std::vector<BasicID>& moving,
                              const std::vector<BasicID>& obstacles, const std::vector<BasicID>& others,
                              const MotionParameters& motion) override;
    bool FindEdgesOfFace1OnFace2(BasicID a, BasicID b, CEdgeIdlist& out1, CEdgeIdlist& out2,
                                 double tolerance) override;
    bool FindLineSheetsIntersections(std::vector<LINE>& pieces, bool& crosses, const LINE& line,
                                     const std::vector<BasicID>& sheets) override;
    bool AreEdgesConnected(const std::vector<BasicID>& edges, PointerWrapper<bool> closed,
                           PointerWrapper<bool> simple) override;
    bool CheckBody(BasicID id, CheckLevel level, PointerWrapper<CheckLevel> failedLevel) override;
    bool GetBodyBoundingBox(BasicID id, CPos3D& low, CPos3D& high, bool exact) override;
    bool GetFaceBoundingBox(BasicID id, CPos3D& low, CPos3D& high, bool exact) override;
    bool GetEdgeBoundingBox(BasicID id, CPos3D& low, CPos3D& high, bool exact) override;
    bool DoesBody1ContainsBody2(BasicID container, BasicID candidate) override;
    void ResetValidationStatus() override;

    // ---- Analyser queries (through the geometry-analyser link) ----
    // Without an installed analyser (GeometryAnalyzerLink.h) each query
    // answers its failure with the error text kNoGeometryAnalyzerText.
    using IInterrogationManager::CollectFacesToAlignFromText;
    using IInterrogationManager::ReadModelAnalysisResults;
    using IInterrogationManager::RunSurfaceMeshAnalysis;
    using IInterrogationManager::RunSurfaceMeshAnalysisOfParts;
    // The utility functions: the launcher and temporary folder of the
    // analyser; by default those of the geometry manager.
    void SetUtilityFunctions(ISolidraUtilityFunctions* utilities) { m_utilFuncs = utilities; }
    // Face pairs to align from an error-file text; always 0.
    int CollectFacesToAlignFromText(const std::vector<int>& partIDs, std::vector<FaceAlignmentPair>& pairs,
                                    AString errorText);
    // Runs the analyser on the parts' bodies (and the extra body): the face
    // pairs to align and the error file's text. Answers the number of pairs in
    // the list, also when the analyser did not run to a successful end
    // (GetLastAnalyzerRunStatus says whether it did), and 0 without utility
    // functions.
    int RunSurfaceMeshAnalysis(const std::vector<int>& partIDs, IBody* extraBody,
                               std::vector<FaceAlignmentPair>& pairs, AString& errorText, CProgressMonitor* monitor,
                               AnalyzerSettingsSource* settings);
    // Runs the analyser on the parts' bodies (and the extra body): one text per
    // error by kind and the error file's text. 1, also when the analyser did
    // not run to a successful end (GetLastAnalyzerRunStatus says whether it
    // did); 0 without utility functions.
    int RunSurfaceMeshAnalysisOfParts(const std::vector<int>& partIDs, IBody* extraBody, SdrErrorTextsByKind& texts,
                                      AString& errorText, CProgressMonitor* monitor, AnalyzerSettingsSource* settings);
    // The texts of an existing error file about every body of the instance:
    // 0 read, 2 the file does not open (or no analyser is installed), 3 the
    // model could not be defined, 4 the file is not an error file.
    int ReadModelAnalysisResults(SdrErrorTextsByKind& texts, AString& errorText, const AString& errorFile);
    // What the last analyser run did.
    const SdrAnalyzerRunStatus& GetLastAnalyzerRunStatus() const { return m_lastRun; }

    // ---- queries of the class itself ----
    virtual CPos3D ClosestPointOnTrueEdge(BasicID id, const CPos3D& point);
    virtual CPos3D ClosestPointOnTrueFace(BasicID id, const CPos3D& point);
    virtual CPos3D ClosestPointOnLinearEdge(BasicID id, const CPos3D& point);
    virtual bool GetContainingBodies(BasicID id, std::list<BasicID>& out);
    virtual bool GetContactBodies(BasicID id, std::list<BasicID>& out);
    virtual bool IsSheetOnBoundary(BasicID sheet);
    virtual bool IsFaceCoplanarWithBoundary(BasicID face);
    virtual bool GetCoincidentSolidObjectFaces(BasicID id, CFaceIdlist& out);
    // 1 for a planar face, else 0.
    virtual int GetFaceType(BasicID id);
    // IEdge::EdgeKind of the edge; 0 without one.
    virtual int GetEdgeType(BasicID id);
    virtual bool GetEdgeIntetvalBound(BasicID id, double& tMin, double& tMax);
    virtual bool GroupBodiesWRTSeparatorBodies(std::vector<BasicID>& group1, std::vector<BasicID>& group2,
                                               const std::vector<BasicID>& bodies,
                                               const std::vector<BasicID>& separators);

    // Mask bits of CollectPartBodies: wire, sheet and solid bodies, visible
    // and hidden parts.
    enum { kWires = 1, kSheets = 2, kSolids = 4, kVisible = 8, kHidden = 16 };
    int CollectPartBodies(const std::vector<IPart*>& parts, int mask, std::vector<IBody*>& out) const;

protected:
    // The entry of a body, made when absent; reset when the body's state is
    // not the one its answers hold for.
    BodyCache& GetBodyCache(BasicID id, const IBody* body);
    // A read-only look at whether the entry holds for the body as it is now.
    bool IsCacheCurrent(const BodyCache& cache, const IBody* body) const;

private:
    struct PairResult {
        unsigned long long firstStamp = 0;
        unsigned long long secondStamp = 0;
    };
    using PairKey = std::pair<BasicID, BasicID>;

    static void ResetEntry(BodyCache& cache);
    void ResetBodyCache(BasicID id);
    void EraseBodyCache(BasicID id);
    bool LookUpPairResult(BasicID a, BasicID b, IBody* bodyA, IBody* bodyB) const;
    void StorePairResult(BasicID a, BasicID b, IBody* bodyA, IBody* bodyB);
    void ForgetPairResults(BasicID id);
    bool PairQuery(BasicID a, BasicID b, bool (INativeKernel::*query)(IBody*, IBody*));
    // The bodies of the IDs in order (invalid IDs and IDs without a body left out).
    std::vector<IBody*> CollectBodies(const std::vector<BasicID>& ids, const char* assertText) const;
    // A session of the installed analyser over the bodies; null when none is installed.
    std::unique_ptr<IGeometryAnalyzer> MakeAnalyzer(std::vector<IBody*> bodies, ISolidraUtilityFunctions* utilities,
                                                    AnalyzerSettingsSource* settings);
    // Every part's current body in increasing part ID.
    std::vector<IBody*> AllBodies() const;
    IOperationsManager* GetOperationsManager() const;
    std::vector<IPart*> TopLevelParts() const;
    std::vector<IBody*> CandidateSolids(const std::vector<BasicID>& partIDs) const;
    // Finds the faces of the IDs into `handles` (missing ones stay null).
    template <class List>
    void FindFaces(const CFaceIdlist& ids, List& handles) const;

    INativeKernel* m_im;
    IModelInstance* m_mgrInstance;
    std::map<PairKey, PairResult> m_pairResults;
    ISolidraUtilityFunctions* m_utilFuncs;
    ValidationStatusCache m_validationStatus;
    std::map<BasicID, BodyCache> m_bodyCaches;
    AString m_modelSignature;
    SdrAnalyzerRunStatus m_lastRun;
};

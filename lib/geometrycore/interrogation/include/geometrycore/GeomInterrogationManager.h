#pragma once
// CGeomInterrogationManager: the geometric queries of one model instance for
// the rest of the desktop, with a cache of body properties (bounding boxes)
// and of the last validation result. The instance tells it when bodies are
// created, deleted or edited.
#include <map>
#include <utility>
#include <vector>

#include "geomkernel/IGeometryManager.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/Block.h"
#include "halvane/Geometry3D.h"

class CGeometryManagerInstance;
class INativeKernel;

class CGeomInterrogationManager : public IInterrogationManager {
public:
    CGeomInterrogationManager(INativeKernel* kernel, CGeometryManagerInstance* instance);

    void BodyHasBeenCreated(int bodyID);
    void BodyHasBeenDeleted(int bodyID);
    void BodyHasBeenEdited(int bodyID);

    // The body's axis-aligned box in model units, cached per body.
    bool GetBodyBoundingBox(int bodyID, CPos3D& low, CPos3D& high, bool exact);
    // Modelling tolerance, maximum extent, angular tolerance.
    void GetNativeKernelModelingTolerances(double& modeling, double& maxExtent, double& angular) const;

    bool GetValidationStatus(ValidationOptions& options) const;
    void SetValidationStatus(const ValidationOptions& options, bool result);
    void ResetValidationStatus() { m_hasValidationStatus = false; }

    // Writes or reads the items of the block "InterrogationCache".
    io::ReadError DoDataExchangeCache(io::CBlock& block, bool reading);

    // ---- IInterrogationManager ----
    bool IsSheetBody(int partID) override;
    bool GetAllFacesOfBody(int partID, std::vector<int>& faceIDs) override;
    bool GetAllEdgesOfFace(int faceID, std::vector<int>& edgeIDs) override;
    bool FaceProperties(int faceID, double& area, double& perimeter, bool& flag, CVec3D& direction) override;
    // Whether the faces lie on one surface within the tolerance and share a
    // region of positive area (the kernel's answer); true at once for one
    // face twice. A missing face is reported ("f1", "f2") and goes to the
    // kernel as none.
    bool DoFaceOverlaping(int faceA, int faceB, double tolerance) override;

    size_t GetCachedBoxCount() const { return m_boxes.size(); }

    // ---- body queries used by the geometry manager ----
    // The joint box of the bodies found among the IDs, each body taken in the
    // coordinate system of the transform (local to global); false when none
    // is found.
    bool GetBoundingBoxOfBodies(const std::vector<int>& bodyIDs, const CTransf3D& csTransform, CPos3D& low,
                                CPos3D& high);
    // The kernel's check of the body's data, topology and geometry; `reached`
    // receives the level the check reached.
    bool CheckBody(int bodyID, int level, int& reached);
    // 1 when the two bodies share a volume (solids) or an area (sheets) larger
    // than the tolerance of its kind; positive answers are kept per pair
    // until either body changes.
    int DoBodiesIntersect(int bodyA, int bodyB);
    int DoSheetsOverlap(int bodyA, int bodyB);

private:
    int PairAnswer(int bodyA, int bodyB);
    void ForgetPairResults(int bodyID);

    INativeKernel* m_kernel;
    std::map<std::pair<int, int>, bool> m_pairResults;
    CGeometryManagerInstance* m_instance;
    std::map<int, CBox3D> m_boxes;
    ValidationOptions m_validationOptions;
    bool m_validationResult = false;
    bool m_hasValidationStatus = false;
};

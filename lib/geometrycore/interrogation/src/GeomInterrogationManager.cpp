#include "geometrycore/GeomInterrogationManager.h"

#include <cmath>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

CGeomInterrogationManager::CGeomInterrogationManager(INativeKernel* kernel, CGeometryManagerInstance* instance)
    : m_kernel(kernel), m_instance(instance)
{
}

void CGeomInterrogationManager::BodyHasBeenCreated(int bodyID)
{
    m_boxes.erase(bodyID);
    m_hasValidationStatus = false;
}

void CGeomInterrogationManager::BodyHasBeenDeleted(int bodyID)
{
    m_boxes.erase(bodyID);
    ForgetPairResults(bodyID);
    m_hasValidationStatus = false;
}

void CGeomInterrogationManager::BodyHasBeenEdited(int bodyID)
{
    m_boxes.erase(bodyID);
    ForgetPairResults(bodyID);
    m_hasValidationStatus = false;
}

bool CGeomInterrogationManager::GetBodyBoundingBox(int bodyID, CPos3D& low, CPos3D& high, bool exact)
{
    auto it = m_boxes.find(bodyID);
    if (it == m_boxes.end() || exact) {
        IBody* body = m_instance ? m_instance->GetPartBody(bodyID) : nullptr;
        if (!body || !body->GetBoundingBox(low, high, exact))
            return false;
        m_boxes[bodyID] = CBox3D(low, high);
        return true;
    }
    low = it->second.Min();
    high = it->second.Max();
    return true;
}

void CGeomInterrogationManager::GetNativeKernelModelingTolerances(double& modeling, double& maxExtent,
                                                                  double& angular) const
{
    modeling = m_kernel ? m_kernel->GetModelingTolerance() : 1e-6;
    maxExtent = m_kernel ? m_kernel->GetMaximumModelExtent() : 1e6;
    angular = 1e-10;
}

bool CGeomInterrogationManager::GetValidationStatus(ValidationOptions& options) const
{
    options = m_validationOptions;
    return m_hasValidationStatus && m_validationResult;
}

void CGeomInterrogationManager::SetValidationStatus(const ValidationOptions& options, bool result)
{
    m_validationOptions = options;
    m_validationResult = result;
    m_hasValidationStatus = true;
}

io::ReadError CGeomInterrogationManager::DoDataExchangeCache(io::CBlock& block, bool reading)
{
    io::CReadError err;
    bool hasStatus = m_hasValidationStatus;
    bool result = m_validationResult;
    err += io::DoDataExchange(block, reading, L"HasValidationStatus", hasStatus);
    err += io::DoDataExchange(block, reading, L"ValidationResult", result);
    io::CBlock options(L"ValidationOptions");
    if (reading) {
        if (const io::CBlock* stored = block.FindBlock(L"ValidationOptions")) {
            io::CBlock copy = *stored;
            ValidationOptions read;
            if (read.DoDataExchange(copy, true) == io::kNoError && hasStatus)
                SetValidationStatus(read, result);
        }
        return err;
    }
    m_validationOptions.DoDataExchange(options, false);
    block.AddBlock(options);
    return err;
}

bool CGeomInterrogationManager::IsSheetBody(int partID)
{
    IBody* body = m_instance ? m_instance->GetPartBody(partID) : nullptr;
    return body && body->IsSheet();
}

bool CGeomInterrogationManager::GetAllFacesOfBody(int partID, std::vector<int>& faceIDs)
{
    IBody* body = m_instance ? m_instance->GetPartBody(partID) : nullptr;
    if (!body)
        return false;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    for (auto& f : faces)
        faceIDs.push_back(f->GetID());
    return true;
}

bool CGeomInterrogationManager::GetAllEdgesOfFace(int faceID, std::vector<int>& edgeIDs)
{
    FaceHandle face(m_instance ? m_instance->FindFace(faceID) : nullptr);
    if (!face)
        return false;
    std::vector<EdgeHandle> edges;
    face->GetEdgeHandles(edges);
    for (auto& e : edges)
        edgeIDs.push_back(e->GetID());
    return true;
}

bool CGeomInterrogationManager::FaceProperties(int faceID, double& area, double& perimeter, bool& flag,
                                               CVec3D& direction)
{
    FaceHandle face(m_instance ? m_instance->FindFace(faceID) : nullptr);
    return face && face->GetProperties(1e-6, area, perimeter, flag, direction);
}

bool CGeomInterrogationManager::DoFaceOverlaping(int faceA, int faceB, double tolerance)
{
    // A face overlaps itself; the kernel is not asked.
    if (faceA == faceB)
        return true;
    FaceHandle a(m_instance ? m_instance->FindFace(faceA) : nullptr);
    TAV_ASSERT_TEXT(a, "f1");
    FaceHandle b(m_instance ? m_instance->FindFace(faceB) : nullptr);
    TAV_ASSERT_TEXT(b, "f2");
    return m_kernel && m_kernel->DoFaceOverlaping(a.get(), b.get(), tolerance);
}

// Body services of the manager: the part bodies of the main instance and
// their native body files.
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"

int CGeometryManager::GetPartBodies(std::map<int, IBody*>& bodies) const
{
    bodies.clear();
    CGeometryManagerInstance* main = GetMainInstance();
    if (!main)
        return 0;
    for (const auto& [id, part] : m_operationsManager->GetPartMap())
        if (IBody* body = main->GetPartBody(id))
            bodies[id] = body;
    return static_cast<int>(bodies.size());
}

int CGeometryManager::SaveNativeBodiesToFiles(const AString& file)
{
    INativeKernel* kernel = GetMainKernel();
    if (!kernel)
        return 0;
    std::map<int, IBody*> partBodies;
    GetPartBodies(partBodies);
    std::vector<IBody*> bodies;
    for (const auto& [id, body] : partBodies)
        bodies.push_back(body);
    const double unitsPerMeter = 1.0 / UnitInSI();
    const bool bWrite = kernel->SaveBodiesToFile(file, bodies, true, geomfuncs::UnitNameFromCode(m_modelUnits.m_unit),
                                                 unitsPerMeter);
    TAV_ASSERT_TEXT(bWrite, "bWrite");
    return 0;
}

int CGeometryManager::RestoreNativeBodiesFromFiles(std::map<int, IBody*>& bodies, const AString& file)
{
    bodies.clear();
    INativeKernel* kernel = GetMainKernel();
    if (!kernel)
        return 0;
    std::vector<IBody*> read;
    AString unitName;
    const int err = kernel->RestoreBodiesFromFile(file, read, unitName);
    TAV_ASSERT_TEXT(err == io::kNoError, "err == io::kNoError");
    // Bodies saved in another unit are brought into the model unit; bodies
    // of a unit that is no length unit are not taken.
    const AString currentUnitName = geomfuncs::UnitNameFromCode(m_modelUnits.m_unit);
    double factor = 1.0;
    if (currentUnitName != unitName) {
        const int fileUnit = LengthUnitOfName(unitName);
        if (fileUnit < 0) {
            for (IBody* body : read)
                if (body)
                    body->ReleaseBody();
            return 0;
        }
        factor = Units::ConvertToSI(1.0, fileUnit) / UnitInSI();
    }
    for (IBody* body : read) {
        TAV_ASSERT_TEXT(body, "body");
        if (!body)
            continue;
        if (factor != 1.0)
            kernel->ScaleBody(body, CVec3D(factor, factor, factor), GetNativeKernelVersionID());
        bodies[body->GetID()] = body;
    }
    return static_cast<int>(bodies.size());
}

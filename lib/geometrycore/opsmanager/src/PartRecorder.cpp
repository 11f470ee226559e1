/*
 * Gives each setter here a replay record ahead of the change itself. A setter hands Recorded two
 * lambdas, one that writes the record and one that calls the CPart version, and returns whatever
 * the second one returned. Recording set off inside the CPart call falls under the suspension, so
 * one outer call gives one record.
 */
#include "geometrycore/PartRecorder.h"

#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/GeomOperationsManager.h"

namespace {
// Records through the part's geometry manager, runs the change suspended;
// without a geometry manager only the change runs.
template <class Record, class Change>
auto Recorded(CPart* part, Record record, Change change)
{
    CGeomOperationsManager* ops = part->GetOperationsManager();
    IGeometryCoreManager* manager = ops ? ops->GetGeometryManager() : nullptr;
    if (!manager)
        return change();
    CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(manager);
    // The record has to come before the suspension starts, or it would be held back as well. It is
    // therefore written even when the change then returns false.
    record(recorder);
    // Lives until the change has returned, so setters called from within it are covered too.
    CReplaySuspension suspended(recorder);
    return change();
}
} // namespace

void CPartRecorder::SetName(const AString& name)
{
    // The CPart:: prefix is essential: a plain SetName(name) would call this method again and
    // recurse without end. The same holds for the setters below.
    Recorded(this, [&](auto* r) { r->RecordPartName(this, name); }, [&] { CPart::SetName(name); });
}

void CPartRecorder::SetFlags(int flags)
{
    Recorded(this, [&](auto* r) { r->RecordPartFlags(this, flags); }, [&] { CPart::SetFlags(flags); });
}

int CPartRecorder::SetColorValue(int packedColor)
{
    return Recorded(this, [&](auto* r) { r->RecordPartColor(this, packedColor); },
                    [&] { return CPart::SetColorValue(packedColor); });
}

bool CPartRecorder::SetColor(int red, int green, int blue)
{
    return Recorded(this, [&](auto* r) { r->RecordPartColorComponents(this, red, green, blue); },
                    [&] { return CPart::SetColor(red, green, blue); });
}

bool CPartRecorder::SetTransparency(double transparency)
{
    return Recorded(this, [&](auto* r) { r->RecordPartTransparency(this, transparency); },
                    [&] { return CPart::SetTransparency(transparency); });
}

void CPartRecorder::SetMaterialName(const AString& name)
{
    Recorded(this, [&](auto* r) { r->RecordPartMaterialName(this, name); }, [&] { CPart::SetMaterialName(name); });
}

bool CPartRecorder::SetSolveInside(bool solveInside)
{
    return Recorded(this, [&](auto* r) { r->RecordPartSolveInside(this, solveInside); },
                    [&] { return CPart::SetSolveInside(solveInside); });
}

void CPartRecorder::SetPartCoordinateSystemID(int csID)
{
    Recorded(this, [&](auto* r) { r->RecordPartCoordinateSystem(this, csID); },
             [&] { CPart::SetPartCoordinateSystemID(csID); });
}

void CPartRecorder::SetNameNOUndo(const AString& name)
{
    Recorded(this, [&](auto* r) { r->RecordPartNameNoUndo(this, name); }, [&] { CPart::SetNameNOUndo(name); });
}

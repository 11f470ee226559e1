#include "solidra/DuplicateCommands.h"

#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/SolidraManager.h"

#define SOLIDRA_DUPLICATE_DATA(Data, Parameters)                                                                   \
    SOLIDRA_SELECTION_RECORD(Data, CDuplicateData)                                                                  \
    std::unique_ptr<COperationParameter> Data::NewOperationParameters(int partID) const                             \
    {                                                                                                               \
        return std::make_unique<Parameters>(GeometryManager(), partID, ModelLengthUnits());                        \
    }
SOLIDRA_DUPLICATE_DATA(CDupMirrorData, CDuplicateMirrorParameters)
SOLIDRA_DUPLICATE_DATA(CDupLineData, CDuplicateAlongLineParameters)
#undef SOLIDRA_DUPLICATE_DATA

SOLIDRA_SELECTION_RECORD(CDupAxisData, CDuplicateData)

std::unique_ptr<COperationParameter> CDupAxisData::NewOperationParameters(int partID) const
{
    auto record = std::make_unique<CDuplicateAroundAxisParameters>(GeometryManager(), partID, ModelLengthUnits());
    // A record that streams before the caller sets it (a script's is read
    // over it) is a sound one: two copies a quarter turn about z.
    record->SetAxis(2);
    record->SetAngle(Value(L"90deg", Units::kDegree));
    record->SetNumClones(Value(2.0, Units::kNoUnits));
    return record;
}

using DM = CDuplicateMirrorParameters;
SOLIDRA_SET_EACH(CDupMirrorData, DM, SetDuplicateMirrorBaseX, const Value&,
            p.SetMirrorBase(v, p.GetDuplicateMirrorBaseY(), p.GetDuplicateMirrorBaseZ()))
SOLIDRA_SET_EACH(CDupMirrorData, DM, SetDuplicateMirrorBaseY, const Value&,
            p.SetMirrorBase(p.GetDuplicateMirrorBaseX(), v, p.GetDuplicateMirrorBaseZ()))
SOLIDRA_SET_EACH(CDupMirrorData, DM, SetDuplicateMirrorBaseZ, const Value&,
            p.SetMirrorBase(p.GetDuplicateMirrorBaseX(), p.GetDuplicateMirrorBaseY(), v))
SOLIDRA_SET_EACH(CDupMirrorData, DM, SetDuplicateMirrorNormalX, const Value&,
            p.SetMirrorNormal(v, p.GetDuplicateMirrorNormalY(), p.GetDuplicateMirrorNormalZ()))
SOLIDRA_SET_EACH(CDupMirrorData, DM, SetDuplicateMirrorNormalY, const Value&,
            p.SetMirrorNormal(p.GetDuplicateMirrorNormalX(), v, p.GetDuplicateMirrorNormalZ()))
SOLIDRA_SET_EACH(CDupMirrorData, DM, SetDuplicateMirrorNormalZ, const Value&,
            p.SetMirrorNormal(p.GetDuplicateMirrorNormalX(), p.GetDuplicateMirrorNormalY(), v))
SOLIDRA_GET_FIRST_XYZ(CDupMirrorData, DM, GetDuplicateMirrorBase)
SOLIDRA_GET_FIRST_XYZ(CDupMirrorData, DM, GetDuplicateMirrorNormal)
using DL = CDuplicateAlongLineParameters;
void CDupLineData::SetVector(const Value& x, const Value& y, const Value& z)
{
    ForEachRecord<DL>([&](DL& p) { p.SetVector(x, y, z); });
}
SOLIDRA_SET_EACH(CDupLineData, DL, SetNumClones, const Value&, p.SetNumClones(v))
SOLIDRA_SET_EACH(CDupLineData, DL, SetCreateNewObjects, bool, p.SetCreateNewObjects(v))
SOLIDRA_GET_FIRST(CDupLineData, DL, GetNumClones, Value, GetNumClonesValue, Value())
SOLIDRA_GET_FIRST(CDupLineData, DL, GetCreateNewObjects, bool, GetCreateNewObjects, true)
using DA = CDuplicateAroundAxisParameters;
SOLIDRA_SET_EACH(CDupAxisData, DA, SetWhichAxis, int, p.SetAxis(v))
SOLIDRA_SET_EACH(CDupAxisData, DA, SetAngle, const Value&, p.SetAngle(v))
SOLIDRA_SET_EACH(CDupAxisData, DA, SetNumClones, const Value&, p.SetNumClones(v))
SOLIDRA_SET_EACH(CDupAxisData, DA, SetCreateNewObjects, bool, p.SetCreateNewObjects(v))
SOLIDRA_GET_FIRST(CDupAxisData, DA, GetWhichAxis, int, GetAxis, 3)
SOLIDRA_GET_FIRST(CDupAxisData, DA, GetAngle, Value, GetAngle, Value())
SOLIDRA_GET_FIRST(CDupAxisData, DA, GetNumClones, Value, GetNumClonesValue, Value())
SOLIDRA_GET_FIRST(CDupAxisData, DA, GetCreateNewObjects, bool, GetCreateNewObjects, true)

// ---- the commands ----

bool CDupMirrorCmdEd::DuplicatePart(IGeomOperationsManager& operations, const COperationParameter& record,
                                    std::vector<IPart*>& newParts, std::vector<std::unique_ptr<CSolidraIDMap>>& maps)
{
    const auto* parameters = dynamic_cast<const DM*>(&record);
    maps.push_back(std::make_unique<CSolidraIDMap>());
    IPart* made = parameters ? operations.DuplicateMirror(*parameters, maps.back().get()) : nullptr;
    if (!made)
        return false;
    newParts.push_back(made);
    return true;
}

int CDupMirrorCmdEd::GetCopyCount(const COperationParameter&) const
{
    return 1;
}

bool CDupLineCmdEd::DuplicatePart(IGeomOperationsManager& operations, const COperationParameter& record,
                                  std::vector<IPart*>& newParts, std::vector<std::unique_ptr<CSolidraIDMap>>& maps)
{
    const auto* parameters = dynamic_cast<const DL*>(&record);
    return parameters && operations.DuplicateAlongLine(*parameters, newParts, &maps);
}

int CDupLineCmdEd::GetCopyCount(const COperationParameter& record) const
{
    const auto* parameters = dynamic_cast<const DL*>(&record);
    return parameters ? parameters->GetNumClones() - 1 : 0;
}

bool CDupAxisCmdEd::DuplicatePart(IGeomOperationsManager& operations, const COperationParameter& record,
                                  std::vector<IPart*>& newParts, std::vector<std::unique_ptr<CSolidraIDMap>>& maps)
{
    const auto* parameters = dynamic_cast<const DA*>(&record);
    return parameters && operations.DuplicateAroundAxis(*parameters, newParts, &maps);
}

int CDupAxisCmdEd::GetCopyCount(const COperationParameter& record) const
{
    const auto* parameters = dynamic_cast<const DA*>(&record);
    return parameters ? parameters->GetNumClones() - 1 : 0;
}

/*
 * Defines the move, rotate, scale and mirror commands from macros, so that the four differ only in
 * their parameter type, its values and the kernel call. A data class makes its record through
 * NewOperationParameters, and the Set and Get lines expose the values of that record.
 * PerformOnPart empties newParts, casts the record to its own parameter type and passes it to
 * Move, Rotate, Scale or Mirror. A record of another type casts to null, so the command answers
 * false without calling the kernel. The kernel call is not given newParts, so the list is empty on
 * return either way.
 */
#include "solidra/TransformCommands.h"

#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/TransformationParameters.h"
#include "geometrycore/GeometryManager.h"
#include "solidra/SolidraManager.h"

// Pastes the selection record and NewOperationParameters for one data class. The int parameter is
// unnamed because the part ID is not used: the record is made with id::invalidID, whereas the
// thicken, defeature and sweep records are constructed with the ID they are given. The macro is
// undefined after its four uses, so a further transform has to be added before the #undef.
#define SOLIDRA_TRANSFORM_DATA(Data, Parameters)                                                                   \
    SOLIDRA_SELECTION_RECORD(Data, CTransformationData)                                                             \
    std::unique_ptr<COperationParameter> Data::NewOperationParameters(int) const                                    \
    {                                                                                                               \
        return MakeUnitRecord<Parameters>(id::invalidID);                                                           \
    }
// Each data class must be paired with the type its command casts to in PerformOnPart further down;
// a mismatch there would make the command answer false. The mirror setters below differ from the
// others because SetMirrorBase and SetMirrorNormal take three components at once: each setter
// reads the other two from the same record and writes them back. With a base of (1, 2, 3),
// SetMirrorBaseY(5) writes (1, 5, 3).
SOLIDRA_TRANSFORM_DATA(CMoveData, CTranslateParameters)
SOLIDRA_TRANSFORM_DATA(CRotateData, CRotateParameters)
SOLIDRA_TRANSFORM_DATA(CScaleData, CScaleParameters)
SOLIDRA_TRANSFORM_DATA(CMirrorData, CMirrorParameters)
#undef SOLIDRA_TRANSFORM_DATA

SOLIDRA_SET_EACH(CMoveData, CTranslateParameters, SetTranslateVectorX, const Value&, p.SetTranslateVectorX(v))
SOLIDRA_SET_EACH(CMoveData, CTranslateParameters, SetTranslateVectorY, const Value&, p.SetTranslateVectorY(v))
SOLIDRA_SET_EACH(CMoveData, CTranslateParameters, SetTranslateVectorZ, const Value&, p.SetTranslateVectorZ(v))
SOLIDRA_GET_FIRST(CMoveData, CTranslateParameters, GetTranslateVectorX, Value, GetTranslateVectorX, Value())
SOLIDRA_GET_FIRST(CMoveData, CTranslateParameters, GetTranslateVectorY, Value, GetTranslateVectorY, Value())
SOLIDRA_GET_FIRST(CMoveData, CTranslateParameters, GetTranslateVectorZ, Value, GetTranslateVectorZ, Value())
SOLIDRA_SET_EACH(CRotateData, CRotateParameters, SetRotateAxis, int, p.SetRotateAxis(v))
SOLIDRA_SET_EACH(CRotateData, CRotateParameters, SetRotateAngle, const Value&, p.SetRotateAngle(v))
SOLIDRA_GET_FIRST(CRotateData, CRotateParameters, GetRotateAxis, int, GetRotateAxis, 3)
SOLIDRA_GET_FIRST(CRotateData, CRotateParameters, GetRotateAngle, Value, GetRotateAngle, Value())
SOLIDRA_SET_EACH(CScaleData, CScaleParameters, SetScaleX, const Value&, p.SetScaleX(v))
SOLIDRA_SET_EACH(CScaleData, CScaleParameters, SetScaleY, const Value&, p.SetScaleY(v))
SOLIDRA_SET_EACH(CScaleData, CScaleParameters, SetScaleZ, const Value&, p.SetScaleZ(v))
SOLIDRA_GET_FIRST(CScaleData, CScaleParameters, GetScaleX, Value, GetScaleX, Value())
SOLIDRA_GET_FIRST(CScaleData, CScaleParameters, GetScaleY, Value, GetScaleY, Value())
SOLIDRA_GET_FIRST(CScaleData, CScaleParameters, GetScaleZ, Value, GetScaleZ, Value())
SOLIDRA_SET_EACH(CMirrorData, CMirrorParameters, SetMirrorBaseX, const Value&,
            p.SetMirrorBase(v, p.GetMirrorBaseY(), p.GetMirrorBaseZ()))
SOLIDRA_SET_EACH(CMirrorData, CMirrorParameters, SetMirrorBaseY, const Value&,
            p.SetMirrorBase(p.GetMirrorBaseX(), v, p.GetMirrorBaseZ()))
SOLIDRA_SET_EACH(CMirrorData, CMirrorParameters, SetMirrorBaseZ, const Value&,
            p.SetMirrorBase(p.GetMirrorBaseX(), p.GetMirrorBaseY(), v))
SOLIDRA_SET_EACH(CMirrorData, CMirrorParameters, SetMirrorNormalX, const Value&,
            p.SetMirrorNormal(v, p.GetMirrorNormalY(), p.GetMirrorNormalZ()))
SOLIDRA_SET_EACH(CMirrorData, CMirrorParameters, SetMirrorNormalY, const Value&,
            p.SetMirrorNormal(p.GetMirrorNormalX(), v, p.GetMirrorNormalZ()))
SOLIDRA_SET_EACH(CMirrorData, CMirrorParameters, SetMirrorNormalZ, const Value&,
            p.SetMirrorNormal(p.GetMirrorNormalX(), p.GetMirrorNormalY(), v))
SOLIDRA_GET_FIRST_XYZ(CMirrorData, CMirrorParameters, GetMirrorBase)
SOLIDRA_GET_FIRST_XYZ(CMirrorData, CMirrorParameters, GetMirrorNormal)

#define SOLIDRA_TRANSFORM_PERFORM(Command, Parameters, Method)                                                     \
    bool Command::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,             \
                                std::vector<IPart*>& newParts)                                                      \
    {                                                                                                               \
        newParts.clear();                                                                                           \
        const auto* parameters = dynamic_cast<const Parameters*>(&record);                                          \
        return parameters && operations.Method(*parameters);                                                        \
    }
SOLIDRA_TRANSFORM_PERFORM(CMoveCmdEd, CTranslateParameters, Move)
SOLIDRA_TRANSFORM_PERFORM(CRotateCmdEd, CRotateParameters, Rotate)
SOLIDRA_TRANSFORM_PERFORM(CScaleCmdEd, CScaleParameters, Scale)
SOLIDRA_TRANSFORM_PERFORM(CMirrorCmdEd, CMirrorParameters, Mirror)
#undef SOLIDRA_TRANSFORM_PERFORM

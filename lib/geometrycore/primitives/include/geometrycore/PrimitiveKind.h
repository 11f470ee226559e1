#pragma once
// CPrimitiveKind: the shape every primitive kind shares, bound by template
// arguments: its parameter record class (made with the model's length
// unit), its identity class (on the operations manager's ID server,
// describing the body when given one), its type number, and the pointer
// form of ReplaceParameters that the kinds' interfaces offer.
#include "geometrycore/PrimitiveIdentities.h"
#include "geometrycore/PrimitiveOperation.h"

// What every kind shares: its parameter record class, its identity class,
// its type number and its pointer form of ReplaceParameters.
template <class Params, class Identity, int Type>
class CPrimitiveKind : public CPrimitiveOperation {
public:
    CPrimitiveKind(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
        : CPrimitiveOperation(id, Type, oprnsMgr, referenceCS)
    {
    }
    COperationParameter* CreateParameters() override
    {
        IGeometryCoreManager* mgr = GetGeometryManager();
        return new Params(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits);
    }
    COperationIdentity* MakeIdentity(IBody* body) override
    {
        auto* identity = new Identity(m_oprnsMgr);
        if (body)
            identity->ApplyAfterEvaluation(body);
        return identity;
    }
    using CGeometryDependencyObject::ReplaceParameters;
    bool ReplaceParameters(const COperationParameter* parameters)
    {
        return parameters && CGeometryDependencyObject::ReplaceParameters(*parameters);
    }
};


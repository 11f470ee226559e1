#pragma once
// CParameterOperation: a history entry that only carries parameters; it makes
// no body and is not listed among a part's geometry operations.
#include "geometrycore/GeometryDependencyObject.h"

class CParameterOperation : public CGeometryDependencyObject {
public:
    CParameterOperation(int dependencyKind, long id, int operationType, IOperationsManager* oprnsMgr,
                        CCoordinateSystem* referenceCS)
        : CGeometryDependencyObject(dependencyKind, id, operationType, oprnsMgr, referenceCS)
    {
    }
    bool IsGeometryOperation() const override { return false; }
};

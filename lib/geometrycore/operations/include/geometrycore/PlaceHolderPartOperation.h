#pragma once
// CPlaceHolderPartOperation: a history element without a body of its own. It
// stands in a part's history to mark or hold something (the To side of a
// clone or duplicate, the holder of a face coordinate system, ...), is never
// the part's body operation and does nothing when evaluated.
#include "geometrycore/GeometryDependencyObject.h"

class CPlaceHolderPartOperation : public CGeometryDependencyObject {
public:
    CPlaceHolderPartOperation(int dependencyKind, long id, int operationType, IOperationsManager* oprnsMgr,
                              CCoordinateSystem* referenceCS)
        : CGeometryDependencyObject(dependencyKind, id, operationType, oprnsMgr, referenceCS)
    {
    }
};

#pragma once
// IHistoryPart: a part of the model as its operations see it: the ordered
// history of the operations that made its body, and its attributes. The
// operations manager owns the parts; a part owns its history. Attribute
// changes are undoable inside an open operation bracket.
#include <list>

#include "geomkernel/IGeometryManager.h"
#include "geomkernel/PartAttributes.h"

class CGeometryDependencyObject;

class IHistoryPart : public IPart {
public:
    using OperationList = std::list<CGeometryDependencyObject*>;

    bool IsModel() const { return (GetFlags() & CPartAttributes::kNonModel) == 0; }
    bool IsVisible() const { return (GetFlags() & CPartAttributes::kInvisible) == 0; }
    virtual AString GetMaterialName() const = 0;
    virtual void SetName(const AString& name) = 0;
    virtual void SetPartCoordinateSystemID(int csID) = 0;

    // The history, first operation first.
    virtual const OperationList& GetOperationList() const = 0;
    // The last operation of the history that produces a body.
    virtual CGeometryDependencyObject* GetLastBodyOperation() const = 0;
};

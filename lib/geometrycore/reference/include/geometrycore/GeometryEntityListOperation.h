#pragma once
// CGeometryEntityListOperation: a named, stored list of model entities, of
// objects (part IDs, kind 3) or of faces (face IDs, kind 0). A node of the
// dependency graph that computes nothing; stored as the block
// "GeometryEntityListOperation" with its name in the sub-block "Attributes".
// The listed IDs are kept as they are through pastes and re-evaluation.
// The operations manager keeps the lists by ID, with the built-in list
// "AllObjects" (ID id::initialID + 2).
#include "geomkernel/GeometryEntityListAttributes.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geometrycore/GeometryDependencyObject.h"

class IGeometryEntityListOperation : public virtual IGeometryOperation {
public:
    virtual const AString& GetName() const = 0;
    // Undoable rename ("AllObjects" is renamed without undo).
    virtual void SetName(const AString& name) = 0;
    virtual CGeometryEntityListParameters* GetParameters() const = 0;
    // Undoable replacement of the list; false when the record does not validate.
    virtual bool SetParameters(const CGeometryEntityListParameters* parameters) = 0;
    // Whether an object of the list, or the object owning a face of the
    // list, has a sheet body now.
    virtual bool HasSheetBody() const = 0;
};

class CGeometryEntityListOperation : public CGeometryDependencyObject, public IGeometryEntityListOperation {
public:
    CGeometryEntityListOperation(long id, IOperationsManager* oprnsMgr, int dependencyKind = 8);

    bool BelongsToPartHistory() const override { return false; }
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override;
    // Only the parent part's ID is mapped; the listed IDs stay.
    void ApplyIDMap(const ISolidraIDMap& map) override;

    const AString& GetName() const override { return m_attributes.GetName(); }
    void SetName(const AString& name) override;
    CGeometryEntityListParameters* GetParameters() const override;
    bool SetParameters(const CGeometryEntityListParameters* parameters) override;
    bool HasSheetBody() const override;

    // Sets the name and registers it with the name server, without undo.
    void SetNameNoUndo(const AString& name);
    // Replacement without undo (the refresh of "AllObjects").
    bool SetParametersNoUndo(const CGeometryEntityListParameters& parameters);
    void RecordUndoSnapshot();
    CGeometryEntityListAttributes& GetAttributes() { return m_attributes; }
    int GetEntityType() const;

    AString GetBlockName() const override { return L"GeometryEntityListOperation"; }
    using CGeometryDependencyObject::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    CGeometryEntityListAttributes m_attributes;
};

// A list read from its block; null (error added) when the block holds no list.
CGeometryEntityListOperation* ReadEntityListOperation(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                                      io::CReadError& error);

#pragma once
// The definitions of planes and points: the objects the rest of the module
// sees (IPlane3DDefinition, IPoint3DDefinition), each owning its operation
// (ReferenceOperations.h) and carrying a name and a packed colour
// (red << 16 | green << 8 | blue). The operations manager keeps them in its
// maps by ID. A plane definition is stored as the block "GeometryPlane"; the
// three planes of a coordinate system are CCSPlane3DDefinition, named after
// the coordinate system and stored as "CSGeometryPlane"; a point is stored
// as "GeometryPoint". Renames and colour changes are undoable.
#include <memory>

#include "geometrycore/ReferenceOperations.h"
#include "halvane/StreamioBlockObject.h"

class CCoordinateSystem;
class IOperationsManager;

class IPlane3DDefinition {
public:
    virtual ~IPlane3DDefinition() = default;
    virtual long GetID() const = 0;
    virtual const AString& GetName() const = 0;
    virtual void SetName(const AString& name) = 0;
    virtual int GetColorValue() const = 0;
    // Answers the previous packed colour.
    virtual int SetColorValue(int color) = 0;
    virtual void GetColor(short& red, short& green, short& blue) const = 0;
    virtual bool SetColor(int red, int green, int blue) = 0;
    // The plane cached in the main instance (a default plane when none is).
    virtual void GetRoot(double root[3]) const = 0;
    virtual void GetNormal(double normal[3]) const = 0;
    virtual IGeometryOperation* GetOperation() = 0;
    virtual const IGeometryOperation* GetOperationConst() const = 0;
    virtual bool IsCSPlane() const = 0;
    // Within the main instance's modelling tolerance of the cached plane.
    virtual bool IsPointOnPlane(const CPos3D& point) const = 0;
};

class IPoint3DDefinition {
public:
    virtual ~IPoint3DDefinition() = default;
    virtual long GetID() const = 0;
    virtual const AString& GetName() const = 0;
    virtual void SetName(const AString& name) = 0;
    virtual int GetColorValue() const = 0;
    virtual int SetColorValue(int color) = 0;
    virtual void GetColor(short& red, short& green, short& blue) const = 0;
    virtual bool SetColor(int red, int green, int blue) = 0;
    // The position cached in the main instance; false when it holds none.
    virtual bool GetPosition(CPos3D& position) const = 0;
    virtual IGeometryOperation* GetOperation() = 0;
    virtual const IGeometryOperation* GetOperationConst() const = 0;
};

// What plane and point definitions share: the owned operation, the
// attributes with their undo snapshot, and the "Attributes" and "Operation"
// sub-blocks.
template <class Operation, class Attributes>
class CReferenceDefinition : public io::CStreamio_block_object {
public:
    CReferenceDefinition(Operation* operation, IOperationsManager* oprnsMgr)
        : m_oprnsMgr(oprnsMgr), m_operation(operation) {}

    Operation* GetReferenceOperation() const { return m_operation.get(); }
    Attributes& GetAttributes() { return m_attributes; }
    // The snapshot of the attributes before a change of name or colour.
    virtual void RecordUndoSnapshot() = 0;
    // Rename of a pasted object: recorded as a rename from an empty name.
    void SetPastedName(const AString& name);
    bool WriteOperation(io::CBlock& block) const;
    io::ReadError ReadOperation(const io::CBlock& block);

protected:
    // The undoable rename shared by both kinds.
    void RenameWithUndo(const AString& name);
    int ReplaceColorWithUndo(int color);
    bool SetColorWithUndo(int red, int green, int blue);
    long OperationID() const;
    io::ReadError ExchangeAttributes(io::CBlock& block, bool reading);
    // The "Attributes" and "Operation" sub-blocks; the status is recorded.
    io::ReadError ExchangeDefinition(io::CBlock& block, bool reading);

    IOperationsManager* m_oprnsMgr;
    std::unique_ptr<Operation> m_operation;
    Attributes m_attributes;
};

class CPlane3DDefinition : public CReferenceDefinition<CPlaneOperation, CPlaneAttributes>,
                           public virtual IPlane3DDefinition {
public:
    CPlane3DDefinition(CPlaneOperation* operation, IOperationsManager* oprnsMgr);
    // An empty definition for reading.
    explicit CPlane3DDefinition(IOperationsManager* oprnsMgr);

    long GetID() const override { return OperationID(); }
    const AString& GetName() const override { return m_attributes.GetName(); }
    void SetName(const AString& name) override { RenameWithUndo(name); }
    int GetColorValue() const override { return m_attributes.GetPackedColor(); }
    int SetColorValue(int color) override { return ReplaceColorWithUndo(color); }
    void GetColor(short& red, short& green, short& blue) const override { m_attributes.GetColor(red, green, blue); }
    bool SetColor(int red, int green, int blue) override { return SetColorWithUndo(red, green, blue); }
    void GetRoot(double root[3]) const override;
    void GetNormal(double normal[3]) const override;
    IGeometryOperation* GetOperation() override { return m_operation.get(); }
    const IGeometryOperation* GetOperationConst() const override { return m_operation.get(); }
    bool IsCSPlane() const override { return false; }
    bool IsPointOnPlane(const CPos3D& point) const override;
    void RecordUndoSnapshot() override;

    AString GetBlockName() const override { return L"GeometryPlane"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override { return ExchangeDefinition(block, reading); }

protected:
    CPlane3D CachedPlane() const;
};

// One of the three planes of a coordinate system: type 0 XY, 1 YZ, 2 ZX.
class CCSPlane3DDefinition : public CPlane3DDefinition {
public:
    CCSPlane3DDefinition(CPlaneOperation* operation, IOperationsManager* oprnsMgr, CCoordinateSystem* cs,
                         int planeType);
    explicit CCSPlane3DDefinition(IOperationsManager* oprnsMgr);

    // "<coordinate system>:XY", ":YZ" or ":XZ", built anew on each call.
    const AString& GetName() const override;
    // The name and colour of a coordinate system's plane do not change.
    void SetName(const AString& name) override;
    int SetColorValue(int color) override;
    bool SetColor(int red, int green, int blue) override;
    bool IsCSPlane() const override { return true; }
    CCoordinateSystem* GetParentCS() const { return m_pParentCS; }
    int GetPlaneType() const { return m_planeType; }

    AString GetBlockName() const override { return L"CSGeometryPlane"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

private:
    CCoordinateSystem* m_pParentCS = nullptr;
    int m_planeType = 0;
    mutable AString m_name;
};

class CPoint3DDefinition : public CReferenceDefinition<CPointOperation, CPointAttributes>,
                           public virtual IPoint3DDefinition {
public:
    CPoint3DDefinition(CPointOperation* operation, IOperationsManager* oprnsMgr);
    explicit CPoint3DDefinition(IOperationsManager* oprnsMgr);

    long GetID() const override { return OperationID(); }
    const AString& GetName() const override { return m_attributes.GetName(); }
    void SetName(const AString& name) override { RenameWithUndo(name); }
    int GetColorValue() const override { return m_attributes.GetPackedColor(); }
    int SetColorValue(int color) override { return ReplaceColorWithUndo(color); }
    void GetColor(short& red, short& green, short& blue) const override { m_attributes.GetColor(red, green, blue); }
    bool SetColor(int red, int green, int blue) override { return SetColorWithUndo(red, green, blue); }
    bool GetPosition(CPos3D& position) const override;
    IGeometryOperation* GetOperation() override { return m_operation.get(); }
    const IGeometryOperation* GetOperationConst() const override { return m_operation.get(); }
    void RecordUndoSnapshot() override;

    AString GetBlockName() const override { return L"GeometryPoint"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override { return ExchangeDefinition(block, reading); }
};

// Readers used by the operations manager: a definition read from its block,
// or null (error -1 added) when the read ends at -1.
CPlane3DDefinition* ReadPlaneDefinition(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                        io::CReadError& error);
CCSPlane3DDefinition* ReadCSPlaneDefinition(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                            io::CReadError& error);
CPoint3DDefinition* ReadPointDefinition(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                        io::CReadError& error);

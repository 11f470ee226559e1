#pragma once
// CPart: one object of the model: the ordered history of the operations that
// made its body, and its attributes. Every attribute change is undoable and
// recorded in the command info of the open operation bracket; name, colour
// and display flags are pushed onto the part's body in every instance.
#include <list>
#include <set>
#include <vector>

#include "geomkernel/IGeometryManager.h"
#include "geomkernel/PartAttributes.h"
#include "halvane/StreamioBlockObject.h"

class CGeometryDependencyObject;
class CGeomOperationsManager;
class IGeometryOperation;

class CPart : public IPart, public io::CStreamio_block_object {
public:
    using OperationList = std::list<CGeometryDependencyObject*>;

    CPart(CGeometryDependencyObject* initialOperation, CGeomOperationsManager* oprnsMgr, int flags);
    // An empty part for reading.
    explicit CPart(CGeomOperationsManager* oprnsMgr);
    ~CPart() override;
    CPart(const CPart&) = delete;
    CPart& operator=(const CPart&) = delete;

    // ---- IPart ----
    int GetID() const override;
    AString GetName() const override { return m_attributes.GetName(); }
    int GetFlags() const override { return m_attributes.GetFlags(); }
    bool GetSolveInside() const override { return m_attributes.GetSolveInside(); }
    IBody* GetCurrentBody() const override;

    // ---- attributes ----
    int GetColorValue() const { return m_attributes.GetPackedColor(); }
    void GetColor(short& r, short& g, short& b) const { m_attributes.GetColor(r, g, b); }
    double GetTransparency() const { return m_attributes.GetTransparency(); }
    AString GetMaterialName() const { return m_attributes.GetMaterialName(); }
    int GetPartCoordinateSystemID() const { return m_attributes.GetPartCoordinateSystemID(); }
    bool IsModel() const { return (GetFlags() & CPartAttributes::kNonModel) == 0; }
    long GetDisplayFlags() const;
    static long DisplayFlagsFromPartFlags(long flags);
    static long PartFlagsFromDisplayFlags(long displayFlags, long current);

    // Undoable setters; outside an open operation bracket nothing is
    // recorded for undo, the change is still made.
    void SetName(const AString& name);
    void SetFlags(int flags);
    bool SetColor(int r, int g, int b);
    // Values outside 0 to 1 are held to that range.
    bool SetTransparency(double transparency);
    void SetMaterialName(const AString& name);
    bool SetSolveInside(bool solveInside);
    void SetPartCoordinateSystemID(int csID);
    void SetNameNOUndo(const AString& name) { m_attributes.SetName(name); }

    void RecordAttributeChange(bool affectsModel);
    // Pushes name (1), colour (2) and display flags (4) onto the part's bodies.
    void NotifyChanged(int what);
    CPartAttributes& GetAttributes() { return m_attributes; }

    // ---- history ----
    const OperationList& GetOperationList() const { return m_operations; }
    OperationList& GetOperationListForEdit() { return m_operations; }
    CGeometryDependencyObject* GetLastBodyOperation() const;
    int GetOperationIndex(const CGeometryDependencyObject* operation) const;
    void GetOperations(std::vector<IGeometryOperation*>& operations) const;
    void CollectOperations(std::vector<IGeometryOperation*>& operations) const;

    // ---- block "GeometryPart" ----
    AString GetBlockName() const override { return L"GeometryPart"; }
    // Parts are exchanged with a context only.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, bool onlyListed, const std::set<long>& ids,
                                 CDataExchangeContext& context);
    // Makes a part from a "GeometryPart" block; null when the read ends at -1.
    static CPart* ReadPartFromBlock(CGeomOperationsManager* oprnsMgr, const io::CBlock& block,
                                    io::CReadError& error, CDataExchangeContext& context);

private:
    io::ReadError ReadOperations(const io::CBlock& block, CDataExchangeContext& context);
    bool WriteOperations(io::CBlock& block, bool onlyListed, const std::set<long>& ids, CDataExchangeContext& context);

    CPartAttributes m_attributes;
    OperationList m_operations;
    CGeomOperationsManager* m_oprnsMgr;
};

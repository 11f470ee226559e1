#pragma once
// CPart: one object of the model: the ordered history of the operations that
// made its body, and its attributes. Every attribute change is undoable and
// recorded in the command info of the open operation bracket; name, colour
// and display flags are pushed onto the part's body in every instance.
#include <list>
#include <set>
#include <vector>

#include "geometrycore/IHistoryPart.h"
#include "geomkernel/PartAttributes.h"
#include "halvane/StreamioBlockObject.h"

class CGeometryDependencyObject;
class CGeomOperationsManager;
class IGeometryOperation;
class ISolidraIDMap;
class TarvexRangedIDServerManager;
class Variable;
class VariableValues;

class CPart : public IHistoryPart, public io::CStreamio_block_object {
public:
    CPart(CGeometryDependencyObject* initialOperation, CGeomOperationsManager* oprnsMgr, int flags);
    // An empty part for reading.
    explicit CPart(CGeomOperationsManager* oprnsMgr);
    ~CPart() override;
    CPart(const CPart&) = delete;
    CPart& operator=(const CPart&) = delete;

    // ---- IPart ----
    int GetID() const override;
    const AString& GetName() const override { return m_attributes.GetName(); }
    int GetFlags() const override { return m_attributes.GetFlags(); }
    bool GetSolveInside() const override { return m_attributes.GetSolveInside(); }
    IBody* GetCurrentBody() const override;
    CGeomOperationsManager* GetOperationsManager() const { return m_oprnsMgr; }
    // The part's body in the model instance of the variation (null: the main instance).
    IBody* GetBody(const VariableValues* variation) const;

    // ---- attributes ----
    int GetColorValue() const { return m_attributes.GetPackedColor(); }
    void GetColor(short& r, short& g, short& b) const { m_attributes.GetColor(r, g, b); }
    double GetTransparency() const { return m_attributes.GetTransparency(); }
    AString GetMaterialName() const override { return m_attributes.GetMaterialName(); }
    const Value& GetMaterialValue() const { return m_attributes.GetMaterialValue(); }
    int GetPartCoordinateSystemID() const { return m_attributes.GetPartCoordinateSystemID(); }
    long GetDisplayFlags() const;
    static long DisplayFlagsFromPartFlags(long flags);
    static long PartFlagsFromDisplayFlags(long displayFlags, long current);

    // Undoable setters; outside an open operation bracket nothing is
    // recorded for undo, the change is still made.
    void SetName(const AString& name) override;
    virtual void SetFlags(int flags);
    virtual bool SetColor(int r, int g, int b);
    // Answers the previous packed colour.
    virtual int SetColorValue(int packedColor);
    // Values outside 0 to 1 are held to that range.
    virtual bool SetTransparency(double transparency);
    virtual void SetMaterialName(const AString& name);
    void SetMaterialValue(const Value& material);
    virtual bool SetSolveInside(bool solveInside);
    void SetPartCoordinateSystemID(int csID) override;
    virtual void SetNameNOUndo(const AString& name) { m_attributes.SetName(name); }

    void RecordAttributeChange(bool affectsModel);
    // Pushes name (1), colour (2) and display flags (4) onto the part's bodies.
    void NotifyChanged(int what);
    // While it lives, what the setters would push onto the bodies is kept
    // back and pushed once when it ends (a command giving a new part all its
    // attributes finds the bodies once, not once per setter).
    class NotificationBatch {
    public:
        explicit NotificationBatch(CPart& part);
        ~NotificationBatch();
        NotificationBatch(const NotificationBatch&) = delete;
        NotificationBatch& operator=(const NotificationBatch&) = delete;

    private:
        CPart& m_part;
        bool m_outermost;
    };
    CPartAttributes& GetAttributes() { return m_attributes; }
    const CPartAttributes& GetAttributes() const { return m_attributes; }
    // All attributes including the name.
    void CopyAllAttributesFrom(const CPart& other);
    // All attributes except the name.
    void AssignAttributes(const CPart& other);
    // All attributes except the name and the flags.
    void CopyAttributesFrom(const CPart& other);
    // Name, colour and display flags of a kernel body onto the part and its body.
    void TakeAttributesFromBody(const IBody* source);
    // The same without the name.
    void TakeColorAndFlagsFromBody(const IBody* source);

    // The design variables the history's parameters use; with the flag also
    // those of the body operation's ancestors (the parts it was made from).
    void GetReferencedVariables(std::vector<Variable*>& variables, bool withAncestors) const;
    // The design variables a material expression uses.
    void EvaluateMaterialVariables(std::vector<Variable*>& variables) const;

    // ---- history ----
    const OperationList& GetOperationList() const override { return m_operations; }
    // The history to change: the operations manager notes the part.
    OperationList& GetOperationListForEdit()
    {
        NoteHistoryChanged();
        return m_operations;
    }
    // Tells the operations manager that the part's history changed.
    void NoteHistoryChanged() const;
    CGeometryDependencyObject* GetLastBodyOperation() const override;
    int GetOperationIndex(const CGeometryDependencyObject* operation) const;
    void GetOperations(std::vector<IGeometryOperation*>& operations) const;
    void CollectOperations(std::vector<IGeometryOperation*>& operations) const;
    // The leading part of this history on which the clone-like operation
    // (of another part, or a face coordinate system) depends.
    void GetHistoryUsedByCloneOperation(IGeometryOperation* cloneOperation,
                                        std::vector<IGeometryOperation*>& operations) const;
    static bool AssertValidCloneOperation(const IGeometryOperation* operation);
    // The same for any operation of another part that uses this one (a
    // boolean's tool as the boolean saw it), without the clone-kind check.
    void GetHistoryUsedByOperation(IGeometryOperation* operation, std::vector<IGeometryOperation*>& operations) const;
    // The IDs of the face coordinate systems held by this part's history.
    void CollectFaceCSIDs(std::set<long>& ids) const;
    // Deletes the placeholders nothing depends on any more.
    void RemoveUnusedPlaceHolders();
    void ReassignIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource);
    void ApplyIDMap(const ISolidraIDMap& map);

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

    // Pushes what a NotificationBatch has kept back so far.
    void PushHeldNotifications();

    CPartAttributes m_attributes;
    OperationList m_operations;
    CGeomOperationsManager* m_oprnsMgr;
    // What a NotificationBatch keeps back; -1 with none.
    int m_heldNotifications = -1;
};

#pragma once
// CNativeBodyOperation: the history of a part whose body does not come from
// parameters (imported from a file, made by a custom geometry operation, or
// kept from a purged history). It keeps its own copy of the body (of the
// main kernel) and hands out copies of it, placed in its reference
// coordinate system, when evaluated. Direct edits (heal, remove faces or an
// edge, defeature, align faces, a change of model units) replace the kept
// body by an edited copy through an undoable record. Stored either as a
// file in the folder "NativeGeometryFiles" of the design's external files
// or inside the operation's block.
//
// CTemplateBodyOperationIdentity: a short-lived identity for numbering a
// body; with its flag set it also gives the body an ID.
#include <vector>

#include "geometrycore/NativeBodyOperationIdentity.h"
#include "geometrycore/PrimitiveOperation.h"

class CNativeBodyParameters;
class DefeatureParameters;
class MendParameters;
class LongFileName;

class CTemplateBodyOperationIdentity : public COperationIdentity {
public:
    CTemplateBodyOperationIdentity(TarvexRangedIDServerManager* idServer, bool withBodyID)
        : COperationIdentity(idServer), m_withBodyID(withBodyID) {}
    CTemplateBodyOperationIdentity* Clone() const override { return new CTemplateBodyOperationIdentity(*this); }
    bool IsPrimitiveIdentity() const override { return m_withBodyID; }

private:
    bool m_withBodyID;
};

class INativeBodyOperation : public virtual IGeometryOperation {
public:
    virtual CNativeBodyParameters* GetNativeBodyParameters() const = 0;
};

class CNativeBodyOperation : public CPrimitiveOperation, public INativeBodyOperation {
public:
    CNativeBodyOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    ~CNativeBodyOperation() override;

    // ---- framework ----
    bool ValidateState() override { return CGeometryOperation::ValidateState(); }
    void ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) override;
    // A change of model units: without the keep flag the kept body is scaled
    // by 1 / factor through an undoable replacement.
    void RecordParameterChange(int fromUnits, int toUnits, bool rescale, double factor) override;
    COperationParameter* CreateParameters() override;
    long GetBodyID() const override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CNativeBodyParameters* GetNativeBodyParameters() const override;

    // Keeps a copy of the body (made by the main kernel) and evaluates once;
    // with `assignIDs` the copy is numbered afresh (a new body ID too),
    // otherwise it keeps its IDs. The evaluated body, or null.
    IBody* AdoptBody(const CNativeBodyParameters& parameters, IBody* body, bool assignIDs);
    IBody* GetKeptBody() const { return m_body; }
    // The kept body's replacement as it is (the undo record's work); the
    // operation owns the new body from now on, the record the old one.
    void SetKeptBody(IBody* body) { m_body = body; }

    // ---- edits (each replaces the kept body by an edited copy with undo) ----
    // The new body (owned by the operation from now on) numbered afresh but
    // keeping its body ID; the replacement is recorded for undo. True.
    bool SetBodyWithUndo(IBody* newBody);
    // False when the progress monitor asks for an abort or the kernel
    // changed nothing; the kept body then stays.
    bool HealBody(int level, const MendParameters& parameters);
    // The kernel's answer: false (kept body unchanged) when it removed
    // nothing; GetRemovalRefusal then says why.
    bool RemoveFaces(const std::vector<int>& faceIDs);
    bool RemoveEdge(int edgeID);
    const AString& GetRemovalRefusal() const { return m_removalRefusal; }
    bool Defeature(const DefeatureParameters& parameters);
    // The kernel's answer; the kept body changes only when it is true.
    bool AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snappedFaceIDs,
                    const std::vector<int>& relativeOrientations);

    // The folder of body files under the context's folder of external
    // files; false without one, or for writing when the context copies.
    static bool GetNativeGeometryFilesFolder(AString& folder, const CDataExchangeContext& context, bool forWriting);

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    // Numbers the body's entities (duplicates cleared first), and the body
    // itself with the flag.
    void StampFreshIDs(IBody* body, bool withBodyID) const;
    // After a read: the stored IDs written onto the kept body, the identity
    // made again from it.
    void RestampStoredBody();
    // A copy of the part's body in the main instance (or of the kept body)
    // by the main kernel; null when there is none.
    IBody* CopyOfPartBody(int partID) const;
    INativeKernel* MainKernel() const;
    io::ReadError WriteBody(io::CBlock& block, CDataExchangeContext& context) const;
    io::ReadError ReadBody(const io::CBlock& block, CDataExchangeContext& context);

    IBody* m_body = nullptr;
    AString m_removalRefusal; // why the last face or edge removal was refused
};

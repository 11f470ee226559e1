#pragma once
// CPolylineOperationIdentity: the identity of a polyline. A polyline that
// makes a wire is numbered like every primitive, by names and ranges. One
// that makes a sheet or a solid (a covered or swept polyline) gets a record
// at its first description that numbers its new faces, edges and vertices by
// their serial numbers instead; the record is kept through cloning,
// assigning, undo and storing, as the sub-block
// "GeomTopolBasedOperationIdentityHelper" of the identity's block.
#include <memory>

#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"
#include "geometrycore/PrimitiveOperation.h"

class CPolylineOperationIdentity : public CPrimitiveOperationIdentity {
public:
    explicit CPolylineOperationIdentity(TarvexRangedIDServerManager* idServer);
    CPolylineOperationIdentity(const CPolylineOperationIdentity& other);
    ~CPolylineOperationIdentity() override;

    CPolylineOperationIdentity* Clone() const override;
    void Assign(const MUndoableObject& other) override;
    void ApplyAfterEvaluation(IBody* body) override;
    void StampNewIDs(IBody* body, bool isMainInstance) override;
    void CopyIdentityFrom(const COperationIdentity& other) override;
    bool IsEquivalent(const COperationIdentity& other) const override;
    void MapStoredIDs(const ISolidraIDMap& map) override;
    void RecordTopology(IBody* body) override;
    // New ranges, and a new ID for every record entry outside them.
    void ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) override;
    GeomTopolBasedOperationIdentityHelper* GetTranslationHelper() override { return m_translationHelper.get(); }
    bool TranslateFromRecord(const OperationIdentityTranslationHelper& legacy, IBody* body,
                             INativeKernel* kernel) override;
    const GeomTopolBasedOperationIdentityHelper* GetTranslationHelperConst() const override
    {
        return m_translationHelper.get();
    }
    void ReapplyToNewBody(IBody* body, INativeKernel* kernel, bool kernelUpgrade) override;
    bool IsConsistent(const CGeometryOperation* operation) const override;

    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

private:
    std::unique_ptr<GeomTopolBasedOperationIdentityHelper> m_translationHelper;
};

#pragma once
// Parameters of the local operations that change one part's body in place
// through some of its faces or edges: cover lines and surfaces (the plain
// record), uncover faces, move faces, move edges and offset. Faces and edges
// are named by their IDs; a record never looks at the body.
#include <vector>

#include "geomkernel/OperationParameter.h"

class CLocalOperationParameters : public COperationParameter {
public:
    CLocalOperationParameters(IBasicGeometryManager* manager, int partID);
    CLocalOperationParameters(const CLocalOperationParameters&) = delete;
    CLocalOperationParameters& operator=(const CLocalOperationParameters&) = delete;

    CLocalOperationParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // True when the part is set; no message.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    // The part through MapPartID.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"LocalOperationParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetPartID() const { return m_partID; }
    void SetPartID(int partID) { m_partID = partID; }

protected:
    // "KernelVersion" and, outside script blocks, "LocalOpPart"; not recorded.
    io::ReadError ExchangeLocalItems(io::CBlock& block, bool reading);
    // An ID list: a list item outside script blocks, a function item inside.
    io::ReadError ExchangeIDs(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids,
                              const char* invalidAssertText);

    int m_partID;
};

class CUncoverFacesParameters : public CLocalOperationParameters {
public:
    CUncoverFacesParameters(IBasicGeometryManager* manager, int partID);

    CUncoverFacesParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    void RemapIDs(const ISolidraIDMap& map) override;
    AString GetBlockName() const override { return L"UncoverFacesParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const std::vector<int>& GetFacesToUncover() const { return m_facesToUncover; }
    // Appends the face; duplicates are kept.
    void AddFace(int faceID) { m_facesToUncover.push_back(faceID); }
    void ClearFaces() { m_facesToUncover.clear(); }

private:
    std::vector<int> m_facesToUncover;
};

// Move faces and move edges: the flag, the distance along the normal and the
// move vector travel together to the kernel; the records keep all three.
class CMoveEntitiesParameters : public CLocalOperationParameters {
public:
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    // The kernel version stays exactly as read.
    void AdjustKernelVersion() override {}

    bool GetMoveAlongNormalFlag() const { return m_moveAlongNormalFlag; }
    void SetMoveAlongNormalFlag(bool flag) { m_moveAlongNormalFlag = flag; }
    Value GetOffsetDistance() const { return m_offsetDistance; }
    void SetOffsetDistance(const Value& distance) { m_offsetDistance = distance; }
    Value GetMoveVectorX() const { return m_moveVectorX; }
    Value GetMoveVectorY() const { return m_moveVectorY; }
    Value GetMoveVectorZ() const { return m_moveVectorZ; }
    void SetMoveVector(const Value& x, const Value& y, const Value& z);

protected:
    CMoveEntitiesParameters(IBasicGeometryManager* manager, int partID, int units, bool moveAlongNormal);
    void CopyMoveFields(const CMoveEntitiesParameters& other);
    io::ReadError ExchangeMoveItems(io::CBlock& block, bool reading);

    bool m_moveAlongNormalFlag;
    Value m_offsetDistance;
    Value m_moveVectorX;
    Value m_moveVectorY;
    Value m_moveVectorZ;
};

class CMoveFacesParameters : public CMoveEntitiesParameters {
public:
    CMoveFacesParameters(IBasicGeometryManager* manager, int partID, int units, bool moveAlongNormal);

    CMoveFacesParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    void RemapIDs(const ISolidraIDMap& map) override;
    AString GetBlockName() const override { return L"MoveFacesParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const std::vector<int>& GetFacesToMove() const { return m_facesToMove; }
    void AddFace(int faceID) { m_facesToMove.push_back(faceID); }
    void ClearFaces() { m_facesToMove.clear(); }

private:
    std::vector<int> m_facesToMove;
};

class CMoveEdgesParameters : public CMoveEntitiesParameters {
public:
    CMoveEdgesParameters(IBasicGeometryManager* manager, int partID, int units, bool moveAlongNormal);

    CMoveEdgesParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    void RemapIDs(const ISolidraIDMap& map) override;
    AString GetBlockName() const override { return L"MoveEdgesParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const std::vector<int>& GetEdgesToMove() const { return m_edgesToMove; }
    void AddEdge(int edgeID) { m_edgesToMove.push_back(edgeID); }
    void ClearEdges() { m_edgesToMove.clear(); }

private:
    std::vector<int> m_edgesToMove;
};

class COffsetParameters : public CLocalOperationParameters {
public:
    COffsetParameters(IBasicGeometryManager* manager, int partID, int units);

    COffsetParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    AString GetBlockName() const override { return L"OffsetParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetOffsetDistance() const { return m_offsetDistance; }
    void SetOffsetDistance(const Value& distance) { m_offsetDistance = distance; }

private:
    Value m_offsetDistance;
};

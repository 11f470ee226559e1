#pragma once
// Parameters of the duplicate operations, which make transformed copies of a
// part: mirrored, repeated along a line, or repeated around an axis. They
// derive from the clone-to record, which names the copied part and whether
// new objects are created.
#include "geomkernel/CloneParameters.h"

class CDuplicateMirrorParameters : public CCloneToParameters {
public:
    CDuplicateMirrorParameters(IBasicGeometryManager* manager, int clonedPartID, int units);

    CDuplicateMirrorParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 5 for a value that is no number; message 28 for a zero normal.
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    AString GetBlockName() const override { return L"DuplicateToMirrorParameters"; }
    // The clone-to items, then the plane's base point and normal. Blocks of
    // designs that stored only the six values still read without error.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetDuplicateMirrorBaseX() const { return m_baseX; }
    Value GetDuplicateMirrorBaseY() const { return m_baseY; }
    Value GetDuplicateMirrorBaseZ() const { return m_baseZ; }
    Value GetDuplicateMirrorNormalX() const { return m_normalX; }
    Value GetDuplicateMirrorNormalY() const { return m_normalY; }
    Value GetDuplicateMirrorNormalZ() const { return m_normalZ; }
    void SetMirrorBase(const Value& x, const Value& y, const Value& z);
    void SetMirrorNormal(const Value& x, const Value& y, const Value& z);

private:
    Value m_baseX;
    Value m_baseY;
    Value m_baseZ;
    Value m_normalX;
    Value m_normalY;
    Value m_normalZ;
};

class CDuplicateAlongLineParameters : public CCloneToParameters {
public:
    CDuplicateAlongLineParameters(IBasicGeometryManager* manager, int clonedPartID, int units);

    CDuplicateAlongLineParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 40 for a bad count, 5 for a step that is no number, 28 for a zero step.
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    AString GetBlockName() const override { return L"DuplicateToAlongLineParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetXComponent() const { return m_xComponent; }
    Value GetYComponent() const { return m_yComponent; }
    Value GetZComponent() const { return m_zComponent; }
    void SetVector(const Value& x, const Value& y, const Value& z);
    // The number of clones truncated toward zero.
    int GetNumClones() const;
    Value GetNumClonesValue() const { return m_numClones; }
    void SetNumClones(const Value& numClones) { m_numClones = numClones; }

    // Whether the count is usable: more than 1 clone when new objects are
    // created, at least 1 otherwise.
    bool IsCountValid() const;

private:
    Value m_xComponent;
    Value m_yComponent;
    Value m_zComponent;
    Value m_numClones;
};

class CDuplicateAroundAxisParameters : public CCloneToParameters {
public:
    CDuplicateAroundAxisParameters(IBasicGeometryManager* manager, int clonedPartID, int units);

    CDuplicateAroundAxisParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 40 for a bad count, 5 for an angle that is no number, 9999 without an axis.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void GetValueList(std::vector<Value*>& values) override;
    AString GetBlockName() const override { return L"DuplicateAroundAxisParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // 0 X, 1 Y, 2 Z; 3 until set.
    int GetAxis() const { return m_axis; }
    void SetAxis(int axis) { m_axis = axis; }
    Value GetAngle() const { return m_angle; }
    void SetAngle(const Value& angle) { m_angle = angle; }
    // The number of clones truncated toward zero.
    int GetNumClones() const;
    Value GetNumClonesValue() const { return m_numClones; }
    void SetNumClones(const Value& numClones) { m_numClones = numClones; }

private:
    int m_axis = 3;
    Value m_angle;
    Value m_numClones;
};

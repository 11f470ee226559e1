#pragma once
// Parameters of the sweeps: a profile part swept around an axis, along a
// vector or along a path part, optionally with a draft. The base holds the
// profile and the draft settings.
#include "geomkernel/OperationParameter.h"

class CSweepParameters : public COperationParameter {
public:
    // Draft types; stored as words ("Invalid", "Extended", "Round", "Natural", "Mixed").
    enum DraftType { kInvalidDraft = -1, kExtendedDraft = 0, kRoundDraft = 1, kNaturalDraft = 2, kMixedDraft = 3 };

    CSweepParameters(IBasicGeometryManager* manager, int profilePartID);
    CSweepParameters(const CSweepParameters&) = delete;
    CSweepParameters& operator=(const CSweepParameters&) = delete;

    void CopyFrom(const MUndoableObject& other) override;
    // Message 29 when the profile is not set; the draft is not checked.
    bool Validate() const override;
    // The profile through MapPartID, also when it is invalid.
    void RemapIDs(const ISolidraIDMap& map) override;
    // The draft angle.
    void GetValueList(std::vector<Value*>& values) override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetProfileID() const { return m_PartID; }
    void SetProfileID(int partID) { m_PartID = partID; }
    Value GetDraftAngle() const { return m_draftAngle; }
    void SetDraftAngle(const Value& angle) { m_draftAngle = angle; }
    int GetDraftType() const { return m_draftType; }
    void SetDraftType(int type) { m_draftType = type; }
    bool GetCheckFaceFaceIntersection() const { return m_checkFaceFaceIntersection; }
    void SetCheckFaceFaceIntersection(bool check) { m_checkFaceFaceIntersection = check; }

    // The stored word of a draft type ("Invalid" for a number outside the table).
    static AString DraftTypeToString(int type);

protected:
    // The base's items without recording the status.
    io::ReadError ExchangeSweepItems(io::CBlock& block, bool reading);

    int m_PartID;
    Value m_draftAngle;
    int m_draftType = kRoundDraft;
    bool m_checkFaceFaceIntersection = false;
};

class CAxisSweepParameters : public CSweepParameters {
public:
    // The angles are made in the angle unit whatever unit is given.
    CAxisSweepParameters(IBasicGeometryManager* manager, int units, int profilePartID);

    CAxisSweepParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120032; }
    AString GetBlockName() const override { return L"AxisSweepParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // 0 X, 1 Y, 2 Z; 3 until set.
    int GetSweepAxis() const { return m_sweepAxis; }
    void SetSweepAxis(int axis) { m_sweepAxis = axis; }
    Value GetSweepAngle() const { return m_sweepAngle; }
    void SetSweepAngle(const Value& angle) { m_sweepAngle = angle; }
    Value GetNumOfSegments() const { return m_numOfSegments; }
    void SetNumOfSegments(const Value& segments) { m_numOfSegments = segments; }

private:
    int m_sweepAxis = 3;
    Value m_sweepAngle;
    Value m_numOfSegments;
};

class CVectorSweepParameters : public CSweepParameters {
public:
    CVectorSweepParameters(IBasicGeometryManager* manager, int units, int profilePartID);

    CVectorSweepParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120033; }
    AString GetBlockName() const override { return L"VectorSweepParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetSweepVectorX() const { return m_sweepVectorX; }
    Value GetSweepVectorY() const { return m_sweepVectorY; }
    Value GetSweepVectorZ() const { return m_sweepVectorZ; }
    void SetSweepVector(const Value& x, const Value& y, const Value& z);

private:
    Value m_sweepVectorX;
    Value m_sweepVectorY;
    Value m_sweepVectorZ;
};

class CPathSweepParameters : public CSweepParameters {
public:
    // The twist angle is made in the angle unit whatever unit is given.
    CPathSweepParameters(IBasicGeometryManager* manager, int units, int profilePartID);

    CPathSweepParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    // The profile and then the path through MapPartID.
    void RemapIDs(const ISolidraIDMap& map) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120034; }
    AString GetBlockName() const override { return L"PathSweepParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetPathID() const { return m_pathID; }
    void SetPathID(int partID) { m_pathID = partID; }
    Value GetTwistAngle() const { return m_twistAngle; }
    void SetTwistAngle(const Value& angle) { m_twistAngle = angle; }

private:
    int m_pathID;
    Value m_twistAngle;
};

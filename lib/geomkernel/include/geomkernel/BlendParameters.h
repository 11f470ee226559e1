/*
 * Holds what a fillet or chamfer needs: one part, the edges and vertices to blend, and the lengths
 * that shape the result. The shared base keeps the IDs and remaps them for both kinds, while each
 * concrete record adds its own Values and overrides copying, checking, unit change and streaming
 * so that these take part. The setters store what they are given without a check, so a record is
 * only known to be usable after Validate.
 */
#pragma once
// Parameters of the blends, fillet and chamfer: a part and the lists of its
// edges and vertices to blend.
#include <vector>

#include "geomkernel/OperationParameter.h"

class CBlendParameters : public COperationParameter {
public:
    CBlendParameters(IBasicGeometryManager* manager, int partID);
    CBlendParameters(const CBlendParameters&) = delete;
    // Deleting the copies here also removes them from both derived records; a duplicate is made
    // through the virtual CreateCopy, which keeps the concrete type.
    CBlendParameters& operator=(const CBlendParameters&) = delete;

    void CopyFrom(const MUndoableObject& other) override;
    // Message 29 without a part; invalid (without a message) with nothing to blend.
    bool Validate() const override;
    // The part, then every edge and vertex, in place and in order.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetPartID() const { return m_PartID; }
    void SetPartID(int partID) { m_PartID = partID; }
    const std::vector<int>& GetEdges() const { return m_edges; }
    // Replaces the whole list as given, repeated IDs included, unlike
    // CBooleanParameters::AddToolPart, which skips a part already held.
    void SetEdges(const std::vector<int>& edges) { m_edges = edges; }
    const std::vector<int>& GetVertices() const { return m_vertices; }
    void SetVertices(const std::vector<int>& vertices) { m_vertices = vertices; }

protected:
    // The blend items without recording the status.
    io::ReadError ExchangeBlendItems(io::CBlock& block, bool reading);

    int m_PartID;
    std::vector<int> m_edges;
    std::vector<int> m_vertices;
};

class CFilletParameters : public CBlendParameters {
public:
    CFilletParameters(IBasicGeometryManager* manager, int units, int partID);

    CFilletParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    // True goes with a ChangeUnits that has work to do; the boolean records answer false and leave
    // theirs empty.
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    AString GetBlockName() const override { return L"FilletParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetRadius() const { return m_radius; }
    void SetRadius(const Value& radius) { m_radius = radius; }
    Value GetSetback() const { return m_setback; }
    void SetSetback(const Value& setback) { m_setback = setback; }

private:
    Value m_radius;
    Value m_setback;
};

class CChamferParameters : public CBlendParameters {
public:
    CChamferParameters(IBasicGeometryManager* manager, int units, int partID);

    CChamferParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    AString GetBlockName() const override { return L"ChamferParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetLeftRange() const { return m_leftRange; }
    void SetLeftRange(const Value& range) { m_leftRange = range; }

private:
    // The one value a chamfer adds to the blend items, where a fillet adds two.
    Value m_leftRange;
};

/*
 * Stores the input of face operations in two parallel chains of records, each running from detach
 * through body from face to sweep along normal. On the To side the derived classes reuse the face
 * list of the first one, and the sweep adds a length with units. On the From side they differ just
 * in type and block name and share one position. A position has meaning only together with the
 * matching To list, so that list must not be reordered while From records refer to it.
 */
#pragma once
// Records of the pairs that move faces of a part into new parts: detach
// faces, body from faces and sweep faces along their normal. The To record
// lists the faces; the k-th new part's From record takes face k of that list.
#include <vector>

#include "geomkernel/LocalOperationParameters.h"

class CDetachFacesToParameters : public CLocalOperationParameters {
public:
    CDetachFacesToParameters(IBasicGeometryManager* manager, int partID);

    CDetachFacesToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    // The part through MapPartID, then each face through MapFaceID.
    void RemapIDs(const ISolidraIDMap& map) override;
    AString GetBlockName() const override { return L"DetachFacesToParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Refers to the record's own list, so a later AddFace or ClearFaces shows through it and can
    // invalidate iterators.
    const std::vector<int>& GetFacesToDetach() const { return m_facesToDetach; }
    // Appends the face; duplicates are kept.
    void AddFace(int faceID) { m_facesToDetach.push_back(faceID); }
    void ClearFaces() { m_facesToDetach.clear(); }

protected:
    // Protected, so derived records can exchange the face items and add their own around them.
    io::ReadError ExchangeFaceItems(io::CBlock& block, bool reading);

    // Adding 12, 12 and 30 gives three entries, with 30 in third place; dropping the repeat would
    // shift 30 and change what a From record's position selects.
    std::vector<int> m_facesToDetach;
};

// Adds no data, and inherits Validate, RemapIDs and DoDataExchange from the detach record; the
// block name tells the two apart.
class CBodyFromFaceToParameters : public CDetachFacesToParameters {
public:
    CBodyFromFaceToParameters(IBasicGeometryManager* manager, int partID);

    CBodyFromFaceToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    AString GetBlockName() const override { return L"BodyFromFaceToParameters"; }

    // Appends the face; duplicates are kept.
    virtual void AddFace(int faceID) { m_facesToDetach.push_back(faceID); }
};

class CSweepFaceAlongNormalToParameters : public CBodyFromFaceToParameters {
public:
    CSweepFaceAlongNormalToParameters(IBasicGeometryManager* manager, int partID, int units);

    CSweepFaceAlongNormalToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // True because of the sweep length; the face list itself holds IDs, which have no unit.
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    AString GetBlockName() const override { return L"SweepFaceAlongNormalToParameters"; }
    // Overridden because the inherited exchange knows nothing of m_lengthOfSweep.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetLengthOfSweep() const { return m_lengthOfSweep; }
    void SetLengthOfSweep(const Value& length) { m_lengthOfSweep = length; }

private:
    // The one Value in this chain, so copying, unit changes, the value list and the exchange each
    // need to handle it.
    Value m_lengthOfSweep;
};

class CDetachFacesFromParameters : public COperationParameter {
public:
    CDetachFacesFromParameters(IBasicGeometryManager* manager, int whichFace);
    CDetachFacesFromParameters(const CDetachFacesFromParameters&) = delete;
    CDetachFacesFromParameters& operator=(const CDetachFacesFromParameters&) = delete;

    CDetachFacesFromParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    // Empty because a position in a list does not depend on units, in line with HasLengthValues
    // returning false.
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"DetachFacesFromParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Position of the face in the To record's list.
    int GetWhichFace() const { return m_whichFace; }
    void SetWhichFace(int which) { m_whichFace = which; }

protected:
    // Protected so the derived From records share it; it is no face ID and is not put through an
    // ID map here.
    int m_whichFace;
};

class CBodyFromFaceFromParameters : public CDetachFacesFromParameters {
public:
    CBodyFromFaceFromParameters(IBasicGeometryManager* manager, int whichFace);
    CBodyFromFaceFromParameters* CreateCopy() const override;
    AString GetBlockName() const override { return L"BodyFromFaceFromParameters"; }
};

// Holds no length: the sweep length is kept once, in the To record, and applies to the whole face
// list.
class CSweepFaceAlongNormalFromParameters : public CBodyFromFaceFromParameters {
public:
    CSweepFaceAlongNormalFromParameters(IBasicGeometryManager* manager, int whichFace);
    // Without this override a copy made through a base pointer would come out as the
    // body-from-face type, with that type's block name.
    CSweepFaceAlongNormalFromParameters* CreateCopy() const override;
    AString GetBlockName() const override { return L"SweepFaceAlongNormalFromParameters"; }
};

#pragma once
// Records of the clone and section pairs. The To record is appended to the
// source part's history and names what leaves it; the From record heads each
// new part and says which piece it takes. The duplicate records derive from
// the clone-to record.
#include "geomkernel/OperationParameter.h"

class CCloneToParameters : public COperationParameter {
public:
    CCloneToParameters(IBasicGeometryManager* manager, int clonedPartID);
    CCloneToParameters(const CCloneToParameters&) = delete;
    CCloneToParameters& operator=(const CCloneToParameters&) = delete;

    CCloneToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // True when the cloned part is set; no message.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    // The cloned part through MapPartID when it is set.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"CloneToParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetClonedPartID() const { return m_clonedPartID; }
    void SetClonedPartID(int partID) { m_clonedPartID = partID; }
    bool GetCreateNewObjects() const { return m_createNewObjects; }
    void SetCreateNewObjects(bool create) { m_createNewObjects = create; }

protected:
    // "KernelVersion", "ClonedPart" (outside script blocks) and
    // "CreateNewObjects" (whose absence is no error); not recorded. With
    // clonedPartOptional an absent "ClonedPart" is no error either.
    io::ReadError ExchangeCloneToItems(io::CBlock& block, bool reading, bool clonedPartOptional = false);

    int m_clonedPartID;
    bool m_createNewObjects = true;
};

class CSectionToParameters : public CCloneToParameters {
public:
    // plane: 0 XY, 1 YZ, 2 ZX.
    CSectionToParameters(IBasicGeometryManager* manager, int clonedPartID, int plane);

    CSectionToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 9999 without a plane; then the clone-to check.
    bool Validate() const override;
    AString GetBlockName() const override { return L"SectionToParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetSectionPlane() const { return m_sectionPlane; }
    void SetSectionPlane(int plane) { m_sectionPlane = plane; }

private:
    int m_sectionPlane;
};

class CCloneFromParameters : public COperationParameter {
public:
    CCloneFromParameters(IBasicGeometryManager* manager, int sourcePartID);
    CCloneFromParameters(const CCloneFromParameters&) = delete;
    CCloneFromParameters& operator=(const CCloneFromParameters&) = delete;

    CCloneFromParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 5 without a source part.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"CloneFromParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetSourcePartID() const { return m_sourcePartID; }
    void SetSourcePartID(int partID) { m_sourcePartID = partID; }
    // Number of the clone: 0 for a clone or a section, 0, 1, 2 ... for the copies of a duplicate.
    int GetWhichClone() const { return m_whichClone; }
    void SetWhichClone(int which) { m_whichClone = which; }

private:
    int m_sourcePartID;
    int m_whichClone = -1;
};

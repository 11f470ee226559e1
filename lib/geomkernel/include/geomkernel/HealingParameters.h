#pragma once
// Parameters of the operations that work on one existing part's body through
// the kernel: object analysis, healing ("mend") and defeaturing. The base
// names the part; each record embeds one option aggregate.
#include "geomkernel/HealingOptions.h"
#include "geomkernel/OperationParameter.h"

class BaseHealingParameters : public COperationParameter {
public:
    BaseHealingParameters(IBasicGeometryManager* manager, int partID);
    // For factories only (reports the assertion "0").
    BaseHealingParameters();

    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    // The part through MapPartID.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"BaseHealingParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetPartID() const { return m_partID; }
    void SetPartID(int partID) { m_partID = partID; }

protected:
    // "KernelVersion" and, outside script blocks, "BaseHealingPartStr"; not recorded.
    io::ReadError ExchangeBaseHealingItems(io::CBlock& block, bool reading);

    int m_partID;
};

class MendParameters : public BaseHealingParameters {
public:
    MendParameters(IBasicGeometryManager* manager, int partID);
    MendParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    AString GetBlockName() const override { return L"ObjectHealingParameters"; }
    // "Version" 1 and the full options; blocks of the older form (no
    // "Version") are read from their single tolerances.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const MendOptions& GetMendOptions() const { return m_options; }
    void SetMendOptions(const MendOptions& options) { m_options = options; }

private:
    io::ReadError ReadOldForm(io::CBlock& block);
    MendOptions m_options;
};

class ObjectAnalysisParameters : public BaseHealingParameters {
public:
    ObjectAnalysisParameters(IBasicGeometryManager* manager, int partID);
    ObjectAnalysisParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    AString GetBlockName() const override { return L"ObjectAnalysisParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const AnalysisOptions& GetAnalysisOptions() const { return m_options; }
    void SetAnalysisOptions(const AnalysisOptions& options) { m_options = options; }

private:
    AnalysisOptions m_options;
};

class DefeatureParameters : public BaseHealingParameters {
public:
    DefeatureParameters(IBasicGeometryManager* manager, int partID);
    DefeatureParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // The part, and the face IDs of the feature groups, through the map.
    void RemapIDs(const ISolidraIDMap& map) override;
    AString GetBlockName() const override { return L"DefeatureParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const FeatureRemovalOptions& GetFeatureRemovalOptions() const { return m_removal; }
    void SetFeatureRemovalOptions(const FeatureRemovalOptions& options) { m_removal = options; }
    const FeatureTolerances& GetFeatureTolerances() const { return m_tolerances; }
    void SetFeatureTolerances(const FeatureTolerances& tolerances) { m_tolerances = tolerances; }

private:
    FeatureRemovalOptions m_removal;
    FeatureTolerances m_tolerances;
};

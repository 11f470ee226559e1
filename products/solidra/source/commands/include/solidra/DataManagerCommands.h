#pragma once
// CDataManagerCommands: the records and commands the data manager builds
// from the selection (see IDataManagerCommands), over one hub.
#include "solidra/IDataManagerCommands.h"

class CSolidraManager;

class CDataManagerCommands final : public IDataManagerCommands {
public:
    explicit CDataManagerCommands(CSolidraManager& hub) : m_hub(hub) {}

    void Fillet(const Value& radius, const Value& setback) override;
    void Chamfer(const Value& length) override;
    void DeleteSelectedObjects() override;
    void DeleteSelectedOperations() override;
    void DeleteLastOperationOfParts(const std::vector<AString>& names) override;
    void DeletePartsByName(const std::vector<AString>& names, IDesignInstance* instance) override;
    bool DeletePolylinePoints(IPolylineOperation* polyline, const std::vector<int>& segmentIndices,
                              bool atStart) override;
    bool CreateEntityList(bool objects) override;
    bool ReassignEntityList(const std::vector<int>& listIDs) override;
    void PurgeHistory() override;
    void GenerateHistory() override;
    void UpgradeVersion() override;

    void AssignMaterial(const std::vector<AString>& names, const AString& material,
                        IDesignInstance* instance) override;
    void RenameAsPML(int partID, IDesignInstance* instance) override;

private:
    CSolidraManager& m_hub;
};

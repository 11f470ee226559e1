#pragma once
// IDataManagerCommands: the commands the data manager builds from the
// selection, made by the command layer above it. The editor makes one over
// its hub and hands it to the hub's data manager (SetEditCommands); each call
// builds its record, checks it and runs its command through the hub (a
// command the design refuses is reported as message 24552). See the data
// manager's calls of the same names for what each does.
#include <vector>

#include "halvane/AString.h"

class IDesignInstance;
class IPolylineOperation;
class Value;

class IDataManagerCommands {
public:
    virtual ~IDataManagerCommands() = default;

    // ---- blends, deletion, entity lists and history ----
    virtual void Fillet(const Value& radius, const Value& setback) = 0;
    virtual void Chamfer(const Value& length) = 0;
    // The selected parts, coordinate systems, planes, points and entity lists (one "Delete").
    virtual void DeleteSelectedObjects() = 0;
    virtual void DeleteSelectedOperations() = 0;
    virtual void DeleteLastOperationOfParts(const std::vector<AString>& names) = 0;
    virtual void DeletePartsByName(const std::vector<AString>& names, IDesignInstance* instance) = 0;
    virtual bool DeletePolylinePoints(IPolylineOperation* polyline, const std::vector<int>& segmentIndices,
                                      bool atStart) = 0;
    virtual bool CreateEntityList(bool objects) = 0;
    virtual bool ReassignEntityList(const std::vector<int>& listIDs) = 0;
    virtual void PurgeHistory() = 0;
    virtual void GenerateHistory() = 0;
    virtual void UpgradeVersion() = 0;

    // ---- materials and names ----
    // One "AssignMaterial" of the named parts; the document shows the material afterwards.
    virtual void AssignMaterial(const std::vector<AString>& names, const AString& material,
                                IDesignInstance* instance) = 0;
    virtual void RenameAsPML(int partID, IDesignInstance* instance) = 0;
};

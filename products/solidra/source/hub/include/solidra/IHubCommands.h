#pragma once
// IHubCommands: the commands the hub runs, made by the command layer above
// it. The editor makes one over its hub and hands it in (SetHubCommands);
// the hub's import, export, model-unit, validation-setting, working and face
// coordinate-system, region, plug-in part, equation-surface and repair calls
// build their records and commands through it. Each runs its command through
// the hub (CSolidraManager::RunCommand: a command the design refuses is
// reported as message 24552) unless said otherwise.
#include <functional>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/Value.h"

class CEquationSurfaceData;
class CRegionData;
class CSolidraManager;
class CUserDefinedPartData;
class DefeatureParameters;
class IDesignEditorInstance;
class IDesignInstance;
class MendOptions;
class TarvexCommand;
struct ValidationOptions;

class IHubCommands {
public:
    virtual ~IHubCommands() = default;

    // ---- the model as a whole ----
    // One command a file (layout files go through the layout translator); the number of file names.
    virtual int Import(const std::vector<AString>& files, int fileType, int healOption, const AString& options,
                       bool checkModel, double maxStitchTolerance, bool importFreeSurfaces) = 0;
    virtual bool Export(const AString& file, int fileType, short majorVersion, short minorVersion,
                        IDesignInstance* instance) = 0;
    virtual void SetModelUnits(const AString& unitName, bool rescale) = 0;
    virtual bool SetValidationOptions(const ValidationOptions& options) = 0;
    // The "SetWCS" command to the coordinate system; whether it ran.
    virtual bool SetWorkingCS(int csID, IDesignInstance* instance) = 0;
    // An undoable command of the script command's name whose work is one
    // call into the geometry core; not yet run. The caller hands it on.
    virtual TarvexCommand* MakeHubCommand(const AString& scriptCommand, io::CBlock arguments,
                                          std::function<bool(CSolidraManager&)> work) = 0;

    // ---- parts from records (the record's part attributes checked first) ----
    virtual bool RunUserDefinedPartCommand(CUserDefinedPartData& data) = 0;
    virtual bool RunEquationSurfaceCommand(CEquationSurfaceData& data) = 0;
    // The new region part's ID (invalid unless exactly one part was made).
    virtual int RunRegionCommand(CRegionData& data) = 0;
    // See CSolidraManager::CreateRegion.
    virtual int CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance) = 0;

    // ---- repairs ----
    virtual void HealObjects(const std::vector<int>& partIDs, const MendOptions& options) = 0;
    virtual void RemoveBadFaces(const std::vector<int>& faceIDs) = 0;
    virtual void RemoveBadEdges(const std::vector<int>& edgeIDs) = 0;
    virtual void RemoveBadVertices(const std::vector<int>& vertexIDs) = 0;
    virtual void AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snapFaceIDs) = 0;
    virtual void Defeature(const DefeatureParameters& record) = 0;
};

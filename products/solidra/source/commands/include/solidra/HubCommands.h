/*
 * Implements the hub's command interface over one hub, with a reference to that hub as its sole
 * data member, so nothing is remembered here between calls. Callers pass plain values or a filled
 * record; the unit, healing and defeature calls return void, so their outcome has to be read
 * elsewhere.
 */
#pragma once
// CHubCommands: the records and commands of the hub's own calls (see
// IHubCommands), over one hub.
#include "solidra/IHubCommands.h"

class CHubCommands final : public IHubCommands {
public:
    explicit CHubCommands(CSolidraManager& hub) : m_hub(hub) {}

    int Import(const std::vector<AString>& files, int fileType, int healOption, const AString& options,
               bool checkModel, double maxStitchTolerance, bool importFreeSurfaces) override;
    bool Export(const AString& file, int fileType, short majorVersion, short minorVersion,
                IDesignInstance* instance) override;
    void SetModelUnits(const AString& unitName, bool rescale) override;
    bool SetValidationOptions(const ValidationOptions& options) override;
    bool SetWorkingCS(int csID, IDesignInstance* instance) override;
    TarvexCommand* MakeHubCommand(const AString& scriptCommand, io::CBlock arguments,
                                  std::function<bool(CSolidraManager&)> work) override;

    bool RunUserDefinedPartCommand(CUserDefinedPartData& data) override;
    bool RunEquationSurfaceCommand(CEquationSurfaceData& data) override;
    int RunRegionCommand(CRegionData& data) override;
    // `paddings` is a reference to an array, so exactly six values must be passed; a pointer or a
    // shorter array does not compile.
    int CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance) override;

    void HealObjects(const std::vector<int>& partIDs, const MendOptions& options) override;
    void RemoveBadFaces(const std::vector<int>& faceIDs) override;
    void RemoveBadEdges(const std::vector<int>& edgeIDs) override;
    void RemoveBadVertices(const std::vector<int>& vertexIDs) override;
    // The lists pair up by position: bases {7, 9} with snaps {12, 15} align 12 to 7 and 15 to 9.
    void AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snapFaceIDs) override;
    void Defeature(const DefeatureParameters& record) override;

private:
    // Not owned: the hub must outlive this object.
    CSolidraManager& m_hub;
};

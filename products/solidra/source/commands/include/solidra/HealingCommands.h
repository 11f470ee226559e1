#pragma once
// Repairs of parts that an analysis found defective.
//
// CHealObjectData / CHealObjectCmdEd ("HealObject", undo "Heal Object"):
// every selected part healed with one set of healing options and
// tolerances (one "ObjectHealingParameters" record per part). The healed
// body replaces the part's history.
//
// CHealEntityData (block "Entity List"): the entities to remove, all of one
// kind ("Faces", "Edges" or "Vertices" with their IDs), or the faces to align
// ("BaseFaces" and "SnapFaces", pairwise, each written only when not empty).
// An invalid ID in "BaseFaces" or "SnapFaces" is skipped (a read error).
// Validate posts message 33 (group 120082) for each listed entity that no
// part owns and then fails.
// Its commands, each with the same undo text and script command:
//   CRemoveBadFacesCmdEd "RemoveBadFaces" (faces, in one removal),
//   CRemoveBadEdgesCmdEd "RemoveBadEdges" (each edge on its own),
//   CRemoveBadVerticesCmdEd "RemoveBadVertices" (removes nothing),
//   CAlignFacesCmdEd "AlignFaces" (each snap face onto its base face).
// A list of another kind than the command's changes nothing. After the
// work the selection is recorded, less what no longer exists. A command
// that changed nothing fails (and so leaves no undo step).
#include <memory>
#include <vector>

#include "geomkernel/EntityIDList.h"
#include "geomkernel/HealingOptions.h"
#include "halvane/StreamioBlockObject.h"
#include "solidra/SelectionsData.h"
#include "solidra/SolidraCommand.h"

class CProgressMonitor;

class CHealObjectData : public CSelectionsData {
public:
    explicit CHealObjectData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    ~CHealObjectData() override;
    bool SetSelections(const std::vector<AString>& names) override { return SelectAndMakeRecords(names, nullptr); }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetMendOptions(const MendOptions& options);
};

class CHealObjectCmdEd : public CSelectionsCmdEd {
public:
    CHealObjectCmdEd(const CHealObjectData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    ~CHealObjectCmdEd() override;
    AString GetScriptCommand() const override { return L"HealObject"; }
    AString GetUndoString() const override { return L"Heal Object"; }
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                       std::vector<IPart*>& newParts) override;
};

class CHealEntityData : public io::CStreamio_block_object {
public:
    // The design-editor instance the command acts on (null: the active one).
    explicit CHealEntityData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    ~CHealEntityData() override;
    CHealEntityData(const CHealEntityData&) = delete;
    CHealEntityData& operator=(const CHealEntityData&) = delete;
    AString GetBlockName() const override { return L"Entity List"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    virtual std::unique_ptr<CHealEntityData> NewInstance() const;
    virtual std::unique_ptr<CHealEntityData> Clone() const;
    virtual void GetScriptArguments(std::vector<ScriptArgInfo>& arguments);

    // The entity and a body ID of its part (each part listed once).
    void AddEntity(const CEntityID& entity, int partID);
    void SetBaseFaces(const std::vector<int>& faces) { m_baseFaces = faces; }
    void SetSnapFaces(const std::vector<int>& faces) { m_snapFaces = faces; }
    std::vector<int> GetBaseFaces() const { return m_baseFaces; }
    std::vector<int> GetSnapFaces() const { return m_snapFaces; }
    // The IDs of the list's faces, edges and vertices, in list order.
    void GetEntityIDs(std::vector<int>& ids) const;
    // 2 faces, 3 edges, 4 vertices, 8 mixed, 12 empty.
    int GetListType() const { return m_entities.GetType(); }
    const CEntityIDList& GetParts() const { return m_parts; }
    // Message 33 for each entity of the list's kind that no part owns.
    // `handOn`: the collected script messages go on to the script service;
    // else `clear` empties that collection.
    bool Validate(bool post, bool handOn, bool clear);

    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    std::vector<int> m_baseFaces;
    std::vector<int> m_snapFaces;
    CEntityIDList m_entities;
    CEntityIDList m_parts;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CHealEntityCmdEd : public CSolidraCommandBase {
public:
    explicit CHealEntityCmdEd(const CHealEntityData& data);
    ~CHealEntityCmdEd() override;
    bool DoIt() override;
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;
    // The repair inside the command's geometry operation: whether the model changed.
    virtual bool HealEntities(CProgressMonitor* monitor) = 0;

protected:
    std::unique_ptr<CHealEntityData> m_pHealData;
};

#define SOLIDRA_HEAL_ENTITY_COMMAND(Command, text)                                                                 \
    class Command : public CHealEntityCmdEd {                                                                       \
    public:                                                                                                         \
        explicit Command(const CHealEntityData& data) : CHealEntityCmdEd(data) {}                                   \
        AString GetUndoString() const override { return text; }                                                    \
        AString GetScriptCommand() const override { return text; }                                                 \
        bool HealEntities(CProgressMonitor* monitor) override;                                                      \
    };
SOLIDRA_HEAL_ENTITY_COMMAND(CRemoveBadFacesCmdEd, L"RemoveBadFaces")
SOLIDRA_HEAL_ENTITY_COMMAND(CRemoveBadEdgesCmdEd, L"RemoveBadEdges")
SOLIDRA_HEAL_ENTITY_COMMAND(CRemoveBadVerticesCmdEd, L"RemoveBadVertices")
SOLIDRA_HEAL_ENTITY_COMMAND(CAlignFacesCmdEd, L"AlignFaces")
#undef SOLIDRA_HEAL_ENTITY_COMMAND

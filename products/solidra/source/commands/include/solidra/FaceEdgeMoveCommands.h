#pragma once
// Local moves of chosen faces or edges of the selected parts, along their
// normals by a distance or by a vector, and the offset of every face of the
// selected parts by a distance. Each appends one operation to the history of
// every part it acts on, all in one undo step, and makes no part.
//
// CMoveFacesData / CMoveEdgesData: face- and edge-selection records, one
// "MoveFacesParameters" / "MoveEdgesParameters" record per selected part;
// the faces (edges) go in through AddSelectedEntity with the ID of their
// part (one of a part without a record is dropped), the flag, distance and
// vector go to every record. Script arguments: "Selections" ("Selections",
// "NewPartsModelFlag"), then "Parameters" with one block per part
// ("MoveAlongNormalFlag", "OffsetDistance", "MoveVectorX/Y/Z" and
// "FacesToMove" or "EdgesToMove").
//
// COffsetData: one "OffsetParameters" record ("OffsetDistance") per selected
// part. Script arguments: "Selections", then "OffsetParameters", which
// applies to every selected part.
//
// Commands (undo text and script command): CMoveFacesCmdEd "MoveFaces",
// CMoveEdgesCmdEd "MoveEdges", COffsetCmdEd "OffsetFaces".
#include "solidra/EdgeSelectionsData.h"
#include "solidra/SelectionsData.h"

// The members the two move records share.
#define SOLIDRA_MOVE_ENTITIES_DATA(Data, Base)                                                                     \
    class Data : public Base {                                                                                      \
    public:                                                                                                         \
        explicit Data(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);                             \
        int GetOperationType() const override;                                                                      \
        std::unique_ptr<CGeometryData> NewInstance() const override;                                                \
        std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;                    \
        void AddSelectedEntity(int entityID, int partID);                                                           \
        void SetMoveAlongNormalFlag(bool flag);                                                                     \
        void SetOffsetDistance(const Value& distance);                                                              \
        void SetMoveVector(const Value& x, const Value& y, const Value& z);                                         \
    };
SOLIDRA_MOVE_ENTITIES_DATA(CMoveFacesData, CFaceSelectionsData)
SOLIDRA_MOVE_ENTITIES_DATA(CMoveEdgesData, CEdgeSelectionsData)
#undef SOLIDRA_MOVE_ENTITIES_DATA

class COffsetData : public CSelectionsData {
public:
    explicit COffsetData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    bool SetSelections(const std::vector<AString>& names) override;
    int GetOperationType() const override { return 52; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void ResetParameters(int partID) override;
    void SetOffsetDistance(const Value& distance);
};

#define SOLIDRA_MOVE_ENTITIES_COMMAND(Command, Data)                                                               \
    class Command : public CSelectionsCmdEd {                                                                      \
    public:                                                                                                         \
        Command(const Data& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}                     \
        AString GetUndoString() const override;                                                                     \
        AString GetScriptCommand() const override;                                                                  \
        bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,                    \
                           std::vector<IPart*>& newParts) override;                                                 \
    };
SOLIDRA_MOVE_ENTITIES_COMMAND(CMoveFacesCmdEd, CMoveFacesData)
SOLIDRA_MOVE_ENTITIES_COMMAND(CMoveEdgesCmdEd, CMoveEdgesData)
#undef SOLIDRA_MOVE_ENTITIES_COMMAND

class COffsetCmdEd : public CSelectionsCmdEd {
public:
    COffsetCmdEd(const COffsetData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override;
    AString GetScriptCommand() const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                       std::vector<IPart*>& newParts) override;
};

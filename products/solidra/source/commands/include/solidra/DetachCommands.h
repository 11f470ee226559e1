#pragma once
// Commands that make new parts out of the faces, edges or pieces of the
// selected parts, one new part per entity or piece. Each source part gets one
// operation in its history; each new part carries an operation that refers
// to it. The new parts are named after their source part (its name, "_" and
// the command's default part name, made unique) and become the selection.
//
// Members (data, command, parameter block, script command, single-entity
// script command, undo text):
//   CDetachFacesData CDetachFacesCmdEd "DetachFacesToParameters"
//     "DetachFaces" "DetachFace" "DetachFaces" (the faces leave the part),
//   CDetachEdgesData CDetachEdgesCmdEd "DetachEdgesToParameters"
//     "DetachEdges" "DetachEdge" "DetachEdges",
//   CCreateObjectFromFacesData CCreateObjectFromFaceCmdEd
//     "BodyFromFaceToParameters" "CreateObjectFromFaces"
//     "CreateObjectFromFace" "Create Object From Faces" (the part keeps them),
//   CCreateObjectFromEdgesData CCreateObjectFromEdgeCmdEd
//     "BodyFromEdgeToParameters" "CreateObjectFromEdges"
//     "CreateObjectFromEdge" "Create Object From Edges",
//   CSeparateBodyData CSeparateBodyCmdEd (the lumps of each selected part;
//     script argument "Selections" only) "SeparateBody".
//
// The face and edge records come in two forms. The plural form (no part
// attributes) takes any number of parts and entities. The single-entity form
// (with part attributes) takes exactly one part and one entity, gives the one
// new part the record's name, coordinate system and transparency, and
// records the singular script command with the "Attributes" block third.
// Entities go in through AddSelectedEntity with the ID of their part; an
// entity of a part that has no record is dropped. A single-entity record
// given other than one part, or other than one entity (a script's
// "Parameters" can list more), is refused.
#include "solidra/EdgeSelectionsData.h"
#include "solidra/SelectionsData.h"

// The shared declarations of the face and edge records.
#define SOLIDRA_PIECES_DATA(Data, Base)                                                                             \
    class Data : public Base {                                                                                      \
    public:                                                                                                         \
        Data(CSolidraManager* hub, bool singleEntity);                                                             \
        Data(CSolidraManager* hub, IDesignEditorInstance* instance, bool singleEntity);                            \
        bool SetSelections(const std::vector<AString>& names) override;                                            \
        int GetOperationType() const override;                                                                      \
        std::unique_ptr<CGeometryData> NewInstance() const override;                                                \
        std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;                    \
        bool AreParametersValid() const override;                                                                   \
        virtual void AddSelectedEntity(int entityID, int partID);                                                   \
        bool IsSingleEntity() const { return HasPartAttributes(); }                                                 \
    };
SOLIDRA_PIECES_DATA(CDetachFacesData, CFaceSelectionsData)
SOLIDRA_PIECES_DATA(CDetachEdgesData, CEdgeSelectionsData)
SOLIDRA_PIECES_DATA(CCreateObjectFromFacesData, CFaceSelectionsData)
SOLIDRA_PIECES_DATA(CCreateObjectFromEdgesData, CEdgeSelectionsData)
#undef SOLIDRA_PIECES_DATA

#define SOLIDRA_PIECES_COMMAND(Command, Data)                                                                      \
    class Command : public CSelectionsCmdEd {                                                                      \
    public:                                                                                                         \
        Command(const Data& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}                    \
        AString GetUndoString() const override;                                                                     \
        AString GetScriptCommand() const override;                                                                  \
        int GetSourcePartID(const COperationParameter& parameters) const override;                                 \
        bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,              \
                           std::vector<IPart*>& newParts) override;                                                 \
    };
SOLIDRA_PIECES_COMMAND(CDetachFacesCmdEd, CDetachFacesData)
SOLIDRA_PIECES_COMMAND(CDetachEdgesCmdEd, CDetachEdgesData)
SOLIDRA_PIECES_COMMAND(CCreateObjectFromFaceCmdEd, CCreateObjectFromFacesData)
SOLIDRA_PIECES_COMMAND(CCreateObjectFromEdgeCmdEd, CCreateObjectFromEdgesData)
#undef SOLIDRA_PIECES_COMMAND

class CSeparateBodyData : public CSelectionsData {
public:
    explicit CSeparateBodyData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    bool SetSelections(const std::vector<AString>& names) override { return SelectAndMakeRecords(names, nullptr); }
    int GetOperationType() const override { return 50; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void ResetParameters(int partID) override { ResetTo(partID, nullptr); }
};

class CSeparateBodyCmdEd : public CSelectionsCmdEd {
public:
    CSeparateBodyCmdEd(const CSeparateBodyData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override { return L"SeparateBody"; }
    AString GetScriptCommand() const override { return L"SeparateBody"; }
    int GetSourcePartID(const COperationParameter& record) const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                       std::vector<IPart*>& newParts) override;
};

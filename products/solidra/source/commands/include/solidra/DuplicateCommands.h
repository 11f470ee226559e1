#pragma once
// DuplicateMirror, DuplicateAlongLine and DuplicateAroundAxis: copies of
// every selected part (a mirror image, a row along a vector, a ring around
// an axis of the current coordinate system). The source gains a duplicate
// operation; each copy is a new part named after its source with "_" whose
// first operation follows the source. With "CreateNewObjects" false the
// copies stay inside the source part instead. "NumClones" counts the
// source: 4 makes 3 copies.
//
// Script arguments: "Selections", the first record's block, and the host
// design's own argument last. The script methods answer the new parts'
// names (DuplicateMirror the first one).
//
// Members (data, command, parameter block, script command and undo text):
//   CDupMirrorData CDupMirrorCmdEd "DuplicateToMirrorParameters" "DuplicateMirror",
//   CDupLineData CDupLineCmdEd "DuplicateToAlongLineParameters" "DuplicateAlongLine",
//   CDupAxisData CDupAxisCmdEd "DuplicateAroundAxisParameters" "DuplicateAroundAxis".
#include "solidra/ModellingCommandBases.h"

class CDupMirrorData : public CDuplicateData {
public:
    explicit CDupMirrorData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    int GetOperationType() const override { return 68; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetDuplicateMirrorBaseX(const Value& v);
    void SetDuplicateMirrorBaseY(const Value& v);
    void SetDuplicateMirrorBaseZ(const Value& v);
    void SetDuplicateMirrorNormalX(const Value& v);
    void SetDuplicateMirrorNormalY(const Value& v);
    void SetDuplicateMirrorNormalZ(const Value& v);
    // Of the first part's record.
    Value GetDuplicateMirrorBaseX() const;
    Value GetDuplicateMirrorBaseY() const;
    Value GetDuplicateMirrorBaseZ() const;
    Value GetDuplicateMirrorNormalX() const;
    Value GetDuplicateMirrorNormalY() const;
    Value GetDuplicateMirrorNormalZ() const;
};

class CDupLineData : public CDuplicateData {
public:
    explicit CDupLineData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    int GetOperationType() const override { return 64; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetVector(const Value& x, const Value& y, const Value& z);
    void SetNumClones(const Value& count);
    void SetCreateNewObjects(bool create);
    Value GetNumClones() const;
    bool GetCreateNewObjects() const;
};

class CDupAxisData : public CDuplicateData {
public:
    explicit CDupAxisData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    // 0 X, 1 Y, 2 Z.
    void SetWhichAxis(int axis);
    void SetAngle(const Value& angle);
    void SetNumClones(const Value& count);
    void SetCreateNewObjects(bool create);
    int GetWhichAxis() const;
    Value GetAngle() const;
    Value GetNumClones() const;
    bool GetCreateNewObjects() const;
};

#define SOLIDRA_DUPLICATE_COMMAND(Command, Data, text)                                                             \
    class Command : public CDuplicateCmdEd {                                                                        \
    public:                                                                                                         \
        Command(const Data& data, CSolidraManager* hub) : CDuplicateCmdEd(data, hub) {}                            \
        AString GetUndoString() const override { return text; }                                                    \
        AString GetScriptCommand() const override { return text; }                                                 \
        bool DuplicatePart(IGeomOperationsManager& operations, const COperationParameter& record,                  \
                           std::vector<IPart*>& newParts,                                                           \
                           std::vector<std::unique_ptr<CSolidraIDMap>>& maps) override;                             \
        int GetCopyCount(const COperationParameter& record) const override;                                        \
    };
SOLIDRA_DUPLICATE_COMMAND(CDupMirrorCmdEd, CDupMirrorData, L"DuplicateMirror")
SOLIDRA_DUPLICATE_COMMAND(CDupLineCmdEd, CDupLineData, L"DuplicateAlongLine")
SOLIDRA_DUPLICATE_COMMAND(CDupAxisCmdEd, CDupAxisData, L"DuplicateAroundAxis")
#undef SOLIDRA_DUPLICATE_COMMAND

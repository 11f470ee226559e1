#pragma once
// Move, Rotate, Scale and Mirror: each appends one transformation operation
// to the history of every selected part, in the current coordinate system,
// in one undo step; no part is made. The record keeps one per-part record
// per selected part ("PartID" that part); its script arguments are the
// "Selections" block and the first record's block, which a replaying script
// applies to every selected part.
//
// Members (data, command, parameter block, script command and undo text):
//   CMoveData CMoveCmdEd "TranslateParameters" "Move",
//   CRotateData CRotateCmdEd "RotateParameters" "Rotate",
//   CScaleData CScaleCmdEd "ScaleParameters" "Scale",
//   CMirrorData CMirrorCmdEd "MirrorParameters" "Mirror".
#include "solidra/ModellingCommandBases.h"

class CMoveData : public CTransformationData {
public:
    explicit CMoveData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    int GetOperationType() const override { return 23; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetTranslateVectorX(const Value& v);
    void SetTranslateVectorY(const Value& v);
    void SetTranslateVectorZ(const Value& v);
    Value GetTranslateVectorX() const;
    Value GetTranslateVectorY() const;
    Value GetTranslateVectorZ() const;
};

class CRotateData : public CTransformationData {
public:
    explicit CRotateData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    // 0 X, 1 Y, 2 Z.
    void SetRotateAxis(int axis);
    void SetRotateAngle(const Value& angle);
    int GetRotateAxis() const;
    Value GetRotateAngle() const;
};

class CScaleData : public CTransformationData {
public:
    explicit CScaleData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetScaleX(const Value& v);
    void SetScaleY(const Value& v);
    void SetScaleZ(const Value& v);
    Value GetScaleX() const;
    Value GetScaleY() const;
    Value GetScaleZ() const;
};

class CMirrorData : public CTransformationData {
public:
    explicit CMirrorData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    int GetOperationType() const override { return 21; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetMirrorBaseX(const Value& v);
    void SetMirrorBaseY(const Value& v);
    void SetMirrorBaseZ(const Value& v);
    void SetMirrorNormalX(const Value& v);
    void SetMirrorNormalY(const Value& v);
    void SetMirrorNormalZ(const Value& v);
    // Of the first part's record.
    Value GetMirrorBaseX() const;
    Value GetMirrorBaseY() const;
    Value GetMirrorBaseZ() const;
    Value GetMirrorNormalX() const;
    Value GetMirrorNormalY() const;
    Value GetMirrorNormalZ() const;
};

#define SOLIDRA_TRANSFORM_COMMAND(Command, Data, text)                                                             \
    class Command : public CSelectionsCmdEd {                                                                       \
    public:                                                                                                         \
        Command(const Data& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}                     \
        AString GetUndoString() const override { return text; }                                                    \
        AString GetScriptCommand() const override { return text; }                                                 \
        bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,                  \
                           std::vector<IPart*>& newParts) override;                                                 \
    };
SOLIDRA_TRANSFORM_COMMAND(CMoveCmdEd, CMoveData, L"Move")
SOLIDRA_TRANSFORM_COMMAND(CRotateCmdEd, CRotateData, L"Rotate")
SOLIDRA_TRANSFORM_COMMAND(CScaleCmdEd, CScaleData, L"Scale")
SOLIDRA_TRANSFORM_COMMAND(CMirrorCmdEd, CMirrorData, L"Mirror")
#undef SOLIDRA_TRANSFORM_COMMAND

#pragma once
// SweepAroundAxis, SweepAlongVector and SweepAlongPath: every selected
// profile part gets one sweep operation appended to its history. Along a
// path, the last selected wire part is the path and every other selected
// part a profile; the sweep consumes its path part, so every profile after
// the first is swept along a clone of the path made for it, and the first
// along the path itself.
//
// Members (data, command, parameter block, script command and undo text):
//   CSweepAxisData CSweepAxisCmdEd "AxisSweepParameters" "SweepAroundAxis",
//   CSweepVectorData CSweepVectorCmdEd "VectorSweepParameters" "SweepAlongVector",
//   CSweepPathData CSweepPathCmdEd "PathSweepParameters" "SweepAlongPath".
#include "solidra/ModellingCommandBases.h"

class CSweepAxisData : public CSweepData {
public:
    explicit CSweepAxisData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    // 0 X, 1 Y, 2 Z.
    void SetSweepAxis(int axis);
    void SetSweepAngle(const Value& angle);
    void SetNumOfSegments(const Value& segments);
};

class CSweepVectorData : public CSweepData {
public:
    explicit CSweepVectorData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    int GetOperationType() const override { return 31; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void SetSweepVectorX(const Value& v);
    void SetSweepVectorY(const Value& v);
    void SetSweepVectorZ(const Value& v);
};

class CSweepPathData : public CSweepData {
public:
    explicit CSweepPathData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    // Finds the path among the selected parts (message 86 without one).
    bool SetSelections(const std::vector<AString>& names) override;
    bool CheckSelectionCount(int count) override;
    void ResetParameters(int partID) override;
    void SetPathID(int partID);
    void SetTwistAngle(const Value& angle);
};

#define SOLIDRA_SWEEP_COMMAND(Command, Data, text)                                                                 \
    class Command : public CSweepCmdEd {                                                                            \
    public:                                                                                                         \
        Command(const Data& data, CSolidraManager* hub) : CSweepCmdEd(data, hub) {}                                \
        AString GetUndoString() const override { return text; }                                                    \
        AString GetScriptCommand() const override { return text; }                                                 \
        bool SweepPart(IGeomOperationsManager& operations, const CSweepParameters& record) override;               \
        bool DoIt() override;                                                                                       \
    };
SOLIDRA_SWEEP_COMMAND(CSweepAxisCmdEd, CSweepAxisData, L"SweepAroundAxis")
SOLIDRA_SWEEP_COMMAND(CSweepVectorCmdEd, CSweepVectorData, L"SweepAlongVector")
SOLIDRA_SWEEP_COMMAND(CSweepPathCmdEd, CSweepPathData, L"SweepAlongPath")
#undef SOLIDRA_SWEEP_COMMAND

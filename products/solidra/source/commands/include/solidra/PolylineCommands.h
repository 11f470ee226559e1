#pragma once
// CPolylineData: the record of the four polyline commands. Unbound it is a
// primitive record ("CreatePolyline": the polyline's parameter record and
// part attributes). Bound to an existing polyline operation it edits that
// polyline: it then has neither part attributes nor a parameter argument,
// its one selection names the polyline's operation ("<part>:CreatePolyline:1")
// and it carries what the edit needs: the segment indices, whether the edit
// works at the start of the segment, and in insert mode the segment to
// insert. In delete mode (SetInsertMode(false)) it deletes the start or end
// point of every listed segment.
//
// The bound record's own block is "Insert Polyline Segment" (insert mode)
// or "Delete Point" with "Selections", "Segment Indices" (a function item
// of the indices in ascending order; a lone int "Segment Index" is read
// too), "At Start", and in insert mode the segment: "SegmentType", its
// "PolylinePoints" and for an angular arc "ArcAngle", "ArcCenterX/Y/Z" and
// "ArcPlane". Unbound, the record is "Selections" and exchanges only that.
//
// Commands (script command, undo text):
//   CPolylineCmdEd "CreatePolyline" "CreatePolyline"
//   CEditPolylineCmdEd "EditPolyline" "Edit Polyline": the bound operation
//     takes the record's parameter record whole;
//   CInsertPolylineSegmentCmdEd "InsertPolylineSegment" "Insert Polyline
//     Segment": the segment goes in at the record's single index (0 when it
//     holds none or several);
//   CDeletePolylinePointCmdEd "DeletePolylinePoint" "Delete Polyline Point":
//     one geometry-core operation per index, largest first; a refused one
//     does not stop the others, the result is the last one's.
#include <set>

#include "geomkernel/PolylineParameters.h"
#include "solidra/PrimitiveCommands.h"

class IPolylineOperation;

// The segment an insertion adds (points, and for an angular arc its angle,
// centre and plane 0 XY, 1 YZ, 2 ZX).
using PolylineSegmentInput = CPolylineSegmentDefinition;

class CPolylineData : public CPrimitiveData {
public:
    // Bound to `operation` when one is given, else a creation record.
    explicit CPolylineData(CSolidraManager* hub, IPolylineOperation* operation = nullptr);
    CPolylineData(CSolidraManager* hub, IDesignEditorInstance* instance, IPolylineOperation* operation);
    ~CPolylineData() override;

    AString GetBlockName() const override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    // One name: the polyline operation's server of that name is bound
    // (message 134 when it is none); no or several names: message 133.
    bool SetSelections(const std::vector<AString>& names) override;
    std::unique_ptr<CGeometryData> Clone() const override;
    std::unique_ptr<CGeometryData> NewInstance() const override;

    CPolylineParameters& Record();
    bool IsEditRecord() const { return m_operation != nullptr; }
    void SetEditedOperation(IPolylineOperation* operation);
    IPolylineOperation* GetEditedOperation() const { return m_operation; }
    void SetInsertMode(bool insert) { m_insertMode = insert; }
    bool GetInsertMode() const { return m_insertMode; }
    void SetAtStart(bool atStart) { m_atStart = atStart; }
    bool GetAtStart() const { return m_atStart; }
    void SetSegmentIndices(const std::set<unsigned>& indices) { m_segmentIndices = indices; }
    void AddSegmentIndex(int index);
    std::set<unsigned> GetSegmentIndices() const { return m_segmentIndices; }
    // The index when the set holds exactly one, else 0.
    unsigned GetSingleSegmentIndex() const;
    void SetInsertSegment(const PolylineSegmentInput& segment) { m_insertSegment = segment; }
    const PolylineSegmentInput& GetInsertSegment() const { return m_insertSegment; }
    void SetHasPartAttributes(bool has) { CGeometryData::SetHasPartAttributes(has); }
    // The record's check, then every index below the polyline's segment count (message 134).
    bool Validate(bool reportMessages);

private:
    void Bind(IPolylineOperation* operation);

    IPolylineOperation* m_operation = nullptr;
    std::set<unsigned> m_segmentIndices;
    bool m_atStart = false;
    bool m_insertMode = true;
    PolylineSegmentInput m_insertSegment;
};

class CPolylineCmdEd : public CPrimitiveCmd {
public:
    CPolylineCmdEd(const CPrimitiveData& data, CSolidraManager* hub) : CPrimitiveCmd(data, hub) {}
};

class CEditPolylineCmdEd : public CSolidraCommandEd {
public:
    CEditPolylineCmdEd(const CPolylineData& data, CSolidraManager* hub);
    ~CEditPolylineCmdEd() override;
    bool DoIt() override;
    AString GetUndoString() const override { return L"Edit Polyline"; }
    AString GetScriptCommand() const override { return L"EditPolyline"; }
    // The record's own block, then the new "PolylineParameters" (so a
    // replaying script edits the polyline the same way).
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;
};

class CInsertPolylineSegmentCmdEd : public CSolidraCommandEd {
public:
    CInsertPolylineSegmentCmdEd(const CPolylineData& data, CSolidraManager* hub);
    ~CInsertPolylineSegmentCmdEd() override;
    bool DoIt() override;
    AString GetUndoString() const override { return L"Insert Polyline Segment"; }
    AString GetScriptCommand() const override { return L"InsertPolylineSegment"; }
};

class CDeletePolylinePointCmdEd : public CSolidraCommandEd {
public:
    CDeletePolylinePointCmdEd(const CPolylineData& data, CSolidraManager* hub);
    ~CDeletePolylinePointCmdEd() override;
    bool DoIt() override;
    AString GetUndoString() const override { return L"Delete Polyline Point"; }
    AString GetScriptCommand() const override { return L"DeletePolylinePoint"; }
};

#pragma once
// CSelectionCommandBuilder: the menu commands that combine, sweep and cut
// what is selected. Each builder turns the data manager's selection (in
// selection order) and the values of the command's dialog into the
// command's record, validates it with its messages, and runs one command
// through the design; a command the design refuses is reported once
// (message 24552). The enable queries tell, without changing anything,
// whether a command applies to the current selection.
//
// Enable states of the commands (menu ids):
//   47028 Unite, 47025 Intersect: two or more parts with a body, all solids,
//     all sheets or all wires;
//   47112 Section: every selected part a solid;
//   47026 Split: at least one selected part with a body;
//   47027 Subtract, 47473 Imprint: two or more parts in the model (their
//     dialog picks blank and tool parts);
//   47115 Sweep Around Axis, 47117 Sweep Along Vector: no solid among the
//     selected parts, each with a body;
//   47116 Sweep Along Path: two or more parts, none a solid or without a
//     body, at least one a wire, wires and sheets at least two;
//   47038 Cover Lines: every selected part a wire; 47039 Cover Surfaces:
//     every selected part a sheet;
//   47108 Connect: two or more wires, or two sheets.
// A selected part without a body in the design instance (a failed
// evaluation) disables the others but Split.
#include <vector>

#include "halvane/AString.h"
#include "halvane/Value.h"

class CGeometryData;
class CSolidraManager;
class IDesignInstance;

class CSelectionCommandBuilder {
public:
    enum CommandID {
        kUnite = 47028,
        kIntersect = 47025,
        kSubtract = 47027,
        kImprint = 47473,
        kSplit = 47026,
        kSection = 47112,
        kSweepAroundAxis = 47115,
        kSweepAlongPath = 47116,
        kSweepAlongVector = 47117,
        kConnect = 47108,
        kCoverLines = 47038,
        kCoverSurfaces = 47039,
    };
    explicit CSelectionCommandBuilder(CSolidraManager& hub) : m_hub(hub) {}

    // ---- builders ----
    // The first selected part takes the others; "KeepOriginals" from the
    // modeller preferences (clone before unite / intersect).
    void ExecuteUnite();
    void ExecuteIntersect();
    // The tools from each blank part, as the dialog gave them.
    void ExecuteSubtract(const std::vector<int>& blankIDs, const std::vector<int>& toolIDs, bool keepOriginals);
    void ExecuteImprint(const std::vector<int>& blankIDs, const std::vector<int>& toolIDs, bool keepOriginals);
    // Plane 0 XY, 1 YZ, 2 ZX; side 0 both, 1 positive, 2 negative.
    void ExecuteSplit(int plane, int side, bool crossingOnly);
    void ExecuteSection(int plane);
    // Axis 0 X, 1 Y, 2 Z; draft type 0 extended, 1 round, 2 natural.
    void SweepAroundAxis(int axis, const Value& angle, const Value& draftAngle, int draftType, const Value& segments);
    void SweepAlongPath(const Value& twistAngle, const Value& draftAngle, int draftType);

    // Local edits, joins and stitch of the selection: cover the selected
    // parts' lines or surfaces; connect them (the first keeps the result); stitch
    // them within the tolerance (-1 automatic); offset every face of each.
    void ExecuteCoverLines();
    void ExecuteCoverSurfaces();
    void ExecuteConnect();
    // The selected tools projected along the normal onto the selected blank;
    // the record's direction and distance default to the way from the
    // tools' common box centre to the blank's box centre (in working
    // coordinates), else (0, 0, 1) and 1.
    void ExecuteImprintProjectionAlongNormal();
    void ExecuteStitch(double maxTolerance);
    void ExecuteOffset(const Value& distance);
    // The selected faces (edges), region part left out, each with its part:
    // the parts named once, in the order of their first entity. False, and
    // no command, when no such entity is selected.
    bool ExecuteUncoverFaces();
    bool ExecuteMoveFacesAlongNormal(const Value& distance);
    bool ExecuteMoveEdgesAlongNormal(const Value& distance);

    // The names of the selected parts with a body, in selection order, into
    // the record's selection.
    void SetSelectionsFromSelectedParts(CGeometryData& data) const;
    bool HasBody(int partID) const;

    // ---- enable states ----
    bool IsEnabled(int commandID) const;
    // At least one part with a body selected, and every selected part has a
    // body of that kind in the instance (null: the main one).
    bool AreAllSelectedPartsOfKind(int kind, IDesignInstance* instance) const;
    bool HasNoSelectedSolids(IDesignInstance* instance) const;
    bool CanSweepAlongPath(IDesignInstance* instance) const;

private:
    // Validates the record, runs the command, reports a refusal.
    template <class Command, class Data>
    void Run(Data& data);
    int CountWithBody() const;
    // The record's selection from the parts of the entities, then each
    // entity added to its part's record.
    template <class Data>
    bool SelectEntities(Data& data, const std::vector<int>& entities, bool edges) const;
    template <class Command, class Data>
    bool MoveAlongNormal(bool edges, const Value& distance);
    std::vector<AString> NamesOf(const std::vector<int>& partIDs) const;

    CSolidraManager& m_hub;
};

/*
 * Sweeps selected profiles around an axis, along a vector or along a path. The data classes differ
 * in their parameter type, and each command checks that type before it calls the matching
 * operation. The path sweep goes its own way: its selection must contain a wire body as the path,
 * the remaining bodies become profiles, and its DoIt gives each profile a path of its own before
 * sweeping.
 */
#include "solidra/SweepCommands.h"

#include "brixel/IBody.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/SweepParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/Message.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kMsgNoPath = 86;
constexpr int kGroupPathSweep = 120034;
constexpr int kSweepWireBody = 1;

} // namespace

// NewOperationParameters ignores the part ID it is given, so a new record has no profile until
// SetProfileID is called, as SetSelections and ResetTo do for the path sweep.
#define SOLIDRA_SWEEP_DATA(Data, Parameters)                                                                       \
    SOLIDRA_SELECTION_RECORD(Data, CSweepData)                                                                      \
    std::unique_ptr<COperationParameter> Data::NewOperationParameters(int) const                                    \
    {                                                                                                               \
        return MakeUnitRecord<Parameters>(id::invalidID);                                                           \
    }
SOLIDRA_SWEEP_DATA(CSweepAxisData, CAxisSweepParameters)
SOLIDRA_SWEEP_DATA(CSweepVectorData, CVectorSweepParameters)
SOLIDRA_SWEEP_DATA(CSweepPathData, CPathSweepParameters)
#undef SOLIDRA_SWEEP_DATA

SOLIDRA_SET_EACH(CSweepAxisData, CAxisSweepParameters, SetSweepAxis, int, p.SetSweepAxis(v))
SOLIDRA_SET_EACH(CSweepAxisData, CAxisSweepParameters, SetSweepAngle, const Value&, p.SetSweepAngle(v))
SOLIDRA_SET_EACH(CSweepAxisData, CAxisSweepParameters, SetNumOfSegments, const Value&, p.SetNumOfSegments(v))
SOLIDRA_SET_EACH(CSweepVectorData, CVectorSweepParameters, SetSweepVectorX, const Value&,
            p.SetSweepVector(v, p.GetSweepVectorY(), p.GetSweepVectorZ()))
SOLIDRA_SET_EACH(CSweepVectorData, CVectorSweepParameters, SetSweepVectorY, const Value&,
            p.SetSweepVector(p.GetSweepVectorX(), v, p.GetSweepVectorZ()))
SOLIDRA_SET_EACH(CSweepVectorData, CVectorSweepParameters, SetSweepVectorZ, const Value&,
            p.SetSweepVector(p.GetSweepVectorX(), p.GetSweepVectorY(), v))
SOLIDRA_SET_EACH(CSweepPathData, CPathSweepParameters, SetPathID, int, p.SetPathID(v))
SOLIDRA_SET_EACH(CSweepPathData, CPathSweepParameters, SetTwistAngle, const Value&, p.SetTwistAngle(v))

// ---- the path sweep's selection ----

bool CSweepPathData::SetSelections(const std::vector<AString>& names)
{
    const bool counted = CGeometryData::SetSelections(names);
    std::vector<IPart*> parts;
    GetSelectedParts(parts);
    // If the names and the parts found differ in number, the records stay as they were and the
    // base's verdict is passed on.
    if (parts.size() != names.size())
        return counted;
    m_parameters.clear();
    IDesignInstance* instance = GetDesignInstance();
    // Yields null for a null part or a missing hub, so one test on the result covers a part that
    // cannot be used.
    const auto bodyOf = [&](IPart* part) { return part && m_pManager ? m_pManager->GetBody(instance, part->GetID()) : nullptr; };
    // The search does not stop at the first wire, so the last one becomes the path. With wires W1
    // and W2 and a sheet S, W2 is the path while W1 and S become profiles.
    IPart* path = nullptr;
    for (IPart* part : parts)
        if (IBody* body = bodyOf(part); body && body->GetKind() == kSweepWireBody)
            path = part;
    if (!path) {
        PostMessage(kMsgNoPath, kMessageError, kGroupPathSweep, {GetBlockName()});
        // The records are already cleared at this point, so the data is marked invalid with an
        // empty list.
        m_isValid = false;
        return false;
    }
    for (IPart* part : parts) {
        if (part == path || !bodyOf(part))
            continue;
        std::unique_ptr<COperationParameter> record = NewOperationParameters(part->GetID());
        static_cast<CSweepParameters&>(*record).SetProfileID(part->GetID());
        m_parameters.push_back(std::move(record));
    }
    // Must come after the loop, because the setter writes the path into the records that exist at
    // the time.
    SetPathID(path->GetID());
    return counted;
}

// A path sweep needs at least two parts, the path and one profile, so a count of 1 is refused with
// the message for a missing path.
bool CSweepPathData::CheckSelectionCount(int count)
{
    if (count > 1)
        return true;
    PostMessage(kMsgNoPath, kMessageError, kGroupPathSweep, {GetBlockName()});
    return false;
}

void CSweepPathData::ResetParameters(int partID)
{
    ResetTo(partID, [](COperationParameter& record, int id) { static_cast<CSweepParameters&>(record).SetProfileID(id); });
}

// ---- the commands ----

bool CSweepAxisCmdEd::SweepPart(IGeomOperationsManager& operations, const CSweepParameters& record)
{
    // A record of another type gives null here, and the sweep is refused before the operations
    // manager is called.
    const auto* parameters = dynamic_cast<const CAxisSweepParameters*>(&record);
    return parameters && operations.SweepAroundAxis(*parameters);
}

bool CSweepAxisCmdEd::DoIt()
{
    return CSweepCmdEd::DoIt();
}

bool CSweepVectorCmdEd::SweepPart(IGeomOperationsManager& operations, const CSweepParameters& record)
{
    const auto* parameters = dynamic_cast<const CVectorSweepParameters*>(&record);
    return parameters && operations.SweepAlongVector(*parameters);
}

bool CSweepVectorCmdEd::DoIt()
{
    return CSweepCmdEd::DoIt();
}

bool CSweepPathCmdEd::SweepPart(IGeomOperationsManager& operations, const CSweepParameters& record)
{
    const auto* parameters = dynamic_cast<const CPathSweepParameters*>(&record);
    return parameters && operations.SweepAlongPath(*parameters);
}

// Replaces the shared run because the paths have to be prepared across all records first. It
// succeeds if at least one profile is swept.
bool CSweepPathCmdEd::DoIt()
{
    CSweepData& data = Data();
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    const auto& records = data.GetParameterList();
    CCommandBracket bracket(*this, hub);
    CGeomOperationsManager& operations = bracket.Operations();
    // Every profile after the first gets its own clone of the path, all made before any sweep.
    const int pathID = records.empty() ? id::invalidID : static_cast<CPathSweepParameters&>(*records.front()).GetPathID();
    // Starts at 1 since the first record keeps the original path. With three records on path 7,
    // record 0 stays on 7 and the other two get clones; a failed clone leaves invalidID in its
    // record.
    for (size_t i = 1; i < records.size(); ++i) {
        CPart* clone = operations.ClonePart(pathID);
        static_cast<CPathSweepParameters&>(*records[i]).SetPathID(clone ? clone->GetID() : id::invalidID);
    }
    bool result = false;
    // Counts down, so three records run as 2, 1, 0 and the one with the original path is swept
    // last. Testing before the decrement lets the unsigned index end at 0 and skips an empty list.
    for (size_t i = records.size(); i-- > 0;) {
        const auto& record = static_cast<const CPathSweepParameters&>(*records[i]);
        // A record that fails validation is passed over and the others are still swept. SweepPart
        // stands left of || so that an earlier success does not suppress the call.
        if (record.Validate())
            result = SweepPart(operations, record) || result;
    }
    // Closed before the result is tested, so the operation also ends when nothing was swept; the
    // new selection is recorded only after a success.
    bracket.Close();
    if (!result)
        return false;
    hub.GetDataManager()->RecordNewSelection(this);
    return true;
}

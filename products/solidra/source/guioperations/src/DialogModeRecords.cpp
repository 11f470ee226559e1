#include "solidra/DialogModeRecords.h"

#include <algorithm>
#include <memory>

#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/OperationKind.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/TorusParameters.h"
#include "solidra/CoverConnectCommands.h"
#include "solidra/DuplicateCommands.h"
#include "solidra/FaceEdgeMoveCommands.h"
#include "solidra/HelixCommands.h"
#include "solidra/HelixGUIOperation.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/ProjectCommand.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/StitchCommand.h"
#include "solidra/SweepCommands.h"
#include "solidra/TransformCommands.h"
#include "solidra/VectorModelGUIOperations.h"

namespace {
using Kinds = IGeometryOperationKinds;
constexpr int kHelixDrawMode = 6;
constexpr int kSpiralDrawMode = 11;
constexpr int kMoveFacesDrawMode = 31;
constexpr int kProjectDrawMode = 39;

// The axis across the drawing plane: 0 XY gives Z, 1 YZ gives X, 2 XZ gives Y, any other Z.
int AxisAcrossPlane(int drawingPlane)
{
    switch (drawingPlane) {
    case 1: return 0;
    case 2: return 1;
    default: return 2;
    }
}

// The drawing modes that make a record, with its operation type and whether it takes the axis preset.
struct DrawModeRow {
    int drawMode;
    int operationType;
    bool axisPreset;
};
constexpr DrawModeRow kDrawModeRows[] = {
    {1, Kinds::kBox, false},       {2, Kinds::kCylinder, true}, {3, Kinds::kSphere, false},
    {4, Kinds::kCone, true},       {5, Kinds::kTorus, true},    {8, Kinds::kRectangle, true},
    {9, Kinds::kEllipse, true},    {10, Kinds::kCircle, true},  {32, Kinds::kRegularPolygon, true},
    {33, Kinds::kPolyhedron, true},
};

// The drawing modes whose record acts on the selected parts.
template <class Data>
std::unique_ptr<CGeometryData> MakeSelectionData(CSolidraManager* hub)
{
    return std::make_unique<Data>(hub);
}
struct SelectionModeRow {
    int drawMode;
    std::unique_ptr<CGeometryData> (*make)(CSolidraManager* hub);
};
constexpr SelectionModeRow kSelectionModeRows[] = {
    {13, &MakeSelectionData<CMoveData>},     {14, &MakeSelectionData<CMirrorData>},
    {20, &MakeSelectionData<CDupMirrorData>}, {21, &MakeSelectionData<CDupLineData>},
    {28, &MakeSelectionData<CSweepVectorData>},
};

// The names of the selected parts that have a body, in selection order.
std::vector<AString> SelectedBodyNames(const CSolidraManager& hub)
{
    std::vector<AString> names;
    std::vector<IPart*> parts;
    if (const CSolidraDataManager* manager = hub.GetDataManager())
        manager->GetSelectedParts(parts, false);
    for (IPart* part : parts)
        names.push_back(part->GetName());
    return names;
}

// The command of a record of the class, or null for a record of another class.
template <class Data, class Command>
TarvexCommand* CommandOf(const CGeometryData& data, CSolidraManager* hub)
{
    const auto* record = dynamic_cast<const Data*>(&data);
    return record ? new Command(*record, hub) : nullptr;
}

// A new record of the operation type's primitive class.
std::unique_ptr<CGeometryData> NewPrimitiveData(int operationType, CSolidraManager* hub)
{
    switch (operationType) {
    case Kinds::kBox: return std::make_unique<CBoxData>(hub);
    case Kinds::kCylinder: return std::make_unique<CCylData>(hub);
    case Kinds::kSphere: return std::make_unique<CSphereData>(hub);
    case Kinds::kCone: return std::make_unique<CConeData>(hub);
    case Kinds::kTorus: return std::make_unique<CTorusData>(hub);
    case Kinds::kRectangle: return std::make_unique<CRectData>(hub);
    case Kinds::kEllipse: return std::make_unique<CEllipseData>(hub);
    case Kinds::kCircle: return std::make_unique<CCircleData>(hub);
    case Kinds::kRegularPolygon: return std::make_unique<CRightPolygonData>(hub);
    case Kinds::kPolyhedron: return std::make_unique<CPolyhedronData>(hub);
    default: return nullptr;
    }
}

template <class Record>
bool SetAxisOf(COperationParameter* parameters, int axis)
{
    auto* record = dynamic_cast<Record*>(parameters);
    if (record)
        record->SetWhichAxis(axis);
    return record != nullptr;
}

void SetAxis(CGeometryData& data, int axis)
{
    COperationParameter* p = data.GetParameters();
    SetAxisOf<CCylinderParameters>(p, axis) || SetAxisOf<CConeParameters>(p, axis) ||
        SetAxisOf<CTorusParameters>(p, axis) || SetAxisOf<CRectangleParameters>(p, axis) ||
        SetAxisOf<CEllipseParameters>(p, axis) || SetAxisOf<CCircleParameters>(p, axis) ||
        SetAxisOf<CRegularPolygonParameters>(p, axis) || SetAxisOf<CPolyhedronParameters>(p, axis);
}
} // namespace

std::unique_ptr<CGeometryData> CDialogModeRecords::MakeDataForDrawMode(int drawMode, int drawingPlane) const
{
    CSolidraManager* hub = &m_hub;
    if (drawMode == kHelixDrawMode || drawMode == kSpiralDrawMode) {
        // The selection first: the setters write every per-part record.
        auto helix = std::make_unique<CHelixData>(hub);
        // Nothing selected: no per-part record yet (and no refusal posted
        // before the user has done anything).
        const std::vector<AString> names = CHelixGUIOperation::GetProfileNames(hub);
        if (!names.empty())
            helix->SetSelections(names);
        helix->SetSpiral(drawMode == kSpiralDrawMode);
        return helix;
    }
    if (drawMode == kProjectDrawMode) {
        auto project = std::make_unique<CProjectData>(hub);
        if (CSolidraDataManager* manager = m_hub.GetDataManager())
            project->SetSelections(manager->GetSelectedPartNames());
        project->SetNormalProjection(false);
        return project;
    }
    if (drawMode == kMoveFacesDrawMode) {
        // One per-part record per part owning a selected face; faces of the
        // region part are left out.
        auto moveFaces = std::make_unique<CMoveFacesData>(hub);
        CMoveFacesGUIOperation::SelectFaces(*moveFaces, hub);
        return moveFaces;
    }
    for (const SelectionModeRow& row : kSelectionModeRows) {
        if (row.drawMode != drawMode)
            continue;
        // Set even when empty: validating the record reports the empty selection.
        std::unique_ptr<CGeometryData> data = row.make(hub);
        data->SetSelections(SelectedBodyNames(m_hub));
        return data;
    }
    for (const DrawModeRow& row : kDrawModeRows) {
        if (row.drawMode != drawMode)
            continue;
        std::unique_ptr<CGeometryData> data = NewPrimitiveData(row.operationType, hub);
        if (data && row.axisPreset)
            SetAxis(*data, AxisAcrossPlane(drawingPlane));
        return data;
    }
    return nullptr;
}

TarvexCommand* CDialogModeRecords::MakeCommandForData(CGeometryData& data)
{
    const int type = data.GetOperationType();
    auto* primitive = dynamic_cast<const CPrimitiveData*>(&data);
    for (const DrawModeRow& row : kDrawModeRows)
        if (primitive && row.operationType == type)
            return new CPrimitiveCmd(*primitive, &m_hub);
    // Only the operations that dialog mode makes have a command here.
    using Maker = TarvexCommand* (*)(const CGeometryData&, CSolidraManager*);
    static const std::pair<int, Maker> kMakers[] = {
        {Kinds::kMove, &CommandOf<CMoveData, CMoveCmdEd>},
        {Kinds::kMirror, &CommandOf<CMirrorData, CMirrorCmdEd>},
        {Kinds::kDuplicateMirror, &CommandOf<CDupMirrorData, CDupMirrorCmdEd>},
        {Kinds::kDuplicateAlongLine, &CommandOf<CDupLineData, CDupLineCmdEd>},
        {Kinds::kSweepAlongVector, &CommandOf<CSweepVectorData, CSweepVectorCmdEd>},
        {Kinds::kHelix, &CommandOf<CHelixData, CHelixCmdEd>},
        {Kinds::kSpiral, &CommandOf<CHelixData, CHelixCmdEd>},
        {Kinds::kMoveFaces, &CommandOf<CMoveFacesData, CMoveFacesCmdEd>},
        {Kinds::kImprintProjection, &CommandOf<CProjectData, CProjectCmdEd>},
    };
    for (const auto& [rowType, make] : kMakers) {
        if (rowType != type)
            continue;
        // The duplicate's design-level argument comes from the design.
        if (auto* duplicate = dynamic_cast<CDuplicateData*>(&data))
            duplicate->FillDesignArguments();
        return make(data, &m_hub);
    }
    return nullptr;
}

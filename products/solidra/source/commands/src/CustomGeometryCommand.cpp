/*
 * Runs a custom geometry operation, described by its name, part, face, edge and vertex IDs, a map
 * of numbers and a map of positions. The data object keeps these in a single parameter record,
 * which the setters, the script arguments and the command reach through CustomParameters.
 * SetSelections replaces that record, so it must be called before the setters or their values are
 * lost. DoIt validates the data, runs the operation inside a command bracket and then has the new
 * selection recorded.
 */
#include "solidra/CustomGeometryCommand.h"

#include "geomkernel/CustomGeometryOperationParameters.h"
#include "geometrycore/CustomGeometryOperationHelper.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

CCustomGeometryOperationData::CCustomGeometryOperationData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CSelectionsData(hub, instance, false, false, true, false)
{
    InitPartAttributes();
    // Made at construction, so that the setters and the script arguments find a record even when
    // SetSelections is not called.
    AddParameters(NewCustomOperationParameters());
}

CCustomGeometryOperationData::~CCustomGeometryOperationData() = default;

void CCustomGeometryOperationData::GetScriptArguments(std::vector<ScriptArgInfo>& arguments)
{
    arguments.clear();
    // The order counts: the data object comes first, its record second. Without a record the data
    // object stands alone.
    arguments.push_back(ScriptArgInfo::FromObject(*this));
    if (CCustomGeometryOperationParameters* parameters = CustomParameters())
        arguments.push_back(ScriptArgInfo::FromObject(*parameters));
}

bool CCustomGeometryOperationData::SetSelections(const std::vector<AString>& names)
{
    bool counted = true;
    // An operation may do without parts: an empty list skips the check and counts as success,
    // while any other list gets the answer of the base class.
    if (!names.empty())
        counted = CGeometryData::SetSelections(names);
    else
        SetSelectionsUnchecked(names);
    std::vector<IPart*> parts;
    GetSelectedParts(parts);
    // The old record goes with all it held: the operation name, the entity IDs and both maps.
    // Clearing before adding keeps the number of records at one, as CustomParameters requires.
    ClearParameters();
    AddParameters(NewCustomOperationParameters());
    std::vector<int> ids;
    for (IPart* part : parts)
        if (part)
            ids.push_back(part->GetID());
    if (CCustomGeometryOperationParameters* parameters = CustomParameters())
        parameters->SetPartIDs(ids);
    return counted;
}

std::unique_ptr<CGeometryData> CCustomGeometryOperationData::NewInstance() const
{
    return std::make_unique<CCustomGeometryOperationData>(m_pManager, GetDesignEditorInstance());
}

void CCustomGeometryOperationData::CopyParametersTo(CGeometryData& other) const
{
    // A new instance already holds the record its constructor made. It is dropped before the base
    // copy, since a second record beside it would make CustomParameters assert and return null.
    if (auto* same = dynamic_cast<CCustomGeometryOperationData*>(&other))
        same->ClearParameters();
    CSelectionsData::CopyParametersTo(other);
}

std::unique_ptr<CCustomGeometryOperationParameters> CCustomGeometryOperationData::NewCustomOperationParameters() const
{
    return std::make_unique<CCustomGeometryOperationParameters>(GeometryManager());
}

// With no record, more than one, or one of another type, this asserts and returns null, so callers
// test the pointer. It is const but hands out a record that can be changed, which lets const
// methods such as GetParameterMap use it.
CCustomGeometryOperationParameters* CCustomGeometryOperationData::CustomParameters() const
{
    TAV_ASSERT_TEXT(m_parameters.size() == 1, "0");
    auto* parameters =
        m_parameters.size() == 1 ? dynamic_cast<CCustomGeometryOperationParameters*>(m_parameters[0].get()) : nullptr;
    TAV_ASSERT_TEXT(parameters, "customGeomOpParams");
    return parameters;
}

namespace {
using CustomNumbers = std::map<AString, double>;
using CustomPositions = std::map<AString, CPos3D>;
} // namespace

// Makes a setter that forwards to the record and does nothing when there is none. The map types
// need the aliases above, because the comma inside std::map<AString, double> would split the macro
// argument in two.
#define SOLIDRA_CUSTOM_SETTER(Name, Type, apply)                                                                   \
    void CCustomGeometryOperationData::Name(Type v)                                                                 \
    {                                                                                                               \
        if (CCustomGeometryOperationParameters* p = CustomParameters())                                            \
            p->apply(v);                                                                                            \
    }
SOLIDRA_CUSTOM_SETTER(SetFaceIDs, const std::vector<int>&, SetFaceIDs)
SOLIDRA_CUSTOM_SETTER(SetEdgeIDs, const std::vector<int>&, SetEdgeIDs)
SOLIDRA_CUSTOM_SETTER(SetVertexIDs, const std::vector<int>&, SetVertexIDs)
SOLIDRA_CUSTOM_SETTER(SetOperationName, const AString&, SetOperationName)
SOLIDRA_CUSTOM_SETTER(SetParameterMap, const CustomNumbers&, SetParameterMap)
SOLIDRA_CUSTOM_SETTER(SetPositions, const CustomPositions&, SetPositionMap)
#undef SOLIDRA_CUSTOM_SETTER

void CCustomGeometryOperationData::GetParameterMap(std::map<AString, double>& values) const
{
    // Without a record the caller's map is left as it was.
    if (CCustomGeometryOperationParameters* p = CustomParameters())
        p->GetParameterMap(values);
}

CCustomGeometryOperationCmdEd::~CCustomGeometryOperationCmdEd() = default;

bool CCustomGeometryOperationCmdEd::DoIt()
{
    auto* data = dynamic_cast<CCustomGeometryOperationData*>(m_pData.get());
    TAV_ASSERT_TEXT(data, "customGeomOpData");
    if (!data || !data->ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    bool result = false;
    {
        // The inner scope ends the bracket before the selection is recorded below.
        CCommandBracket bracket(*this, hub);
        if (const CCustomGeometryOperationParameters* parameters = data->CustomParameters()) {
            const CustomOperationPosition position;
            result = bracket.Operations().CreateCustomGeometryOperation(position, *parameters);
        }
    }
    // Reached after a failed operation as well; only missing or refused data leaves the method
    // earlier.
    hub.GetDataManager()->RecordNewSelection(this);
    return result;
}

/*
 * Carries parts, planes and points, with the variables, materials, datasets and design data they
 * use, through one block that travels as text on the Windows clipboard or is handed over in
 * memory. Copying exports the geometry first, because that step reports the references from which
 * the other sub-blocks are filled. Pasting checks the block and the variable names, then imports
 * datasets, variables, materials, geometry and design data in that order, as the later ones may
 * refer to the earlier. Pasting over shares this sequence and replaces the geometry step alone.
 */
#include "solidra/ClipboardCommands.h"

#include "desktop/IDatasetServer.h"
#include "desktop/IDesign.h"
#include "geomkernel/ReferencedDatasetMap.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/DataExchange.h"
#include "halvane/Message.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "solidra/CommandRecordHelpers.h"
#include "solidra/PartOperationsBlock.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "winsys/Clipboard.h"

namespace {
constexpr int kCopyGroup = 120053;
constexpr int kCopyMsgNoObjectOfName = 34;
constexpr int kCopyMsgNoPart = 29;
constexpr int kCopyMsgNoPlane = 52;
constexpr int kCopyMsgNoPoint = 53;
constexpr int kCopyMsgOperandAmongParts = 135;
constexpr int kPasteMsgUnreadableBlock = 62;
constexpr int kPasteMsgVariableClash = 271;
const wchar_t* const kCopySelectionsKey = L"Selections";
const wchar_t* const kModelUnitsKey = L"ModelUnits";
const wchar_t* const kGeometryCoreBlock = L"GeometryCore";
const wchar_t* const kVariablesBlock = L"Variables";
const wchar_t* const kDesignDataBlock = L"DesignData";
const wchar_t* const kMaterialDefinitionsBlock = L"MaterialDefinitions";
const wchar_t* const kDatasetsBlock = L"Datasets";

AString IDText(int id)
{
    return AString::FromUtf8(std::to_string(id));
}
} // namespace

// ---- the clipboard block ----

const std::vector<AString>& CSolidraClipboard::GetSubBlockNames()
{
    // FirstMissingSubBlock demands every name in this list, so a name added here must also be
    // written by CCopyCmdEd::CopyToBlock, even if its block is empty, or new copies will be
    // refused on paste.
    static const std::vector<AString> names = {kGeometryCoreBlock, kVariablesBlock, kDesignDataBlock,
                                               kMaterialDefinitionsBlock, kDatasetsBlock};
    return names;
}

bool CSolidraClipboard::WriteToWinClipboard(const io::CBlock& block, const AString& owner)
{
    io::CToken_ostream out;
    out.WriteBlock(block);
    // The text is finished before the clipboard is emptied, so a failed write leaves the earlier
    // clipboard contents in place.
    if (out.fail())
        return false;
    winsys::Clipboard::Empty(owner);
    return winsys::Clipboard::SetData(GetClipboardBlockName(), out.Text());
}

bool CSolidraClipboard::ReadFromWinClipboardData(io::CBlock& block, AString& why)
{
    const std::optional<std::string> bytes = winsys::Clipboard::GetData(GetClipboardBlockName());
    if (!bytes) {
        why = L"the clipboard holds no copied objects";
        return false;
    }
    return ReadBlockFromBytes(*bytes, block, why);
}

// Parses the text, then checks the block's name, then its sub-blocks. The result is built in a
// local block and moved out at the end, so on failure the caller's block is unchanged and why
// holds the reason.
bool CSolidraClipboard::ReadBlockFromBytes(const std::string& bytes, io::CBlock& block, AString& why)
{
    io::CToken_istream in;
    in.OpenText(bytes);
    io::CBlock read;
    if (!in.ReadBlock(read)) {
        why = L"the copied objects do not read: " + in.ErrorMessage();
        return false;
    }
    if (read.Name() != GetClipboardBlockName()) {
        why = L"the clipboard holds \"" + read.Name() + L"\", not \"" + GetClipboardBlockName() + L"\"";
        return false;
    }
    if (const AString missing = FirstMissingSubBlock(read); !missing.empty()) {
        why = L"the copied objects have no \"" + missing + L"\"";
        return false;
    }
    block = std::move(read);
    return true;
}

// An empty result means that the block is complete; otherwise it is the first absent name in the
// order of GetSubBlockNames.
AString CSolidraClipboard::FirstMissingSubBlock(const io::CBlock& block)
{
    for (const AString& name : GetSubBlockNames())
        if (!block.FindBlock(name))
            return name;
    return AString();
}

// Null entries are skipped, and of several variables with one name the first is written.
void CSolidraClipboard::WriteVariables(const std::vector<Variable*>& variables, io::CBlock& block)
{
    for (const Variable* variable : variables)
        if (variable && !block.Has(variable->GetName()))
            block.Add(variable->GetName(), variable->GetValue());
}

// One item without a name or a readable value fails the whole read. The list then still holds the
// items read before it, so callers must go by the result.
bool CSolidraClipboard::ReadVariables(const io::CBlock& block, std::vector<std::pair<AString, Value>>& variables,
                                      AString& why)
{
    variables.clear();
    for (const io::CBlock_item& item : block) {
        Value value;
        if (item.Name().empty() || item.Get(value) != io::kNoError) {
            why = L"the copied variable \"" + item.Name() + L"\" has no value";
            return false;
        }
        variables.emplace_back(item.Name(), value);
    }
    return true;
}

// ---- Copy ----

CCopyData::CCopyData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance))))
{
}

// The context is held by a unique_ptr and needs a copy of its own, while the hub pointer is
// shared. The other record must have a context; both constructors create one.
CCopyData::CCopyData(const CCopyData& other)
    : io::CStreamio_block_object(other), m_pointIDs(other.m_pointIDs), m_planeIDs(other.m_planeIDs),
      m_partIDs(other.m_partIDs), m_isValid(other.m_isValid), m_pManager(other.m_pManager),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext))
{
}

// Converts between IDs in memory and names in the block. An ID that no longer resolves is left out
// when writing; a name that does not resolve when reading marks the record invalid.
io::ReadError CCopyData::DoDataExchange(io::CBlock& block, bool reading)
{
    CGeomOperationsManager* operations = OperationsManagerOf(m_pManager);
    if (!reading) {
        std::vector<AString> names;
        for (int id : m_partIDs)
            if (IHistoryPart* part = FindTopLevelOrOperandPart(m_pManager, id))
                names.push_back(part->GetName());
        for (int id : m_pointIDs)
            if (IPoint3DDefinition* point = operations ? operations->GetPoint(id) : nullptr)
                names.push_back(point->GetName());
        for (int id : m_planeIDs)
            if (IPlane3DDefinition* plane = operations ? operations->GetPlane(id) : nullptr)
                names.push_back(plane->GetName());
        AString text = JoinSelectionNames(names);
        return io::DoDataExchange(block, false, kCopySelectionsKey, text);
    }
    AString text;
    const io::ReadError error = io::DoDataExchange(block, true, kCopySelectionsKey, text);
    if (error != io::kNoError)
        return error;
    std::vector<IPlane3DDefinition*> planes;
    std::vector<IPoint3DDefinition*> points;
    if (m_pManager) {
        m_pManager->GetPlanes(planes);
        m_pManager->GetPoints(points);
    }
    // A name is tried as a part, then as a plane, then as a point, and the first match wins: a
    // part and a plane both called "Base" give the part. The IDs found are appended to what the
    // lists already hold.
    for (const AString& name : SplitSelectionNames(text)) {
        if (IHistoryPart* part = FindTopLevelOrOperandPartByName(m_pManager, name)) {
            m_partIDs.push_back(part->GetID());
            continue;
        }
        auto plane = std::find_if(planes.begin(), planes.end(), [&](auto* p) { return p->GetName() == name; });
        if (plane != planes.end()) {
            m_planeIDs.push_back(int((*plane)->GetID()));
            continue;
        }
        auto point = std::find_if(points.begin(), points.end(), [&](auto* p) { return p->GetName() == name; });
        if (point != points.end()) {
            m_pointIDs.push_back(int((*point)->GetID()));
            continue;
        }
        // Not a read error: the loop goes on so that every unknown name is reported, and Validate
        // refuses the record later through m_isValid.
        PostCommandMessage(kCopyMsgNoObjectOfName, kMessageError, kCopyGroup, {GetCommandName(), name});
        m_isValid = false;
    }
    return io::kNoError;
}

// A single part may be an operand of another part, but several must all be top-level. A list of
// just 8 passes here whatever 8 is, while 5 and 8 are refused if 8 is an operand.
bool CCopyData::CheckTopLevelParts() const
{
    if (m_partIDs.size() <= 1)
        return true;
    for (int id : m_partIDs) {
        if (m_pManager && m_pManager->GetPart(id, false))
            continue;
        // An ID that this look-up does not find either gets no message here, because Validate
        // reports missing parts itself.
        if (m_pManager && m_pManager->GetPart(id, true))
            PostCommandMessage(kCopyMsgOperandAmongParts, kMessageError, -1, {GetCommandName(), IDText(id)});
        return false;
    }
    return true;
}

// Goes through all three lists after a failure too, so that each missing object gets its message.
// Without an operations manager every plane and point counts as missing.
bool CCopyData::Validate(bool notify) const
{
    CGeomOperationsManager* operations = OperationsManagerOf(m_pManager);
    bool ok = m_isValid && CheckTopLevelParts() && operations;
    for (int id : m_partIDs)
        if (!FindTopLevelOrOperandPart(m_pManager, id)) {
            PostCommandMessage(kCopyMsgNoPart, kMessageError, kCopyGroup, {GetCommandName(), IDText(id)});
            ok = false;
        }
    for (int id : m_planeIDs)
        if (!operations || !operations->GetPlane(id)) {
            PostCommandMessage(kCopyMsgNoPlane, kMessageError, kCopyGroup, {GetCommandName(), IDText(id)});
            ok = false;
        }
    for (int id : m_pointIDs)
        if (!operations || !operations->GetPoint(id)) {
            PostCommandMessage(kCopyMsgNoPoint, kMessageError, kCopyGroup, {GetCommandName(), IDText(id)});
            ok = false;
        }
    // Done for an invalid record as well. CopyToBlock passes false, so running the command does
    // not prepare the script command a second time.
    if (notify && m_pManager)
        m_pManager->PrepareScriptCommand(false, m_pCommandContext.get());
    return ok;
}

CCopyCmdEd::CCopyCmdEd(const CCopyData& data, CSolidraManager* hub)
    : CSolidraCommandBase(hub, data.GetContext(), false), m_pData(data.Clone())
{
}

bool CCopyCmdEd::DoIt()
{
    // The block is scratch space here; the result of interest is what CopyToBlock puts on the
    // clipboard.
    io::CBlock block;
    return CopyToBlock(block, true);
}

// Collects everything in local blocks and assigns the caller's block near the end, so a record
// that fails validation leaves that block unchanged.
bool CCopyCmdEd::CopyToBlock(io::CBlock& block, bool writeToClipboard)
{
    // CClipboardCommandBuilder::CopyPartsToBlock does not validate its record and depends on this
    // check.
    if (!m_pData->Validate(false))
        return false;
    CSolidraManager& hub = *m_pManager;
    CGeometryManager* manager = hub.GetGeometryManager();
    IDesign* design = hub.GetDesign();
    IProject* project = GetProject();
    io::CBlock copy(CSolidraClipboard::GetClipboardBlockName());
    io::CBlock geometry(kGeometryCoreBlock);
    io::CBlock variablesBlock(kVariablesBlock);
    io::CBlock designData(kDesignDataBlock);
    io::CBlock materials(kMaterialDefinitionsBlock);
    io::CBlock datasets(kDatasetsBlock);
    // Filled by CopyObjects with the parts, materials, variables and datasets that the copied
    // geometry uses; all the later steps start from it.
    CopyPartsReferences references;
    manager->StartOperation(nullptr, false);
    const bool copied = manager->GetGeomOperationsManager()->CopyObjects(
        m_pData->GetPartIDs(), m_pData->GetPlaneIDs(), m_pData->GetPointIDs(), geometry, references);
    manager->EndOperation();
    // What follows is written whatever the geometry answered.
    copy.Add(kModelUnitsKey, Units::GetUnitString(manager->GetModelUnits()));
    // Other kinds of design leave the design data block empty. It is still added below, because
    // the paste insists on finding it.
    if (auto* em = dynamic_cast<IEMDesign*>(design))
        em->WriteDataForCopy(std::vector<int>(references.partIDs.begin(), references.partIDs.end()), designData,
                             *this);

    // The materials, and the variables that the parts and the materials use.
    std::vector<Variable*> variables(references.referencedVariables.begin(), references.referencedVariables.end());
    // Compares pointers, so a variable used by both a part and a material is listed once.
    const auto addVariable = [&](Variable* variable) {
        if (variable && std::find(variables.begin(), variables.end(), variable) == variables.end())
            variables.push_back(variable);
    };
    IMaterialDatabase* library = project ? project->GetMaterialDatabase() : nullptr;
    std::vector<IMaterial*> found;
    std::vector<AString> foundNames;
    // A material that the library does not know is skipped. The variables a material uses are
    // given by name and matched against the design's own; a name without a match adds nothing.
    for (const AString& name : references.materialNames)
        if (IMaterial* material = library ? library->FindMaterial(name) : nullptr) {
            found.push_back(material);
            foundNames.push_back(name);
            for (const AString& used : material->GetReferencedVariables())
                if (design)
                    for (Variable* own : design->GetVariables())
                        if (own->GetName() == used)
                            addVariable(own);
        }
    if (library)
        library->ExportDefinitions(foundNames, materials);
    // Has to follow the material loop, which may still add variables.
    CSolidraClipboard::WriteVariables(variables, variablesBlock);

    // The datasets that the materials and the variables refer to, each once.
    IDatasetServer* projectServer = project ? project->GetDatasetServer() : nullptr;
    IDatasetServer* designServer = design ? design->GetDatasetServer() : nullptr;
    for (IMaterial* material : found) {
        DatasetReferences used;
        material->GetReferencedDatasets(used);
        for (const auto& [server, ids] : used)
            references.AddReferencedDatasets(server, ids);
    }
    // Both servers are asked about every variable, since a value may refer to datasets of either
    // one.
    for (IDatasetServer* server : {projectServer, designServer})
        if (server)
            for (Variable* variable : variables) {
                std::set<int> ids;
                server->GetDatasetsReferencedBy(variable->GetValue(), ids);
                references.AddReferencedDatasets(server, ids);
            }
    ReferencedDatasetMap merged;
    references.MergeReferencedDatasetsInto(merged);
    const std::pair<IDatasetServer*, const wchar_t*> servers[2] = {{projectServer, L"ProjectDatasets"},
                                                                  {designServer, L"DesignDatasets"}};
    // Each server gets a block even if it is null, under the fallback name in that case, so the
    // datasets block always has two entries.
    for (const auto& [server, fallback] : servers) {
        io::CBlock& own = datasets.AddBlock(server ? server->GetBlockName() : AString(fallback));
        if (server)
            server->ExportDatasetsToBlock(merged[server], own);
    }

    copy.AddBlock(std::move(geometry));
    copy.AddBlock(std::move(variablesBlock));
    copy.AddBlock(std::move(designData));
    copy.AddBlock(std::move(materials));
    copy.AddBlock(std::move(datasets));
    // From here on the sub-blocks live in the caller's block, which is also the one written to the
    // clipboard.
    block = std::move(copy);
    if (writeToClipboard)
        CSolidraClipboard::WriteToWinClipboard(block, design ? design->GetName() : AString(L"Solidra"));
    return copied;
}

void CCopyCmdEd::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    arguments.clear();
    // A script sees the whole record as one object argument.
    arguments.push_back(ScriptArgInfo::FromObject(*m_pData));
}

// ---- Paste and ImportFromClipboard ----

CPasteData::CPasteData(CSolidraManager* hub, IDesignInstance* instance)
    : m_pManager(hub),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(MakeCommandContext(hub, EditorInstanceOf(hub, instance))))
{
}

// As with CCopyData, the context is duplicated because each record owns its own, while the hub
// pointer is shared.
CPasteData::CPasteData(const CPasteData& other)
    : io::CStreamio_block_object(other), m_pManager(other.m_pManager),
      m_pCommandContext(std::make_unique<TarvexCommandContext>(*other.m_pCommandContext))
{
}

// The record is cloned, but the block is kept as a bare pointer and must outlive the run of the
// command. A null block makes DoIt read the Windows clipboard.
CPasteCmdEd::CPasteCmdEd(const CPasteData& data, CSolidraManager* hub, const io::CBlock* block)
    : CSolidraCommandBase(hub, data.GetContext()), m_pData(data.Clone()), m_pBlock(block)
{
}

// Shared by paste and paste over. Checks come first and imports after them, and the virtual
// PasteGeometry supplies the one step in which the two commands differ.
bool CPasteCmdEd::DoIt()
{
    CSolidraManager& hub = *m_pManager;
    hub.SetUndoCommand(this);
    // Taken before the paste can alter the selection.
    hub.GetDataManager()->RecordOldSelection(this);
    // Posts the message and gives false, so that a check can report and leave in one statement.
    const auto refuse = [](int id, std::initializer_list<AString> args) {
        PostCommandMessage(id, kMessageError, -1, args);
        return false;
    };
    // Everything is read and checked before anything changes.
    io::CBlock block;
    AString why;
    if (m_pBlock) {
        block = *m_pBlock;
        // ReadFromWinClipboardData makes this check itself, so after either branch all five
        // sub-blocks exist and the FindBlock results below can be dereferenced.
        if (const AString missing = CSolidraClipboard::FirstMissingSubBlock(block); !missing.empty())
            return refuse(kPasteMsgUnreadableBlock, {L"the copied objects have no \"" + missing + L"\""});
    } else if (!CSolidraClipboard::ReadFromWinClipboardData(block, why)) {
        return refuse(kPasteMsgUnreadableBlock, {why});
    }
    std::vector<std::pair<AString, Value>> variables;
    if (!CSolidraClipboard::ReadVariables(*block.FindBlock(kVariablesBlock), variables, why))
        return refuse(kPasteMsgUnreadableBlock, {why});
    // A local variable of the copy that the design has already is a clash,
    // whatever its value (project variables, "$w", are the merge's).
    IDesign* design = hub.GetDesign();
    // All clashes are gathered for one message: if a and b both exist already, the text is 'a',
    // 'b'. The rfind test matches a "$" at the start only, so "$w" is skipped and "w" is compared.
    AString clashes;
    if (design)
        for (const auto& [name, value] : variables)
            if (name.rfind(L"$", 0) != 0)
                for (const Variable* own : design->GetVariables())
                    if (own->GetName() == name)
                        clashes += (clashes.empty() ? L"'" : L", '") + name + L"'";
    if (!clashes.empty())
        return refuse(kPasteMsgVariableClash, {clashes});

    // The datasets, the project's first; what a host component takes in is
    // taken out again with this command.
    IProject* project = GetProject();
    const io::CBlock& datasets = *block.FindBlock(kDatasetsBlock);
    // A null server, or one whose block name does not occur in the copy, is passed over; a failed
    // import ends the command.
    for (IDatasetServer* server : {project ? project->GetDatasetServer() : nullptr,
                                   design ? design->GetDatasetServer() : nullptr})
        if (const io::CBlock* own = server ? datasets.FindBlock(server->GetBlockName()) : nullptr)
            if (!server->ImportDatasetsFromBlock(*own, this, why))
                return refuse(kPasteMsgUnreadableBlock, {why});
    // Comes after the datasets because the values of the variables may refer to them.
    if (design && !variables.empty())
        design->AddVariablesWithCommand(variables, *this);
    // The pasted objects' expressions find the design's variables, the new ones too.
    VariableNameSpace space(true, true, 0);
    // Must run after the new variables are added, and the name space has to stay in scope until
    // the geometry is pasted.
    if (design)
        design->FillVariableNameSpace(space, true);
    // Without a project or a material library the definitions are skipped, which does not fail the
    // paste.
    if (IMaterialDatabase* library = project ? project->GetMaterialDatabase() : nullptr)
        if (!library->ImportDefinitions(*block.FindBlock(kMaterialDefinitionsBlock), design, this, why))
            return refuse(kPasteMsgUnreadableBlock, {why});
    // PasteGeometry fills this with the part IDs of the copy and those they have in the design.
    // PasteDataForCopy needs it to attach the design data to the right parts, which is why that
    // call comes last and only after a successful paste.
    CSolidraIDMap map;
    const bool pasted = PasteGeometry(block, map);
    if (auto* em = dynamic_cast<IEMDesign*>(design); em && pasted)
        em->PasteDataForCopy(map.GetPartIDMap(), *block.FindBlock(kDesignDataBlock), *this);
    return pasted;
}

bool CPasteCmdEd::PasteGeometry(const io::CBlock& block, CSolidraIDMap& map)
{
    const io::CBlock* geometry = block.FindBlock(kGeometryCoreBlock);
    CGeometryManager* manager = m_pManager->GetGeometryManager();
    if (!geometry || !manager) {
        PostCommandMessage(kPasteMsgUnreadableBlock, kMessageError, -1, {L"the copied objects have no geometry"});
        return false;
    }
    // EndOperation must follow whatever PasteParts answers, so the result is kept and returned
    // afterwards.
    manager->StartOperation(nullptr, true);
    const bool pasted = manager->GetGeomOperationsManager()->PasteParts(*geometry, map);
    manager->EndOperation();
    return pasted;
}

// Differs from the base version in two ways: it may change the model's length unit first, and it
// builds the ID map itself, as PasteOverParts is not given one.
bool CPasteOverCmdEd::PasteGeometry(const io::CBlock& block, CSolidraIDMap& map)
{
    const io::CBlock* geometry = block.FindBlock(kGeometryCoreBlock);
    CGeometryManager* manager = m_pManager->GetGeometryManager();
    if (!geometry || !manager) {
        PostCommandMessage(kPasteMsgUnreadableBlock, kMessageError, -1, {L"the copied objects have no geometry"});
        return false;
    }
    // The design takes the copied model's length unit (without scaling); a
    // text that names no length unit leaves the unit as it is.
    int target = Units::kNoUnits;
    AString unitText;
    // A copy is needed because DoDataExchange takes a block it may modify, and the one passed in
    // is const.
    io::CBlock units = block;
    if (io::DoDataExchange(units, true, kModelUnitsKey, unitText) == io::kNoError) {
        const int unit = Units::GetFullUnitType(unitText, Units::kAllUnitTypes);
        if (unit != Units::kNoUnits && Units::ConvertToUnitType(unit) == Units::kLength)
            target = unit;
    }
    manager->StartOperation(nullptr, true);
    // Set before the parts come in, so that they enter a model already in their own unit. A target
    // still at kNoUnits, or equal to the current unit, changes nothing.
    if (target != Units::kNoUnits && target != manager->GetModelUnits())
        manager->SetModelUnits(target, false);
    const bool pasted = manager->GetGeomOperationsManager()->PasteOverParts(*geometry);
    manager->EndOperation();
    // The copied parts keep their IDs.
    std::vector<IPart*> parts;
    // After a failed paste the list stays empty, and so does the map.
    if (pasted)
        manager->GetGeomOperationsManager()->GetParts(parts, true);
    // Part 12 is entered as 12 to 12, which lets DoIt hand the map to PasteDataForCopy just as it
    // does after an ordinary paste.
    for (IPart* part : parts)
        map.AddPartID(int(part->GetID()), int(part->GetID()));
    return pasted;
}

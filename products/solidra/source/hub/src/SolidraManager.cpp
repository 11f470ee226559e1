/*
 * Builds, holds and tears down the managers behind one design's model, and routes settings,
 * commands and material checks through them. The constructor makes them in dependency order and
 * ends by registering the objects the geometry manager already has. Settings travel to and from a
 * block together with the geometry manager's own data, under a variable name space that lasts for
 * the exchange. Longer geometry work is bracketed: the UI manager's BeginOperation supplies the
 * monitor for the geometry manager's StartOperation, and the two are ended in reverse. The
 * geometry manager can be null, so the code here tests it before calling it.
 */
#include "solidra/SolidraManager.h"

#include "desktop/IDesign.h"
#include "desktop/IDesktop.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/KeyWords.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "brixel/IBody.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"
#include "solidra/GUIInputManager.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/IDialogModeRecords.h"
#include "solidra/IGeometryEditorUIManager.h"
#include "solidra/IHubCommands.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/TarvexUndoableCommand.h"

namespace {
constexpr int kMaterialGroup = 120003;
constexpr int kMsgPartWithoutMaterial = 9;
constexpr int kMsgMaterialNotInDatabase = 10;
constexpr int kMsgNoPartSolvedInside = 55;

// Adds the arguments in the order given, so each caller must list them as its message expects:
// material first, then part, for the material that is not in the database. With invalidID no
// entity is tied to the message, and without a desktop message manager the message is dropped.
void PostMaterialMessage(int id, const std::vector<AString>& arguments, int partID)
{
    TarvexMessage message(kMessageError, kGeometryMessageCatalog, id, kMaterialGroup);
    for (const AString& a : arguments)
        message.AddArg(a);
    if (partID != id::invalidID)
        SetMessageActionEntityID(message, partID);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
}

} // namespace

// Pairs the quotes from left to right and has no notion of an escaped quote. An empty pair gives
// an empty string, which callers must filter out if they don't want it, and a last quote without a
// partner is ignored.
std::vector<AString> TextsInsideQuotes(const AString& text)
{
    std::vector<AString> out;
    size_t start = text.find(L'"');
    while (start != AString::npos) {
        const size_t end = text.find(L'"', start + 1);
        if (end == AString::npos)
            break;
        // For x"ab"y the quotes are at 1 and 4, so this takes 4 - 1 - 1 = 2 characters from
        // position 2, which is ab.
        out.push_back(text.substr(start + 1, end - start - 1));
        // The search goes on behind the closing quote. Starting at it would take it for an opening
        // one and return the text between two quoted names.
        start = text.find(L'"', end + 1);
    }
    return out;
}

void NoteLifecycle(const wchar_t* what, bool made)
{
    TavDebug(L"SolidraLifecycle", 2, L"%ls%ls", made ? L"+" : L"-", what);
}

const AString& GetModuleName()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const AString name = L"Solidra";
    return name;
}

// The variable name space in force while the settings are written or read.
struct CSolidraManager::NameSpaceScope {
    VariableNameSpace space{true, true, 0};
    // Callers keep this object as a named local for as long as names must resolve. Without a
    // design the space stays as it was constructed, with nothing filled in.
    explicit NameSpaceScope(CSolidraManager& hub)
    {
        IDesign* design = hub.GetDesign();
        if (!design)
            return;
        design->FillVariableNameSpace(space, false);
        ISolidra* editor = hub.GetDesignContext();
        IDesktop* desktop = editor ? editor->GetDesktop() : nullptr;
        // The further variables join only while the desktop's variable check is on. A missing
        // editor or desktop counts as off.
        if (desktop && desktop->IsVariableCheckOn())
            design->AddFurtherVariables(space);
    }
};

// The order matters. Both makers receive this hub while the undo, UI and geometry managers do not
// exist yet, so they must not use them. The geometry manager is initialized with the undo and UI
// managers, the analysis manager takes the geometry manager, and the two closing calls need the
// data services and the geometry manager.
CSolidraManager::CSolidraManager(IEditor* editor, IDesign* design, ISolidra* editorInterface,
                                 ISolidraUtilityFunctions* utilities, const SolidraManagerMakers& makers)
    : m_pDesign(design), m_pEditor(editor), m_pEditorInterface(editorInterface)
{
    NoteLifecycle(L"hub", true);
    // The maker returns two pointers. The destructor deletes through the services pointer only and
    // merely clears the manager pointer; the GUI pair below is handled the same way.
    const auto data = makers.dataManager(this);
    m_pDataManager = data.manager;
    m_pDataServices = data.services;
    NoteLifecycle(L"data manager", true);
    const auto gui = makers.guiManager(this);
    m_pGUIManager = gui.manager;
    m_pGUIServices = gui.services;
    NoteLifecycle(L"GUI manager", true);
    m_pUndoManager = new CUndoManager();
    NoteLifecycle(L"undo manager", true);
    m_pUIManager = new CGeometryUIManager(this);
    NoteLifecycle(L"geometry UI manager", true);
    m_pGUIInputManager = new CGUIInputManager();
    NoteLifecycle(L"last user inputs", true);
    // A null result is tolerated: the hub then runs without a geometry manager and its geometry
    // methods return early or give fallback answers.
    m_pGeometryManager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, CGeometryManager::kACIS));
    if (m_pGeometryManager) {
        m_pGeometryManager->Initialize(m_pUndoManager, Units::GetDefaultUnits(Units::kLength), id::invalidID,
                                       m_pUIManager, utilities);
        NoteLifecycle(L"geometry manager", true);
    }
    m_pObjectAnalysisManager = new CObjectAnalysisDataManager(m_pGeometryManager);
    NoteLifecycle(L"object analysis", true);
    // A null instance sets an empty set of values, so the model starts without instance values.
    SynchronizeDesignProperties(nullptr);
    RegisterModelObjects();
}

// The geometry manager is destroyed before the undo and UI managers, because it was initialized
// with pointers to both.
CSolidraManager::~CSolidraManager()
{
    delete m_pDataServices;
    m_pDataServices = nullptr;
    m_pDataManager = nullptr;
    NoteLifecycle(L"data manager", false);
    delete m_pGUIServices;
    m_pGUIServices = nullptr;
    m_pGUIManager = nullptr;
    NoteLifecycle(L"GUI manager", false);
    if (m_pGeometryManager) {
        DestroyGeometryManager(m_pGeometryManager);
        NoteLifecycle(L"geometry manager", false);
    }
    m_pGeometryManager = nullptr;
    // The undo manager holds a plain pointer to the wrapper command, so it is detached first.
    // Otherwise it would keep a dangling pointer between the reset and its own deletion.
    m_pUndoManager->SetCommand(nullptr);
    m_undoCommand.reset();
    delete m_pUndoManager;
    m_pUndoManager = nullptr;
    NoteLifecycle(L"undo manager", false);
    delete m_pUIManager;
    m_pUIManager = nullptr;
    NoteLifecycle(L"geometry UI manager", false);
    delete m_pObjectAnalysisManager;
    m_pObjectAnalysisManager = nullptr;
    NoteLifecycle(L"object analysis", false);
    delete m_pGUIInputManager;
    m_pGUIInputManager = nullptr;
    NoteLifecycle(L"last user inputs", false);
    NoteLifecycle(L"hub", false);
}

// Gives the data services an entry for what the geometry manager holds at construction. Coordinate
// systems and planes get a property and a drawing, entity lists a property only.
void CSolidraManager::RegisterModelObjects()
{
    if (!m_pGeometryManager)
        return;
    CGeomOperationsManager* operations = m_pGeometryManager->GetGeomOperationsManager();
    std::vector<ICoordinateSystem*> systems;
    operations->GetCoordinateSystems(systems);
    for (ICoordinateSystem* cs : systems) {
        m_pDataServices->AddCSProperty(cs->GetID());
        m_pDataServices->CreateCSDrawing(cs->GetID());
    }
    std::vector<IPlane3DDefinition*> planes;
    operations->GetPlanes(planes);
    for (IPlane3DDefinition* plane : planes) {
        m_pDataServices->AddPlaneProperty(int(plane->GetID()));
        m_pDataServices->CreatePlaneDrawing(int(plane->GetID()));
    }
    std::vector<IGeometryEntityListOperation*> lists;
    operations->GetEntityLists(lists, 4);
    for (IGeometryEntityListOperation* list : lists)
        m_pDataServices->AddEntityListProperty(list->GetID());
}

IGeometryEditorUIManager* CSolidraManager::GetCurrentEditorUIManager() const
{
    return m_pEditorInterface ? m_pEditorInterface->GetCurrentEditorUIManager() : nullptr;
}

// One wrapper serves all commands: the first command creates it and later ones are put into it. A
// null command only detaches the wrapper from the undo manager and keeps it for the next command.
void CSolidraManager::SetUndoCommand(TarvexCommand* command)
{
    if (command && m_undoCommand)
        m_undoCommand->SetCommand(command);
    else if (command)
        m_undoCommand = std::make_unique<CTarvexUndoableCommand>(command);
    m_pUndoManager->SetCommand(command ? m_undoCommand.get() : nullptr);
}

// ---- settings block ----

bool CSolidraManager::WriteSettings(io::CBlock& block, CDataExchangeContext& context)
{
    // This has to be a named local: a temporary would end at the semicolon, before the exchange
    // below has run.
    NameSpaceScope scope(*this);
    IGeometryEditorUIManager* ui = GetCurrentEditorUIManager();
    int snapMode = m_pGUIServices->GetSnapFlags();
    // A group flag is written as true only if the current editor says that such objects carry
    // materials. Without an editor UI manager both flags are written as false, whatever the GUI
    // services hold.
    bool groupByMaterial = ui && ui->DoSolidsCarryMaterials() && m_pGUIServices->IsGroupObjectsByMaterial();
    bool groupSheetsByMaterial = ui && ui->DoSheetsCarryMaterials() && m_pGUIServices->IsGroupSheetsByMaterial();
    long workingCS = m_pGeometryManager ? m_pGeometryManager->GetCurrentCoordSystemID() : id::invalidID;
    io::DoDataExchange(block, false, kEditorKeySnapMode, snapMode);
    io::DoDataExchange(block, false, kEditorKeyGroupByMaterial, groupByMaterial);
    io::DoDataExchange(block, false, kEditorKeyGroupSheetByMaterial, groupSheetsByMaterial);
    io::DoDataExchange(block, false, kEditorKeyWorkingCS, workingCS);
    // Stays false without a geometry manager, although the settings above are already in the block
    // by then. The input manager's exchange can turn a success into a failure but never the
    // reverse.
    bool result = false;
    if (m_pGeometryManager) {
        CProgressMonitor* monitor = m_pUIManager->BeginOperation(L"Saving...", false);
        m_pGeometryManager->StartOperation(monitor, false);
        result = m_pGeometryManager->WriteWithContext(block, context);
        m_pGeometryManager->EndOperation();
        m_pUIManager->EndOperation();
    }
    if (m_pGUIInputManager->DataExchange(block, false) != 0)
        result = false;
    return result;
}

// Errors are summed up and do not stop the reading, so one failing part still lets the others
// load. A missing snap, grouping or working system key is not an error: the value in force is
// simply kept.
io::ReadError CSolidraManager::ReadSettings(const io::CBlock& stored, CDataExchangeContext& context)
{
    // Read in place, not on a copy as large as the stored model: reading
    // changes only the marks of what it took, which are put back at the end.
    const io::CBlock::FoundState marks = stored.GetFoundState();
    stored.ResetFound();
    // The cast is needed because the same exchange call serves both directions, chosen by its
    // second argument, and so takes a block it may change.
    io::CBlock& block = const_cast<io::CBlock&>(stored);
    int snapMode = 0;
    if (io::DoDataExchange(block, true, kEditorKeySnapMode, snapMode) == io::kNoError)
        m_pGUIServices->SetSnapFlags(snapMode);
    // Shared by both grouping keys. Each setter runs only after its own key was read, so the first
    // value is not passed on to the second setter.
    bool group = false;
    if (io::DoDataExchange(block, true, kEditorKeyGroupByMaterial, group) == io::kNoError)
        m_pGUIServices->SetGroupObjectsByMaterial(group);
    if (io::DoDataExchange(block, true, kEditorKeyGroupSheetByMaterial, group) == io::kNoError)
        m_pGUIServices->SetGroupSheetsByMaterial(group);
    VariableValues values;
    // The design's own values come first, and its general variables stand in when it reports none.
    // Without a design the values stay empty.
    if (m_pDesign && !m_pDesign->GetOwnVariableValues(values))
        values.CopyVarValuesFrom(m_pDesign->GetVariables());
    io::CReadError error;
    {
        // The inner block ends the name space as soon as the geometry is loaded, before the data
        // services are rebuilt.
        NameSpaceScope scope(*this);
        if (m_pGeometryManager) {
            CProgressMonitor* monitor = m_pUIManager->BeginOperation(L"Reading...", false);
            m_pGeometryManager->StartOperation(monitor, false);
            error += m_pGeometryManager->LoadGeometryCore(block, values, context);
            m_pGeometryManager->EndOperation();
            m_pUIManager->EndOperation();
        } else {
            // Without a geometry manager the stored model cannot be loaded. That is reported as an
            // error, yet the remaining settings are still read.
            error += io::kBadValue;
        }
    }
    // Must follow the load, because the rebuild has to see the geometry just read.
    m_pDataServices->RebuildAll();
    long workingCS = id::invalidID;
    // Read after the geometry because SetWorkingCS refuses a system that has no transform in the
    // model. It is set directly, not as a command, and forced so that a running GUI operation does
    // not block it.
    if (io::DoDataExchange(block, true, kEditorKeyWorkingCS, workingCS) == io::kNoError)
        SetWorkingCS(int(workingCS), false, true, nullptr);
    error += m_pGUIInputManager->DataExchange(block, true);
    stored.ResetFound(marks);
    return error;
}

// ---- model updates ----

void CSolidraManager::SynchronizeDesignProperties(IDesignInstance* instance)
{
    if (!m_pGeometryManager)
        return;
    // Without an instance the values are cleared at once, with no progress display. This is the
    // path the constructor takes.
    if (!instance) {
        m_pGeometryManager->SetInstanceValues(VariableValues());
        return;
    }
    VariableValues values;
    instance->GetVariableValues(values);
    CProgressMonitor* monitor = m_pUIManager->BeginOperation(L"Synchronize Design Property", false);
    m_pGeometryManager->StartOperation(monitor, true);
    m_pGeometryManager->SetInstanceValues(values);
    m_pGeometryManager->EndOperation();
    m_pUIManager->EndOperation();
}

void CSolidraManager::RegenerateAfterUndoRedo(TarvexCommandInfo* info, bool isRedo)
{
    if (m_pGeometryManager)
        m_pGeometryManager->RegenerateAfterUndoRedo(info, isRedo);
}

bool CSolidraManager::UpdateAfterCommand(TarvexCommand* command)
{
    // The host keeps no material data of its own to apply to the parts:
    // their material names are all there is.
    return true;
}

// ---- commands ----

bool CSolidraManager::RunCommand(TarvexCommand* command)
{
    // A null command is refused quietly, without the failure message that a command which did not
    // run gets.
    if (!command)
        return false;
    if (!m_pDesign || !m_pDesign->ExecuteCommand(command)) {
        // With a design the command was handed over to ExecuteCommand and is not touched again,
        // even on failure. Without one nobody has taken it, so it is deleted here. Callers must
        // not use the pointer afterwards in either case.
        if (!m_pDesign)
            delete command;
        ReportCommandFailure();
        return false;
    }
    return true;
}

// Takes ownership and destroys the commands set before. While none are set, Import answers 0,
// Export answers false and SetModelUnits does nothing.
void CSolidraManager::SetHubCommands(std::unique_ptr<IHubCommands> commands)
{
    m_hubCommands = std::move(commands);
}

int CSolidraManager::Import(const std::vector<AString>& files, int fileType, int healOption, const AString& options,
                            bool checkModel, double maxStitchTolerance, bool importFreeSurfaces)
{
    if (!m_hubCommands)
        return 0;
    return m_hubCommands->Import(files, fileType, healOption, options, checkModel, maxStitchTolerance,
                                 importFreeSurfaces);
}

bool CSolidraManager::Export(const AString& file, int fileType, short majorVersion, short minorVersion,
                             IDesignInstance* instance)
{
    return m_hubCommands && m_hubCommands->Export(file, fileType, majorVersion, minorVersion, instance);
}

void CSolidraManager::SetModelUnits(const AString& unitName, bool rescale)
{
    if (m_hubCommands)
        m_hubCommands->SetModelUnits(unitName, rescale);
}

ISolidraGUIManager* CSolidraManager::GetGUIManagerHooks() const
{
    return m_pGUIServices;
}

// Prefers the application's message manager and falls back to the desktop's when the editor,
// desktop or application is missing. If the application exists but has no message manager, the
// message is dropped without a fallback.
void CSolidraManager::ReportCommandFailure() const
{
    TarvexMessage message(kMessageError, kCommandFailureCatalog, kCommandFailureMessage, 0);
    ISolidra* editor = m_pEditorInterface;
    IDesktop* desktop = editor ? editor->GetDesktop() : nullptr;
    ITarvexApplication* application = desktop ? desktop->GetTarvexApplication() : nullptr;
    IMessageManager* messages = application ? application->GetMessageManager() : GetDesktopMessageManager();
    if (messages)
        messages->AddMessage(message);
}

// Leaves the text as it was when there is no message manager, so the caller should pass in a
// string with a sensible content.
void CSolidraManager::GetCommandFailureText(AString& text) const
{
    TarvexMessage message(kMessageError, kCommandFailureCatalog, kCommandFailureMessage, 0);
    if (IMessageManager* messages = GetDesktopMessageManager())
        text = messages->FormatMessageText(message);
}

// ---- materials ----

void CSolidraManager::SetMaterialServices(IMaterialChecker* checker, ISolveInsideAdvisor* advisor)
{
    // Both are kept as plain pointers that the destructor does not delete, so they must outlive
    // their use here. Passing null switches the matching check off.
    m_pMaterialChecker = checker;
    m_pSolveInsideAdvisor = advisor;
}

// The materials are checked only if the geometry is valid, so an invalid model gets no material
// messages from here. The geometry operation is closed before that second step.
bool CSolidraManager::ValidateModel(const VariableValues* variation, IProgressMonitor* monitor)
{
    if (!m_pGeometryManager)
        return false;
    m_pGeometryManager->StartOperation(monitor, false);
    const bool model = m_pGeometryManager->ValidateModel(variation, false, false);
    m_pGeometryManager->EndOperation();
    return model && CheckPartMaterials(variation);
}

bool CSolidraManager::ValidateDesign(const VariableValues* variation, IProgressMonitor* monitor)
{
    return ValidateModel(variation, monitor);
}

bool CSolidraManager::CheckPartMaterials(const VariableValues* variation)
{
    IProject* project = m_pDesign ? m_pDesign->GetProject() : nullptr;
    IMaterialDatabase* database = project ? project->GetMaterialDatabase() : nullptr;
    IGeometryEditorUIManager* ui = GetCurrentEditorUIManager();
    bool result = true;
    bool anySolveInside = false;
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<CPart*>(p);
        IBody* body = part ? part->GetBody(variation) : nullptr;
        // Skips what is not a CPart, has no body for this variation or has the lowest flag bit
        // set.
        if (!body || (part->GetFlags() & 1))
            continue;
        const int kind = body->GetKind();
        // Kind 3 follows the editor's answer for solids and kind 2 the one for sheets; a body of
        // another kind is passed over. Without an editor UI manager no part gets beyond this
        // point.
        if (!ui || !((kind == 3 && ui->DoSolidsCarryMaterials()) || (kind == 2 && ui->DoSheetsCarryMaterials())))
            continue;
        const AString material = part->GetMaterialName();
        // Noted before the material is looked at, so a part whose material is missing or unknown
        // still counts as solved inside.
        anySolveInside |= part->GetSolveInside();
        if (material.empty()) {
            PostMaterialMessage(kMsgPartWithoutMaterial, {part->GetName()}, part->GetID());
            continue;
        }
        // Without a database no name can be found, so each part that has a material name is
        // reported here.
        if (!database || !database->FindMaterial(material)) {
            PostMaterialMessage(kMsgMaterialNotInDatabase, {material, part->GetName()}, part->GetID());
            continue;
        }
        // The &= operator does not short-circuit: after one refusal the remaining parts are still
        // checked, and the result stays false.
        if (m_pMaterialChecker)
            result &= m_pMaterialChecker->IsMaterialAllowed(material, m_pDesign);
        if (m_pSolveInsideAdvisor)
            result &= m_pSolveInsideAdvisor->CheckSolveInside(material, part->GetSolveInside(), m_pDesign);
    }
    // Concerns the model as a whole, so it names no part. It is posted only when an advisor is
    // set.
    if (m_pSolveInsideAdvisor && !anySolveInside)
        PostMaterialMessage(kMsgNoPartSolvedInside, {}, id::invalidID);
    return result;
}

// Joins the materials set directly on parts with those named in their material variables; the set
// removes duplicates. Names are taken from the value's text, so for if(a, "iron", "copper") both
// are collected, not just the one that applies.
void CSolidraManager::CollectMaterialNames(std::set<AString>& names) const
{
    std::vector<IPart*> parts;
    GetAllParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<CPart*>(p);
        if (!part)
            continue;
        if (!part->GetMaterialName().empty())
            names.insert(part->GetMaterialName());
        std::vector<Variable*> variables;
        part->EvaluateMaterialVariables(variables);
        for (const Variable* variable : variables)
            if (variable)
                for (const AString& text : TextsInsideQuotes(variable->GetValue().GetValueText()))
                    if (!text.empty())
                        names.insert(text);
    }
}

// The flag is set even for an empty list, which keeps "entered without points" apart from "not
// entered".
void CSolidraManager::SetBoundaryLine(const std::vector<CGeometryPosition>& points)
{
    m_boundaryLinePoints = points;
    m_boundaryLineEntered = true;
}

// Accepts a null hub and a hub without a geometry manager, and answers null for both.
CGeometryManagerInstance* MainInstanceOf(const CSolidraManager* hub)
{
    CGeometryManager* manager = hub ? hub->GetGeometryManager() : nullptr;
    return manager ? manager->GetMainInstance() : nullptr;
}

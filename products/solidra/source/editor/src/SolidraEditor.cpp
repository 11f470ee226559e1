/*
 * Carries out the design editor's work for one design: it builds the hub and its helpers, answers
 * the module's calls through the hub's managers or the document, and runs the follow-up to
 * commands. DoUpdate regenerates the geometry with the design's variables and lets the hub catch
 * up. OnCommandDone collects what a command carries, hands it to the hooks, then settles the
 * selection and the view contexts. Work that records undo data is bracketed by SetUndoCommand with
 * the command and SetUndoCommand with null. Calls into the document are skipped when there is
 * none.
 */
#include "solidra/SolidraEditor.h"

#include <cstdlib>

#include "SolidraDesignWindows.h"
#include "SolidraEditorWindows.h"
#include "halvane/Block.h"

#include "desktop/IDesign.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "halvane/DeltaState.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/StreamioBlockObject.h"
#include "lumenta/Editor.h"
#include "lumenta/EditorFactory.h"
#include "mfc/Menu.h"
#include "solidra/DataManagerCommands.h"
#include "solidra/DialogModeRecords.h"
#include "solidra/GUIInputManager.h"
#include "solidra/HubCommands.h"
#include "solidra/GeometryEditorUIManager.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/ISolidraFactory.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "solidra/PMLHelper.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraEditorHooks.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraResourceIDs.h"
#include "solidra/SolidraUtilityFunctions.h"
#include "solidra/SolidraViews.h"
#include "ventari/Command.h"
#include "winsys/DebugOutput.h"

namespace {
// The one kind of definition that IsMaterialReferenced and GetUsedMaterials answer for; for other
// kinds they report nothing.
constexpr int kMaterialKind = 1;
// Either of these two info keys on a command makes DoUpdate set the design's variable values on
// the geometry again.
constexpr int kEditorRegenerateInfoA = 15;
constexpr int kEditorRegenerateInfoB = 16;
constexpr int kEditorViewInfoKey = 2;
constexpr int kPartPropertyTab = 19;
constexpr int kCorruptedModelMessage = 3;
// The three modes SetEditorMode knows. The 3D value is also compared with the geometry manager's
// modeler type in GetModelerTitle.
constexpr int kEditor3DMode = 2;
constexpr int kEditor2DXYMode = 0;
constexpr int kEditor2DXZMode = 1;

AString& EditorName()
{
    // One text shared by all editors of the module, made at the first call. It stays empty until
    // the first editor's constructor loads it, so the display name asked for before that is empty.
    static AString name;
    return name;
}

// The hub's data manager and GUI manager, each made for the hub that asks.
SolidraManagerMakers EditorHubMakers()
{
    SolidraManagerMakers makers;
    makers.dataManager = [](CSolidraManager* hub) {
        auto* manager = new CSolidraDataManager(hub);
        // The one new object is handed over twice, as the concrete manager and as the service
        // interface the hub calls, so both pointers must be treated as a single object when it is
        // deleted.
        return MadeManager<CSolidraDataManager, ISolidraDataServices>{manager, manager};
    };
    makers.guiManager = [](CSolidraManager* hub) {
        auto* manager = new CSolidraGUIManager(hub);
        return MadeManager<CSolidraGUIManager, ISolidraGUIServices>{manager, manager};
    };
    return makers;
}

} // namespace

// The editor's probe of a view: it asks the GUI manager for the view's real
// probe at each interrogation.
class CSolidraEditor::DummyGfxProbe : public IGfxProbe {
public:
    DummyGfxProbe(const void* view, CSolidraEditor& editor) : m_view(view), m_editor(editor) {}
    int Interrogate(int x, int y, const double[3]) override
    {
        // The real probe is looked up at each call, not when this object is made, so a caller may
        // keep this probe while the view's own one changes. Without a hub or a real probe the
        // answer is 0.
        CSolidraManager* hub = m_editor.GetManager();
        IGfxProbe* probe = hub ? hub->GetGUIManager()->CreateGfxProbe(m_view) : nullptr;
        const double origin[3] = {0, 0, 0};
        return probe ? probe->Interrogate(x, y, origin) : 0;
    }

private:
    const void* m_view;
    CSolidraEditor& m_editor;
};

// The editor's windows as its hooks after commands see them.
class CSolidraEditor::ViewsForHooks : public ISolidraViews {
public:
    explicit ViewsForHooks(CSolidraEditor& editor) : m_editor(editor) {}
    void RefreshAllViews() override { m_editor.RefreshAllViews(); }
    void FitAllViews() override { m_editor.FitAllViews(); }
    void ShowCurrentCoordinateSystemInHistoryTrees() override
    {
        // The coordinate system is read from the hub at the moment of the call, so the trees show
        // the one that is current after the command.
        if (CSolidraDoc* doc = m_editor.GetSolidraDoc())
            doc->ShowWorkingCoordinateSystem(m_editor.GetManager()->GetWorkingCS());
    }
    void UpdateHistoryTrees(bool fromCommandInfo) override
    {
        // With the command's info the trees update what the command changed;
        // without, they are built again.
        if (CSolidraDoc* doc = m_editor.GetSolidraDoc())
            doc->UpdateHistoryTrees(fromCommandInfo ? m_command : nullptr, fromCommandInfo ? 1 : 0);
    }
    void DropAnalysisResults(const std::set<int>& elementIDs) override
    {
        // The hooks know only element ids; which stored results depend on them is left to the
        // analysis manager.
        m_editor.GetManager()->GetObjectAnalysisManager()->OnElementsChanged(elementIDs);
    }
    bool KeepsAnalysisResults() const override
    {
        return m_editor.GetManager()->GetObjectAnalysisManager()->KeepsAnything();
    }

    // The command the hooks are looking at (null between commands).
    TarvexCommand* m_command = nullptr;

private:
    CSolidraEditor& m_editor;
};

CSolidraEditorLifecycle::CSolidraEditorLifecycle()
{
    // This struct is the editor's first base, and bases are built in order and destroyed in
    // reverse, so this note comes before the other bases and the matching one comes after they are
    // gone.
    NoteLifecycle(L"editor", true);
}

CSolidraEditorLifecycle::~CSolidraEditorLifecycle()
{
    NoteLifecycle(L"editor", false);
}

const AString& CSolidraEditor::GetEditorDisplayName()
{
    return EditorName();
}

// The base initialisers matter here: GetDocument gives a document only once CEditor3D has been
// built, so m_solidraDoc can be set in the member list. It is null when the document is of another
// type. A null factory is allowed: the 3D base and the hub then get null for what it would have
// supplied.
CSolidraEditor::CSolidraEditor(IDesign* design, ISolidraFactory* factory)
    : DesignEditorBase(design), CEditor3D(design, factory ? factory->GetEditor3DFactory() : nullptr),
      m_pDesign(design), m_pFactory(factory),
      m_solidraDoc(dynamic_cast<CSolidraDoc*>(GetDocument()))
{
    {
        // The string is a resource of this module, so the module's state must be current while it
        // loads; the inner block ends that state before the hub is built. Only an empty name is
        // loaded, so later editors reuse the text.
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        if (EditorName().empty())
            EditorName() = AfxLoadString(IDS_EDITOR_NAME);
    }
    m_pManager = new CSolidraManager(static_cast<IEditor*>(this), design, static_cast<ISolidra*>(this),
                                     factory ? factory->GetUtilityFunctions() : nullptr, EditorHubMakers());
    // The command objects take the finished hub by reference, which is why they are set after its
    // constructor has returned and not made inside it.
    m_pManager->SetHubCommands(std::make_unique<CHubCommands>(*m_pManager));
    if (CSolidraDataManager* data = m_pManager->GetDataManager())
        data->SetEditCommands(std::make_unique<CDataManagerCommands>(*m_pManager));
    m_pManager->SetDialogModeRecords(std::make_unique<CDialogModeRecords>(*m_pManager));
    // The hooks are built around the geometry manager. Without one they stay null, and
    // OnCommandDone then returns at once.
    if (CGeometryManager* geometry = m_pManager->GetGeometryManager()) {
        m_viewsForHooks = std::make_unique<ViewsForHooks>(*this);
        SolidraEditorServices services;
        services.ui = m_pManager->GetUIManager();
        services.gui = m_pManager->GetGUIManager();
        services.hub = m_pManager;
        services.data = m_pManager->GetDataManager();
        // The hooks get a plain pointer to the views object, so it must live as long as they do.
        // It is declared before them, and the destructor frees the hooks first.
        services.views = m_viewsForHooks.get();
        m_hooks = std::make_unique<CSolidraEditorHooks>(*geometry, services);
    }
    // This call needs the hub and also tells the document, so it cannot move above the creation of
    // the hub.
    SetEditorMode(kEditor3DMode);
    // A design that is not an EM design has no default material to give, and the document keeps
    // what it has.
    if (auto* em = dynamic_cast<IEMDesign*>(design))
        if (CSolidraDoc* doc = GetSolidraDoc())
            doc->SetStoredDefaultMaterial(em->GetDefaultMaterial());
}

CSolidraEditor::~CSolidraEditor()
{
    winsys::OutputDebugString(L"SolidraEditor destructor called\n");
    // Scripting objects that still refer to this editor are detached first, while the editor and
    // its hub are whole; they may be held by callers and outlive it.
    if (m_pFactory)
        m_pFactory->DetachScriptingObjects(this);
    // The windows go while the hub their view managers belong to is there.
    m_frames.clear();
    m_windowsForHooks.reset();
    // The hooks hold pointers to the hub and its managers, so they go before the hub is deleted.
    m_hooks.reset();
    delete m_pManager;
    // A null hub is what the probes and OnMeshStatus test for, so a call that reaches them during
    // the rest of the teardown does nothing.
    m_pManager = nullptr;
    m_p3DUIManager.reset();
    m_p2DXYUIManager.reset();
    m_p2DXZUIManager.reset();
    m_pCurrentUIManager = nullptr;
    m_ownedMenus.clear();
    m_probes.clear();
    m_instances.clear();
}

// The result is an untyped pointer, so the caller must cast it back to exactly the type its id
// stands for. The class has several bases at different addresses, and each case therefore casts to
// the base before the type is lost; returning this for all of them would give wrong addresses. An
// unknown id gives null.
void* CSolidraEditor::GetInterface(int id)
{
    switch (id) {
    case kEditorSelfInterface:
        return this;
    case kEditorInterface:
    case 3:
    case 16:
        return static_cast<IEditor*>(this);
    case kDesignEditorInterface:
        return static_cast<IDesignEditor*>(this);
    case kDesignDataInterface:
        // The data interface is taken from the ISolidra base, which names the path to it
        // explicitly.
        return static_cast<IEditorDataIO*>(static_cast<ISolidra*>(this));
    case kAnimationDisplayInterface:
        return static_cast<IAnimationDisplay*>(this);
    case kMeshStatusInterface:
        return static_cast<IMesh3DStatusReceiver*>(this);
    default:
        return nullptr;
    }
}

void CSolidraEditor::OnMeshStatus()
{
    if (!m_pManager || !m_pManager->HasLastMeshAnalysis())
        return;
    // The record is loaded before the toolbar is refreshed, because the combos show what the hub
    // has just read.
    m_pManager->LoadLastMeshAnalysis();
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->RefreshToolbarCombos();
}

IDesignWindows* CSolidraEditor::GetDesignWindows()
{
    // One object serves all calls and belongs to the editor: the caller must not delete it, and
    // the pointer is good for as long as the editor lives.
    if (!m_designWindows)
        m_designWindows = std::make_unique<CSolidraDesignWindows>(*this);
    return m_designWindows.get();
}

int CSolidraEditor::GetVariableServerKind(int& kind)
{
    return CSolidraEditorHooks::GetVariableServerKind(kind);
}

int CSolidraEditor::GetPartIDByName(const AString& name) const
{
    IHistoryPart* part = m_pManager->FindPartByName(name, false);
    return part ? part->GetID() : id::invalidID;
}

// ---- the update after a command ----

bool CSolidraEditor::DoUpdate(TarvexCommand* command)
{
    // Named with its class, since a plain call would come back to this method.
    DesignEditorBase::DoUpdate(command);
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    // The regeneration needs one of the two info keys and a command that is being done. An undo or
    // a redo skips it, as the command's own records bring the geometry back.
    if (command && geometry && (command->GetInfo(kEditorRegenerateInfoA) || command->GetInfo(kEditorRegenerateInfoB)) &&
        command->IsDo()) {
        // While this command is set on the hub, what the geometry operation records for undo goes
        // to it. It is set before the operation starts and cleared after it ends.
        m_pManager->SetUndoCommand(command);
        geometry->StartOperation(nullptr, true);
        // Without a design the values stay empty, and the operation still runs with the empty set.
        VariableValues values;
        if (m_pDesign)
            values.CopyVarValuesFrom(m_pDesign->GetVariables());
        geometry->SetInstanceValuesFromCommandInfo(values);
        geometry->EndOperation();
        m_pManager->SetUndoCommand(nullptr);
    }
    // Runs for every call, also with a null command, and after the regeneration so that the hub
    // works from the geometry with the new values.
    m_pManager->UpdateAfterCommand(command);
    // The parts' solve-inside flags against their materials, inside the
    // command's own undo step (an undo restores them with it).
    if (command && command->IsDo())
        m_pManager->OnDesignUpdate(*command);
    return true;
}

// Runs after a do, an undo or a redo and answers true in each case, also when there is nothing to
// work on. The order is: data manager prepared, facts gathered, hooks run, selection settled, undo
// command cleared, trees and view contexts brought up to date.
bool CSolidraEditor::OnCommandDone(TarvexCommand* command)
{
    if (!command || !m_hooks)
        return true;
    m_pManager->SetUndoCommand(command);
    CSolidraDataManager* data = m_pManager->GetDataManager();
    // With no instance of the design left in the editor, the data manager starts from a clean
    // state before it sees the command.
    if (m_instances.empty())
        data->ResetState();
    data->BeginCommandUpdate();
    SolidraCommand seen;
    seen.command = command;
    seen.isUndo = command->IsUndo();
    seen.isRedo = command->IsRedo();
    // The cast leaves null for a command that carries no geometry info, so the hooks can tell such
    // commands apart.
    seen.geometryInfo = dynamic_cast<CGeometryTarvexCommandInfo*>(command->GetInfo(kGeometryCommandInfoKey));
    // The keys go into storage the editor keeps from one command to the
    // next (a command run meanwhile by a hook makes its own).
    seen.infoKinds.swap(m_infoKinds);
    command->GetAllInfo(seen.infoKinds);
    if (TarvexCommandInfo* view = command->GetInfo(kEditorViewInfoKey))
        seen.viewInfoCode = view->GetInfoSubType();
    if (IEMDesign* em = m_pManager->GetEMDesign())
        seen.concernsDesign = em->AcceptsCommand(command);
    // The hooks may ask for a history tree update with the command's info, and UpdateHistoryTrees
    // takes the command from here. It is cleared straight afterwards, so that no pointer to a
    // finished command is left behind.
    m_viewsForHooks->m_command = command;
    m_hooks->AfterCommand(seen);
    m_viewsForHooks->m_command = nullptr;
    m_infoKinds.swap(seen.infoKinds);
    // Undo gives back the selection before the command; the command itself
    // and its redo leave the one it recorded after it (the parts it made),
    // so a new part is selected at once and not only after a redo.
    IEditor* editor = m_pManager->GetEditor();
    bool selected = false;
    if (seen.isUndo || seen.isRedo) {
        // The record is tested before it is read. For example, undoing a command that holds only a
        // new selection finds no old one: the selection stays as it is, selected stays false and
        // the trees are not touched.
        selected = seen.isUndo ? command->HasSelectionRecord(editor) : command->HasNewSelectionRecord(editor);
        if (selected)
            data->RestoreSelection(seen.isUndo ? command->GetOldSelection(editor) : command->GetNewSelection(editor));
    } else if (command->HasNewSelectionRecord(editor)) {
        // AdoptNewSelection decides whether the recorded selection was taken over; the trees are
        // told only if it was.
        selected = data->AdoptNewSelection(command->GetNewSelection(editor));
    }
    m_pManager->SetUndoCommand(nullptr);
    if (CSolidraDoc* doc = GetSolidraDoc()) {
        // A selection given back or taken over is the design's: the trees show it.
        if (selected)
            doc->ShowDesignSelectionInTrees();
        doc->UpdateViewContexts();
    }
    return true;
}

// ---- design instances, materials, variables ----

void CSolidraEditor::AddDesignInstance(IDesignEditorInstance* instance, TarvexCommand* command)
{
    if (!instance)
        return;
    // The change to the list is made by a delta object, so that the same object can take it back
    // on undo. Its position in the list is not kept.
    auto delta = std::make_unique<VectorDeltaStateNoOrder<IDesignEditorInstance*>>(m_instances);
    delta->AddAddedElement(instance);
    // Applied before it is handed over, since the move below leaves delta empty. With a null
    // command the instance is still added, but nothing is kept to undo it.
    delta->Apply();
    if (command)
        command->AddDeltaState(std::move(delta));
    // What the synchronisation records belongs to the command that added the instance.
    m_pManager->SetUndoCommand(command);
    m_pManager->SynchronizeDesignProperties(instance->GetDesignInstance());
    m_pManager->SetUndoCommand(nullptr);
    // The check follows the synchronisation, so the properties are in place even when the method
    // ends here with a sound model.
    if (!IsModelCorrupted())
        return;
    DesktopMessage message(kMessageInfo, 7, kCorruptedModelMessage, -1, instance->GetProject(), instance,
                           nullptr, AString(), 6);
    if (IMessageManager* messages = GetDesktopMessageManager())
        messages->AddMessage(message);
    // This object lives to the end of the method and so spans the whole repair. It is made after
    // the message above has been added.
    MessageQueueRestorer keep(GetDesktopMessageManager());
    // The hub's undo command was cleared above; RepairModel sets it again, so the repair is undone
    // together with the command that added the instance.
    RepairModel(command);
}

void CSolidraEditor::RemoveDesignInstance(IDesignEditorInstance* instance, TarvexCommand* command)
{
    if (!instance)
        return;
    // The counterpart of AddDesignInstance: the delta is applied first and then given to the
    // command, and an undo puts the instance back.
    auto delta = std::make_unique<VectorDeltaStateNoOrder<IDesignEditorInstance*>>(m_instances);
    delta->AddRemovedElement(instance);
    delta->Apply();
    if (command)
        command->AddDeltaState(std::move(delta));
}

void CSolidraEditor::SyncDesignInstances()
{
    if (!m_pDesign)
        return;
    const std::vector<IDesignInstance*> listed = m_pDesign->GetDesignInstances();
    // Drops the editor instances whose design instance the design no longer lists. With instances
    // for A, B and C and a design that lists A and C, B goes. Nothing is added for a listed
    // instance that is missing here, and no command records the change.
    std::erase_if(m_instances, [&](IDesignEditorInstance* i) {
        return std::find(listed.begin(), listed.end(), i->GetDesignInstance()) == listed.end();
    });
}

// A part refers to a material in two ways: by its material name, or through variables whose values
// hold names in quotes. Both are searched, and the first match ends the search.
bool CSolidraEditor::IsMaterialReferenced(int kind, const AString& name)
{
    if (kind != kMaterialKind)
        return false;
    std::vector<IPart*> parts;
    m_pManager->GetAllParts(parts, false);
    for (IPart* p : parts) {
        auto* part = dynamic_cast<CPart*>(p);
        // Parts of other types carry no material name to compare.
        if (!part)
            continue;
        if (part->GetMaterialName() == name)
            return true;
        std::vector<Variable*> variables;
        // The part lists the variables its material depends on; a null entry is skipped below.
        part->EvaluateMaterialVariables(variables);
        for (const Variable* v : variables)
            if (v)
                for (const AString& element : TextsInsideQuotes(v->GetValue().GetValueText()))
                    if (element.EqualsNoCase(name))
                        return true;
    }
    return false;
}

void CSolidraEditor::GetUsedMaterials(int kind, std::set<AString>& names)
{
    if (kind == kMaterialKind)
        m_pManager->GetUsedMaterials(names);
}

bool CSolidraEditor::IsVariableUsed(const Variable& variable)
{
    std::vector<int> ids;
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    // Only the count matters here, and the ids are thrown away. Without a geometry manager no part
    // can use the variable, so the answer is false.
    return geometry && geometry->GetPartsUsingVariable(ids, variable.GetName(), 0) > 0;
}

// ---- IEditor ----

bool CSolidraEditor::HasSelection()
{
    // The model's own selection is asked first; a selection held by the design counts as well,
    // even if nothing in the model is selected.
    return m_pManager->GetDataManager()->HasSelection() || (m_pDesign && m_pDesign->HasSelection());
}

void CSolidraEditor::DeselectAll()
{
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->DeselectAll(true);
}

IPropServer* CSolidraEditor::GetObjectByName(const AString& name)
{
    return m_pManager->GetDataManager()->FindPropServerByName(name);
}

AString CSolidraEditor::GetFactoryTitle()
{
    return m_pFactory ? m_pFactory->GetEditor3DFactory()->GetTitle() : AString();
}

void CSolidraEditor::AddCustomOperationMenuItem(CMenu& menu)
{
    constexpr UINT kCustomOperationMenuResource = 25284;
    constexpr UINT kCustomOperationMenuCommand = 47388;
    // The variable is read at each call, so a change to it in the process shows the next time a
    // menu is built.
    if (!std::getenv("ENABLE_CUSTOM_GEOMETRY_OPERATIONS"))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    TAV_ASSERT_TEXT(popup, "pSubMenu");
    if (!popup)
        return;
    // Needed before LoadMenu, which looks for the menu in the resources of the current module.
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    CMenu item;
    if (!item.LoadMenu(kCustomOperationMenuResource))
        return;
    // Only the text is taken from the loaded menu, and the command id is the fixed one. The loaded
    // menu can therefore be freed on return without touching the pop-up.
    popup->AppendMenu(MF_STRING, kCustomOperationMenuCommand, item.GetMenuString(0).c_str());
}

bool CSolidraEditor::GetModelerTitle(AString& title)
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    // Asks the geometry manager and not the current mode's policy object. Without a geometry
    // manager the title reads 2D Modeler; the method answers true either way.
    title = geometry && geometry->GetModelerType() == kEditor3DMode ? L"3D Modeler" : L"2D Modeler";
    return true;
}

bool CSolidraEditor::EndAnimation()
{
    // The base ends the animation first, and then the geometry instance is deleted whatever the
    // base answered. The base's answer is the one returned.
    const bool result = CEditor3D::EndAnimation();
    if (CGeometryManager* geometry = m_pManager->GetGeometryManager())
        geometry->DeleteInstance(nullptr);
    return result;
}

// ---- ISolidra ----

ISolidraDoc* CSolidraEditor::GetDoc()
{
    return GetSolidraDoc();
}

IPropOwner* CSolidraEditor::GetDocPropOwner()
{
    return GetSolidraDoc();
}

ISolidraFactory* CSolidraEditor::GetFactory()
{
    return m_pFactory;
}

IDesktop* CSolidraEditor::GetDesktop()
{
    return m_pFactory ? m_pFactory->GetEditor3DFactory()->GetDesktop() : nullptr;
}

IGfxProbe* CSolidraEditor::GetGfxProbe(const void* view)
{
    // Looking up an unknown view adds an empty entry, which is filled at once, so each view
    // address has one probe. The map owns it: callers must not delete it, and repeated calls for a
    // view return the same pointer until the editor goes.
    auto& probe = m_probes[view];
    if (!probe)
        probe = std::make_unique<DummyGfxProbe>(view, *this);
    return probe.get();
}

io::ReadError CSolidraEditor::ReadData(const io::CBlock& block)
{
    CDataExchangeContext context(CDataExchangeContext::ReadMethod, AString(), AString());
    return ReadData(block, context);
}

// Reads in three steps: the 3D editor's part, the design editor's properties, then the hub's
// settings. The result is that of the last step alone.
io::ReadError CSolidraEditor::ReadData(const io::CBlock& block, CDataExchangeContext& context)
{
    TavProfileScope profile(L"CSolidraEditor::ReadData");
    CEditor3D::Read(block);
    // The window records wait for the windows that open next.
    m_storedWindows.clear();
    // Each record is copied, because the block belongs to the caller while the records are needed
    // after this returns. Items that are not functions are passed over. Clearing the list first
    // makes a second read replace the earlier records instead of adding to them.
    if (const io::CBlock_func* windows = block.FindFunction(CEditor3D::kEditor3dFunc))
        for (const io::CBlock_item& item : *windows)
            if (const io::CBlock_func* window = item.GetIfFunction())
                m_storedWindows.push_back(std::make_unique<io::CBlock_func>(*window));
    DesignEditorBase::Read(block, nullptr, 1, PropList::kPropertiesKeyword);
    return m_pManager->ReadSettings(block, context);
}

bool CSolidraEditor::WriteData(io::CBlock& block)
{
    CDataExchangeContext context(CDataExchangeContext::ReadMethod, AString(), AString());
    return WriteData(block, context);
}

bool CSolidraEditor::WriteData(io::CBlock& block, CDataExchangeContext& context)
{
    // The base writes first, because the remaining records are appended to the function it puts
    // into the block; if that function is not there, they are not written.
    const bool windows = CEditor3D::Write(block);
    // Window records of windows not opened since the data was read stay.
    if (io::CBlock_func* stored = block.FindFunction(CEditor3D::kEditor3dFunc))
        for (const auto& record : m_storedWindows)
            stored->AddItem(io::CBlock_item(*record));
    DesignEditorBase::Write(block, PropList::kPropertiesKeyword);
    // The settings are written even if the windows failed, so the block holds as much as possible;
    // the result is true only when both succeeded.
    const bool settings = m_pManager->WriteSettings(block, context);
    return windows && settings;
}

bool CSolidraEditor::UpdateUIData()
{
    return m_pManager->GetDataManager()->UpdateUI(true);
}

bool CSolidraEditor::ValidateModel(const VariableValues* variation, IProgressMonitor* monitor)
{
    return m_pManager->ValidateModel(variation, monitor);
}

void CSolidraEditor::SetSharedFlag(int flag)
{
    m_sharedFlag = flag;
    // The hub has its own copy of the flag. Both must be set together, so a change to the flag has
    // to come through here.
    m_pManager->m_sharedFlag = flag;
}

IPropServer* CSolidraEditor::GetPartPropertyServer(int partID, AString& name, int& kind)
{
    IPropServer* server = m_pManager->GetDataManager()->FindPartProperty(partID);
    name = server ? server->GetName() : AString();
    // The tab number is filled in even when no server was found; callers must test the returned
    // pointer, and the name is empty then.
    kind = kPartPropertyTab;
    return server;
}

int CSolidraEditor::CountSelectedParts()
{
    return m_pManager->GetDataManager()->CountSelectedParts(false, false);
}

void CSolidraEditor::GetSelection(CEntityIDList& list)
{
    m_pManager->GetDataManager()->GetSelection(list);
}

void CSolidraEditor::GetSelectedParts(CEntityIDList& list)
{
    // The ids are added to the caller's list as bodies, and what the list already held stays. The
    // face, edge and vertex versions below add in the same way.
    for (int id : m_pManager->GetDataManager()->m_SelectedParts)
        list.AddBody(id);
}

void CSolidraEditor::GetSelectedFaces(CEntityIDList& list)
{
    std::vector<int> ids;
    m_pManager->GetDataManager()->GetSelectedFaces(ids, false);
    for (int id : ids)
        list.AddFace(id);
}

void CSolidraEditor::GetSelectedEdges(CEntityIDList& list)
{
    std::vector<int> ids;
    m_pManager->GetDataManager()->GetSelectedEdges(ids, false);
    for (int id : ids)
        list.AddEdge(id);
}

void CSolidraEditor::GetSelectedVertices(CEntityIDList& list)
{
    std::vector<int> ids;
    m_pManager->GetDataManager()->GetSelectedVertices(ids, false);
    for (int id : ids)
        list.AddVertex(id);
}

void CSolidraEditor::Select(const CEntityIDList& list, int mode, bool flag)
{
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->SelectEntities(list, mode, 1, flag);
}

void CSolidraEditor::SelectParts(const CEntityIDList& list)
{
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->SelectParts(list);
}

void CSolidraEditor::AddToSelection(const CEntityIDList& list, bool clear)
{
    // Changes the data manager directly, without the document, and so has to refresh the views
    // itself; RemoveFromSelection works alike.
    m_pManager->GetDataManager()->AddEntitiesToSelection(list, clear);
    RefreshAllViews();
}

void CSolidraEditor::RemoveFromSelection(const CEntityIDList& list)
{
    m_pManager->GetDataManager()->DeselectEntities(list);
    RefreshAllViews();
}

void CSolidraEditor::RecordOldSelection(TarvexCommand* command)
{
    // To be called before a command changes the selection, with RecordNewSelection after it.
    // OnCommandDone gives back the first record on undo and the second on redo.
    m_pManager->GetDataManager()->RecordOldSelection(command);
}

void CSolidraEditor::RecordNewSelection(TarvexCommand* command)
{
    m_pManager->GetDataManager()->RecordNewSelection(command);
}

IInterrogationManager* CSolidraEditor::GetInterrogationManager()
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    return geometry ? geometry->GetInterrogationManager(nullptr) : nullptr;
}

CGeometryManager* CSolidraEditor::GetGeometryManager()
{
    return m_pManager->GetGeometryManager();
}

void CSolidraEditor::UpdateHistoryTree(TarvexCommand* command, int flag)
{
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->UpdateHistoryTrees(command, flag);
}

IDesignEditorInstance* CSolidraEditor::GetActiveDesignEditorInstance()
{
    CSolidraDoc* doc = GetSolidraDoc();
    auto* view = doc ? dynamic_cast<BasicDocBased3DView*>(doc->GetActiveView()) : nullptr;
    if (!view)
        return nullptr;
    // The view knows a design instance and callers want the editor's object for it, so the two are
    // matched by that pointer. The result is null without an active 3D view, and also when the
    // view's instance is not among the editor's.
    for (IDesignEditorInstance* instance : m_instances)
        if (instance->GetDesignInstance() == view->GetDesignInstance())
            return instance;
    return nullptr;
}

BasicDocBased3DView* CSolidraEditor::GetActiveView3D() const
{
    CSolidraDoc* doc = GetSolidraDoc();
    return doc ? dynamic_cast<BasicDocBased3DView*>(doc->GetActiveView()) : nullptr;
}

void CSolidraEditor::InvalidateActiveView()
{
    if (CSolidraDoc* doc = GetSolidraDoc(); doc && doc->GetActiveView())
        doc->GetActiveView()->Invalidate(TRUE);
}

void CSolidraEditor::RedrawAllViews()
{
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->RedrawAllViews();
}

void CSolidraEditor::UpdateActiveView()
{
    if (CSolidraDoc* doc = GetSolidraDoc(); doc && doc->GetActiveView())
        doc->GetActiveView()->UpdateWindow();
}

IHistoryPart* CSolidraEditor::GetPart(int partID)
{
    return m_pManager->GetPart(partID, false);
}

void CSolidraEditor::GetAllParts(std::vector<IPart*>& parts)
{
    m_pManager->GetAllParts(parts, false);
}

void CSolidraEditor::StartLineInput(SolidraLineInputRequest request)
{
    // The result of an earlier line is removed before the new input starts, so that nobody reads
    // the old value as the new answer.
    m_pManager->m_lineInputValue = 0;
    m_pManager->ClearBoundaryLine();
    if (request.instance)
        OpenWindow(request.instance);
    // Two points on no particular faces.
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->StartBoundaryLine(request.prompt, {}, request.firstCommandID, request.secondCommandID, request.value, 2);
}

void CSolidraEditor::GetReferencePoints(CGeometryPosition& first, CGeometryPosition& second)
{
    std::vector<CGeometryPosition> positions;
    m_pManager->GetReferencePositions(positions);
    // Fewer than two positions are allowed: with one, only first is set and second keeps the
    // caller's value; with none, both keep theirs.
    if (positions.size() > 0)
        first = positions[0];
    if (positions.size() > 1)
        second = positions[1];
}

void CSolidraEditor::GetReferencePositions(std::vector<CGeometryPosition>& positions)
{
    m_pManager->GetReferencePositions(positions);
}

void CSolidraEditor::SetHubValues(int a, int b)
{
    m_pManager->SetValues(a, b);
}

void CSolidraEditor::DeleteObjects(const std::vector<AString>& names, IDesignInstance* instance)
{
    m_pManager->GetDataManager()->DeletePartsByName(names, instance);
}

void CSolidraEditor::SetModelerTypeValue(int value)
{
    const int previous = m_pManager->m_modelerTypeValue;
    m_pManager->m_modelerTypeValue = value;
    // Only the step from 1 to 0 has an effect beyond storing the value: a raised new-parts flag is
    // dropped and the material combo redrawn. Going from 1 to 0 with the flag down, or from 0 to
    // 0, just stores the number.
    if (previous == 1 && value == 0 && m_pManager->GetNewPartsModelFlag()) {
        m_pManager->SetNewPartsModelFlag(false);
        if (CSolidraDoc* doc = GetSolidraDoc())
            doc->RefreshMaterialCombo();
    }
}

int CSolidraEditor::GetModelerTypeValue()
{
    return m_pManager->m_modelerTypeValue;
}

void CSolidraEditor::SelectTreeItemsOfParts(const std::vector<int>& partIDs, bool deselectOthers)
{
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->SelectTreeItemsOfParts(partIDs, deselectOthers);
}

bool CSolidraEditor::CreatePMLObjects(const std::vector<int>& faceIDs, bool createEdgesAndCorners,
                                      const Value& thickness, std::vector<PMLObjectInfo>& created,
                                      IDesignInstance* instance)
{
    CPMLHelper builder(m_pManager, instance);
    builder.SetFaces(faceIDs);
    builder.SetThickness(thickness);
    builder.SetCreateEdgesAndCorners(createEdgesAndCorners);
    const bool ok = builder.CreatePMLObjects();
    // The list is filled whatever the result, so after a failure the caller can still see what the
    // builder holds.
    builder.GetPMLObjects(created);
    return ok;
}

bool CSolidraEditor::CreateFacePMLObject(int faceID, const Value& thickness, int& objectID,
                                         IDesignInstance* instance)
{
    CPMLHelper builder(m_pManager, instance);
    builder.SetFace(faceID);
    builder.SetThickness(thickness);
    const bool ok = builder.CreateSingleFacePML();
    // Read after the creation, since the id comes from the object just made; test the returned
    // flag before using it.
    objectID = builder.GetFirstPMLObjectID();
    return ok;
}

void CSolidraEditor::AssignMaterialToParts(const std::vector<int>& partIDs, const AString& material,
                                           IDesignInstance* instance)
{
    m_pManager->GetDataManager()->AssignMaterialToParts(partIDs, material, instance);
}

void CSolidraEditor::AssignMaterialToPart(int partID, const AString& material, IDesignInstance* instance)
{
    m_pManager->GetDataManager()->AssignMaterialToPart(partID, material, instance);
}

void CSolidraEditor::SetPartMaterialWithoutUndo(int partID, const AString& material)
{
    m_pManager->GetDataManager()->SetPartMaterialWithoutUndo(partID, material);
}

void CSolidraEditor::RenameAsPML(int partID, IDesignInstance* instance)
{
    m_pManager->GetDataManager()->RenameAsPML(partID, instance);
}

bool CSolidraEditor::UpdateInstanceVariables()
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    if (!geometry)
        return false;
    VariableValues values;
    if (m_pDesign)
        values.CopyVarValuesFrom(m_pDesign->GetVariables());
    // Hands over the design's current variable values, or an empty set without a design. No
    // operation is opened here and no undo command is set, unlike in DoUpdate.
    return geometry->UpdateInstanceVariables(values);
}

bool CSolidraEditor::IsModelCorrupted()
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    return geometry && geometry->IsModelCorrupted();
}

bool CSolidraEditor::RepairModel(TarvexCommand* command)
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    if (!geometry)
        return false;
    // The undo command must be set before the operation starts and stay until it has ended, so
    // that the repair's changes are recorded with it. It ends as null, not as what it was before,
    // so a caller that still needs it must set it again.
    m_pManager->SetUndoCommand(command);
    geometry->StartOperation(nullptr, true);
    const bool repaired = geometry->RepairModel();
    geometry->EndOperation();
    m_pManager->SetUndoCommand(nullptr);
    return repaired;
}

void CSolidraEditor::SetPartsVisibility(const std::vector<int>& partIDs, bool visible)
{
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->SetPartsVisibility(partIDs, visible);
}

// Deletes parts first and coordinate systems second, all in one geometry operation and one undo
// step. The brackets open in the order undo command, old selection, progress, geometry operation,
// and close in reverse. Empty lists give true.
bool CSolidraEditor::DeletePartsAndCoordinateSystems(const std::vector<int>& partIDs, const std::vector<int>& csIDs,
                                                     TarvexCommand* command)
{
    CGeometryManager* geometry = m_pManager->GetGeometryManager();
    if (!geometry)
        return false;
    CSolidraDataManager* data = m_pManager->GetDataManager();
    m_pManager->SetUndoCommand(command);
    data->RecordOldSelection(command);
    CProgressMonitor* monitor = m_pManager->GetUIManager()->BeginOperation(L"Delete", false);
    geometry->StartOperation(monitor, true);
    CGeomOperationsManager* operations = geometry->GetGeomOperationsManager();
    bool all = true;
    for (int id : partIDs)
        if (m_pManager->GetPart(id, false))
            all &= operations->DeletePart(id);
    for (int id : csIDs)
        if (geometry->GetCoordinateSystem(id))
            all &= operations->DeleteCoordinateSystem(id);
    geometry->EndOperation();
    m_pManager->GetUIManager()->EndOperation();
    // Recorded after the operation has ended, when the deleted objects have left the selection,
    // and while the undo command is still set.
    data->RecordNewSelection(command);
    m_pManager->SetUndoCommand(nullptr);
    return all;
}

void CSolidraEditor::SetEditorMode(int mode)
{
    if (mode == kEditor3DMode) {
        // Each policy object is made once and kept, so switching away and back gives the same
        // object, and pointers from GetCurrentEditorUIManager stay good until the editor goes.
        if (!m_p3DUIManager)
            m_p3DUIManager = std::make_unique<CGeometryEditor3DUIManager>();
        m_pCurrentUIManager = m_p3DUIManager.get();
    } else if (mode == kEditor2DXYMode) {
        if (!m_p2DXYUIManager)
            m_p2DXYUIManager = std::make_unique<CGeometryEditor2DXYUIManager>();
        m_pCurrentUIManager = m_p2DXYUIManager.get();
    } else if (mode == kEditor2DXZMode) {
        if (!m_p2DXZUIManager)
            m_p2DXZUIManager = std::make_unique<CGeometryEditor2DXZUIManager>();
        m_pCurrentUIManager = m_p2DXZUIManager.get();
    }
    // The hub learns the mode before the document is told, because the document's windows ask for
    // the mode when they update.
    m_pManager->SetEditorMode(mode);
    // The windows follow the mode.
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->OnEditorUpdated();
}

void CSolidraEditor::GetLastFacetingInput(FacetingTolerances& settings)
{
    CGUIInputManager* inputs = m_pManager->GetGUIInputManager();
    TAV_ASSERT_TEXT(inputs, "guiInputManager");
    // Without an input manager the caller's settings are left as they were, so they should hold
    // usable defaults beforehand.
    if (inputs)
        inputs->GetLastFacetingInput(settings);
}

void CSolidraEditor::FitAllViews()
{
    if (CSolidraDoc* doc = GetSolidraDoc())
        doc->FitAllViews();
}

void CSolidraEditor::FitActiveView()
{
    CSolidraDoc* doc = GetSolidraDoc();
    // An active view of another type, or none at all, gives null here and nothing is fitted.
    if (auto* view = doc ? dynamic_cast<CSolidraView*>(doc->GetActiveView()) : nullptr)
        view->FitDrawings();
}

IDispatch* CSolidraEditor::CreateScriptingObject(IDesignEditorInstance* instance)
{
    // A null instance stands for the active one, which can itself be null when no 3D view is
    // active; the factory is then called with null. Without a factory there is no object.
    return m_pFactory ? m_pFactory->CreateScriptingObject(this, instance ? instance : GetActiveDesignEditorInstance())
                      : nullptr;
}

#pragma once
// CSolidraEditor: the design editor that the factory makes for one design.
// The desktop holds it through IDesignEditor and IEditor; the rest of the
// module reaches it through ISolidra. It owns the design's hub (made in its
// constructor after its own interfaces exist, deleted first when it goes),
// the editor-mode policies (made on first use) and the picking probes it
// hands out; the document is made by the 3D editor base and deleted with it.
// Construction: the document (by the base), the hub (data manager, GUI
// manager, undo manager, geometry UI manager, last user inputs, geometry
// manager, object analysis), the 3D editor mode, the EM design's default
// material. Destruction: "SolidraEditor destructor called" to the debugger
// output, the hub, the policies, the probes, the instances, the document.
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "lumenta/Editor3D.h"
#include "quandor/DesignEditorBase.h"
#include "solidra/AnimationCommand.h"
#include "solidra/ExportModelImageCommand.h"
#include "solidra/ISolidra.h"

class CSolidraDoc;
class CSolidraManager;
class CGeometryEditor2DXYUIManager;
class CGeometryEditor2DXZUIManager;
class CGeometryEditor3DUIManager;
class IGeometryEditorUIManager;
class CSolidraEditorHooks;
class CSolidraDesignWindows;
class CSolidraChildFrame;
class CSolidraView;
class TarvexMessage;
class IViewContextSource;
class IUserDefinedPrimitiveDLLManager;
struct UDPTreeNode;
namespace winsys {
class Menu;
}
namespace io {
class CBlock_func;
}

// Receives the mesh status of the design's mesh analyses.
class IMesh3DStatusReceiver {
public:
    virtual ~IMesh3DStatusReceiver() = default;
    virtual void OnMeshStatus() = 0;
};

// Takes the action of a message the user picked in the host's message window.
class IMessageActionHandler {
public:
    virtual ~IMessageActionHandler() = default;
    virtual bool HandleMessageAction(const TarvexMessage& action) = 0;
};

// Notes the editor's life in the lifecycle log: made before all of the
// editor's parts, freed after them.
struct CSolidraEditorLifecycle {
    CSolidraEditorLifecycle();
    ~CSolidraEditorLifecycle();
};

class CSolidraEditor : private CSolidraEditorLifecycle,
                       public DesignEditorBase,
                       public CEditor3D,
                       public ISolidra,
                       public IMesh3DStatusReceiver,
                       public IModelImageExporter,
                       public IVariableAnimator,
                       public IMessageActionHandler {
public:
    // Interface number of the mesh status receiver.
    static constexpr int kMeshStatusInterface = 47000;

    CSolidraEditor(IDesign* design, ISolidraFactory* factory);
    ~CSolidraEditor() override;
    CSolidraEditor(const CSolidraEditor&) = delete;
    CSolidraEditor& operator=(const CSolidraEditor&) = delete;

    CSolidraManager* GetManager() const override { return m_pManager; }
    CSolidraDoc* GetSolidraDoc() const { return m_solidraDoc; }
    int GetSharedFlag() const { return m_sharedFlag; }
    // The module-wide editor name (string 25226, "Modeler").
    static const AString& GetEditorDisplayName();

    // ---- shared by IEditor, IDesignEditor and ISolidra ----
    void* GetInterface(int id) override;
    bool DoUpdate(TarvexCommand* command) override;
    AString GetEditorTypeTitle() override { return L"3D Modeler"; }
    void RefreshAllViews() override { CEditor3D::RefreshAllViews(); }

    // ---- DesignEditorBase ----
    bool OnCommandDone(TarvexCommand* command) override;
    int GetVariableServerKind(int& kind) override;
    IEditor* GetEditorInterface() override { return static_cast<IEditor*>(this); }
    void AddDesignInstance(IDesignEditorInstance* instance, TarvexCommand* command) override;
    void RemoveDesignInstance(IDesignEditorInstance* instance, TarvexCommand* command) override;
    void GetDesignInstances(std::vector<IDesignEditorInstance*>& instances) override { instances = m_instances; }
    void SyncDesignInstances() override;
    bool IsMaterialReferenced(int kind, const AString& name) override;
    void GetUsedMaterials(int kind, std::set<AString>& names) override;
    bool IsVariableUsed(const Variable& variable) override;
    // A new scripting object for the instance (the active one for null),
    // made by the factory (the caller owns the reference).
    IDispatch* CreateScriptingObject(IDesignEditorInstance* instance) override;
    // What a host window shows of the editor (made when the host first asks).
    IDesignWindows* GetDesignWindows() override;
    // The part id of the name, or the invalid id.
    int GetPartIDByName(const AString& name) const;

    // ---- IEditor ----
    AString GetEditorName() override { return GetEditorDisplayName(); }
    // Restores the instance's windows from stored window records.
    void OpenWindow(const std::vector<const io::CBlock_func*>& windows, IDesignInstance* instance) override;
    void OpenWindow(IDesignInstance* instance) override { OpenWindow(instance, false); }
    // Activates the window that shows the instance or opens one (a hidden
    // one always opens anew). A new window that is not hidden restores the
    // next window record the design data held.
    CFrameWnd* OpenWindow(IDesignInstance* instance, bool hidden) override;
    // Activates the window that shows the view context of the source, or
    // opens one for the source's design instance with the context the
    // source makes; unless the design lets such windows open alone, the
    // instance's own window is opened first. Null without an instance.
    CFrameWnd* OpenDesignWindow(IViewContextSource& source);
    void CloseWindows(IDesignInstance* instance) override;
    void CloseAllWindows() override;
    size_t GetFrameCount() const { return m_frames.size(); }
    CSolidraView* GetActiveSolidraView() const;

    // ---- pictures of the model ----
    // Through a hidden window of that size (0 by 0: the active view's size,
    // else 640 by 480) with the switches applied and the model fitted.
    bool ExportImageToFile(const AString& path, int width, int height, const CSolidraSaveImageParams& params,
                           IDesignInstance* instance, AString& error) override;
    // The same as a command the design runs and records; false when it failed.
    bool ExportImageThroughCommand(const std::string& path, int width, int height,
                                   const CSolidraSaveImageParams* params, IDesignInstance* instance) override;
    // Through the active view (a window of the first instance opened for it
    // when none is active, and closed again), the grid and the axes left
    // out as asked and put back afterwards.
    bool ExportModelImage(const AString& path, int width, int height, bool withoutGrid, bool withoutAxes,
                          AString* error = nullptr);
    // A picture of the instance's model in a hidden window of that size,
    // without the axes, the grid and the selection marks (the selection is
    // put back afterwards): its colours, row 0 the top row. False, with
    // nothing filled, when no window could be made for it.
    using ModelImage = ModelPicture;
    bool CopyModelImage(IDesignInstance* instance, int width, int height, ModelImage& image) override;
    // ---- animation ----
    // In the active view (a window of the instance opened for it when none
    // is active, and closed again): every frame of the sweep shown in turn,
    // and written as a picture when the setup names a folder; the animation
    // ends before this returns.
    bool AnimateVariable(const CAnimateVariableData& setup, IDesignInstance* instance, AString& error) override;
    bool HasSelection() override;
    void DeselectAll() override;
    IPropServer* GetObjectByName(const AString& name) override;
    AString GetFactoryTitle() override;
    bool GetModelerTitle(AString& title) override;
    // The design window's menus, loaded into the caller's menu: 1 Edit,
    // 2 View, 4 Draw (with the plug-in primitives), 5 Modeler (with the
    // import and, when enabled, the custom geometry operation); false for
    // other types and without a menu.
    bool GetMenu(int type, IDesignInstance* instance, CMenu*& menu, std::vector<CCmdTarget*>& targets) override;
    // Fills the Draw menu's "&User Defined Primitive" sub-menu from the
    // plug-in manager's library tree: a pop-up per library and folder, an
    // item per primitive with its factory command id (a primitive past the
    // id range is left out).
    void UpdateUDPMenu(CMenu& drawMenu);
    void RefreshUDPCommands() override;
    // Called when the editor's menus are to be asked for again (null: no one).
    void SetMenusChangedHandler(std::function<void()> handler) { m_menusChanged = std::move(handler); }
    // A picked message of element type 2 selects the parts its action names
    // ("12;15, 7"): top-level parts replace the selection, operand parts join
    // it; other actions change nothing. Always false.
    bool HandleMessageAction(const TarvexMessage& action) override;
    // Appends the custom geometry operation (47388) to the first pop-up of
    // the Modeler menu, only while ENABLE_CUSTOM_GEOMETRY_OPERATIONS is set
    // (whatever its value).
    static void AddCustomOperationMenuItem(CMenu& menu);

    // ---- IAnimationDisplay ----
    bool EndAnimation() override;
    BasicDocBased3DView* GetActiveView3D() const override;

    // ---- IMesh3DStatusReceiver ----
    // The design's mesh-status record (47001) changed: the hub reads it
    // again and the document shows its state anew.
    void OnMeshStatus() override;

    // ---- ISolidra ----
    ISolidraDoc* GetDoc() override;
    IDesignEditor* GetDesignEditor() override { return static_cast<IDesignEditor*>(this); }
    IPropOwner* GetDocPropOwner() override;
    IEditor* GetEditor() override { return static_cast<IEditor*>(this); }
    ISolidraFactory* GetFactory() override;
    IDesktop* GetDesktop() override;
    IGfxProbe* GetGfxProbe(const void* view) override;
    io::ReadError ReadData(const io::CBlock& block) override;
    io::ReadError ReadData(const io::CBlock& block, CDataExchangeContext& context) override;
    bool WriteData(io::CBlock& block) override;
    bool WriteData(io::CBlock& block, CDataExchangeContext& context) override;
    // The clipboard block of the listed parts with a body, into the caller's
    // block; the paste of such a block (one undo step, no script line).
    bool CopyToBlock(const std::vector<int>& partIDs, io::CBlock& block) override;
    bool PasteFromBlock(const io::CBlock& block) override;
    bool PasteOverFromBlock(const io::CBlock& block) override;
    bool UpdateUIData() override;
    bool ValidateModel(const VariableValues* variation, IProgressMonitor* monitor) override;
    void SetSharedFlag(int flag) override;
    IPropServer* GetPartPropertyServer(int partID, AString& name, int& kind) override;
    int CountSelectedParts() override;
    void GetSelection(CEntityIDList& list) override;
    void GetSelectedParts(CEntityIDList& list) override;
    void GetSelectedFaces(CEntityIDList& list) override;
    void GetSelectedEdges(CEntityIDList& list) override;
    void GetSelectedVertices(CEntityIDList& list) override;
    void Select(const CEntityIDList& list, int mode, bool flag) override;
    void SelectParts(const CEntityIDList& list) override;
    void AddToSelection(const CEntityIDList& list, bool clear) override;
    void RemoveFromSelection(const CEntityIDList& list) override;
    void RecordOldSelection(TarvexCommand* command) override;
    void RecordNewSelection(TarvexCommand* command) override;
    IInterrogationManager* GetInterrogationManager() override;
    CGeometryManager* GetGeometryManager() override;
    void UpdateHistoryTree(TarvexCommand* command, int flag) override;
    IDesignEditorInstance* GetActiveDesignEditorInstance() override;
    void InvalidateActiveView() override;
    void RedrawAllViews() override;
    void UpdateActiveView() override;
    IHistoryPart* GetPart(int partID) override;
    void GetAllParts(std::vector<IPart*>& parts) override;
    void StartLineInput(SolidraLineInputRequest request) override;
    void GetReferencePoints(CGeometryPosition& first, CGeometryPosition& second) override;
    void GetReferencePositions(std::vector<CGeometryPosition>& positions) override;
    void SetHubValues(int a, int b) override;
    void DeleteObjects(const std::vector<AString>& names, IDesignInstance* instance) override;
    void SetModelerTypeValue(int value) override;
    int GetModelerTypeValue() override;
    void SelectTreeItemsOfParts(const std::vector<int>& partIDs, bool deselectOthers) override;
    bool CreatePMLObjects(const std::vector<int>& faceIDs, bool createEdgesAndCorners, const Value& thickness,
                          std::vector<PMLObjectInfo>& created, IDesignInstance* instance) override;
    bool CreateFacePMLObject(int faceID, const Value& thickness, int& objectID, IDesignInstance* instance) override;
    void AssignMaterialToParts(const std::vector<int>& partIDs, const AString& material,
                               IDesignInstance* instance) override;
    void AssignMaterialToPart(int partID, const AString& material, IDesignInstance* instance) override;
    void SetPartMaterialWithoutUndo(int partID, const AString& material) override;
    void RenameAsPML(int partID, IDesignInstance* instance) override;
    // Opens (or brings forward) the window of the active design instance
    // and gives its view the keyboard focus.
    void ActivateActiveView() override;
    int CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance) override;
    bool UpdateInstanceVariables() override;
    bool IsModelCorrupted() override;
    bool RepairModel(TarvexCommand* command) override;
    void SetPartsVisibility(const std::vector<int>& partIDs, bool visible) override;
    bool DeletePartsAndCoordinateSystems(const std::vector<int>& partIDs, const std::vector<int>& csIDs,
                                         TarvexCommand* command) override;
    void SetEditorMode(int mode) override;
    IGeometryEditorUIManager* GetCurrentEditorUIManager() override { return m_pCurrentUIManager; }
    void GetLastFacetingInput(FacetingTolerances& settings) override;
    void FitAllViews() override;
    void FitActiveView() override;

private:
    class DummyGfxProbe;
    class ViewsForHooks;
    class WindowsForHooks;
    class ImageHelper;
    CSolidraChildFrame* OpenFrame(IDesignInstance* instance, bool hidden, int width, int height);
    IUserDefinedPrimitiveDLLManager* GetUDPManager() const;
    // Appends the menu of the tree node (a pop-up, or an item for a primitive) to `parent`.
    bool BuildUDPMenu(const UDPTreeNode& node, int depth, winsys::Menu& parent, const AString& path);
    int m_udpLibraryKind = 0;
    std::function<void()> m_menusChanged;
    std::unique_ptr<CSolidraDesignWindows> m_designWindows;
    void DestroyFrame(CSolidraChildFrame* frame);

    std::vector<std::unique_ptr<CMenu>> m_ownedMenus;
    IDesign* m_pDesign;
    ISolidraFactory* m_pFactory;
    // The document as the module's own, found once: the base's document is
    // made with the editor and kept until the editor goes.
    CSolidraDoc* m_solidraDoc;
    CSolidraManager* m_pManager = nullptr;
    int m_sharedFlag = 0;
    std::vector<IDesignEditorInstance*> m_instances;
    IGeometryEditorUIManager* m_pCurrentUIManager = nullptr;
    std::unique_ptr<CGeometryEditor2DXYUIManager> m_p2DXYUIManager;
    std::unique_ptr<CGeometryEditor2DXZUIManager> m_p2DXZUIManager;
    std::unique_ptr<CGeometryEditor3DUIManager> m_p3DUIManager;
    std::map<const void*, std::unique_ptr<DummyGfxProbe>> m_probes;
    std::unique_ptr<ViewsForHooks> m_viewsForHooks;
    std::unique_ptr<CSolidraEditorHooks> m_hooks;
    // The storage of the info keys that OnCommandDone hands its hooks.
    std::vector<int> m_infoKinds;
    // The design windows; the stored window records not yet restored.
    std::vector<std::unique_ptr<CSolidraChildFrame>> m_frames;
    std::vector<std::unique_ptr<io::CBlock_func>> m_storedWindows;
    std::unique_ptr<WindowsForHooks> m_windowsForHooks;
};

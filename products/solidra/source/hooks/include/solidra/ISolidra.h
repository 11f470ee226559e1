#pragma once
// ISolidra: the module interface of a design editor, through which the rest
// of the module (the document and views, dialogs, history tree, property
// servers, commands, scripting) reaches the editor: the document, the hub's
// managers, the selection, the geometry manager and the editor-mode policy.
// Its first part is the host-facing reading and writing of the editor's
// block of the design data (IEditorDataIO). The editor hands it out as
// interface number 20.
//
// The block of the design data holds, side by side, the 3D view library's
// window data ("Editor3D"), the editor's properties ("Properties") and the
// hub's settings with the "GeometryCore" and "LastUserInputs" blocks.
#include <set>
#include <string>
#include <vector>

#include "desktop/IDesignEditor.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/HealingOptions.h"
#include "halvane/Value.h"
#include "solidra/PMLObjectInfo.h"

class CEntityIDList;
class CGeometryManager;
class CSolidraManager;
class CSolidraSaveImageParams;
class IDesignEditorInstance;
class IDesignInstance;
class IDesktop;
class IEditor;
class IGeometryEditorUIManager;
class IGfxProbe;
class IHistoryPart;
class IInterrogationManager;
class IPart;
class IProgressMonitor;
class IPropOwner;
class IPropServer;
class ISolidraDoc;
class ISolidraFactory;
class TarvexCommand;
class VariableValues;

// A boundary-line request of a command of another part of the desktop.
struct SolidraLineInputRequest {
    AString prompt;
    int firstCommandID = 0;
    int secondCommandID = 0;
    int value = 0;
    int firstFurtherValue = 0;
    IDesignInstance* instance = nullptr;
    int secondFurtherValue = 0;
};

class ISolidra : public IEditorDataIO {
public:
    virtual void* GetInterface(int id) = 0;
    virtual ISolidraDoc* GetDoc() = 0;
    // The design's hub, which owns its managers (null while it is made and
    // once it is gone).
    virtual CSolidraManager* GetManager() const = 0;
    virtual IDesignEditor* GetDesignEditor() = 0;
    virtual IPropOwner* GetDocPropOwner() = 0;
    virtual IEditor* GetEditor() = 0;
    virtual ISolidraFactory* GetFactory() = 0;
    virtual IDesktop* GetDesktop() = 0;
    // The editor's probe of a view, made at the first request and kept.
    virtual IGfxProbe* GetGfxProbe(const void* view) = 0;

    // The editor's block with a new data-exchange context (method 1, no folders).
    virtual io::ReadError ReadData(const io::CBlock& block) = 0;
    virtual bool WriteData(io::CBlock& block) = 0;
    using IEditorDataIO::ReadData;
    using IEditorDataIO::WriteData;

    // Clipboard blocks of parts: the copy of the listed parts into a block
    // (the system clipboard is left alone) and the paste of such a block.
    virtual bool CopyToBlock(const std::vector<int>& partIDs, io::CBlock& block) = 0;
    virtual bool PasteFromBlock(const io::CBlock& block) = 0;
    virtual bool PasteOverFromBlock(const io::CBlock& block) = 0;

    virtual bool UpdateUIData() = 0;
    // The geometry manager validates the model (inside an operation opened
    // with the monitor), then the hub's material check; true only when both pass.
    virtual bool ValidateModel(const VariableValues* variation, IProgressMonitor* monitor) = 0;
    virtual bool DoUpdate(TarvexCommand* command) = 0;
    virtual void SetSharedFlag(int flag) = 0;
    // The part's property server (null when none), its name and the tab kind 19.
    virtual IPropServer* GetPartPropertyServer(int partID, AString& name, int& kind) = 0;

    // ---- the selection ----
    virtual int CountSelectedParts() = 0;
    virtual void GetSelection(CEntityIDList& list) = 0;
    virtual void GetSelectedParts(CEntityIDList& list) = 0;
    virtual void GetSelectedFaces(CEntityIDList& list) = 0;
    virtual void GetSelectedEdges(CEntityIDList& list) = 0;
    virtual void GetSelectedVertices(CEntityIDList& list) = 0;
    virtual void Select(const CEntityIDList& list, int mode, bool flag) = 0;
    virtual void SelectParts(const CEntityIDList& list) = 0;
    virtual void AddToSelection(const CEntityIDList& list, bool clear) = 0;
    virtual void RemoveFromSelection(const CEntityIDList& list) = 0;
    virtual void RecordOldSelection(TarvexCommand* command) = 0;
    virtual void RecordNewSelection(TarvexCommand* command) = 0;

    virtual IInterrogationManager* GetInterrogationManager() = 0;
    virtual CGeometryManager* GetGeometryManager() = 0;
    virtual void UpdateHistoryTree(TarvexCommand* command, int flag) = 0;
    // The editor's update after a command, an undo or a redo; true.
    virtual bool OnCommandDone(TarvexCommand* command) = 0;
    virtual IDesignEditorInstance* GetActiveDesignEditorInstance() = 0;
    virtual void RefreshAllViews() = 0;
    virtual void InvalidateActiveView() = 0;
    virtual void RedrawAllViews() = 0;
    virtual void UpdateActiveView() = 0;
    virtual IHistoryPart* GetPart(int partID) = 0;
    virtual void GetAllParts(std::vector<IPart*>& parts) = 0;
    virtual void StartLineInput(SolidraLineInputRequest request) = 0;
    virtual void GetReferencePoints(CGeometryPosition& first, CGeometryPosition& second) = 0;
    virtual void GetReferencePositions(std::vector<CGeometryPosition>& positions) = 0;
    virtual void SetHubValues(int a, int b) = 0;
    virtual void DeleteObjects(const std::vector<AString>& names, IDesignInstance* instance) = 0;
    virtual void SetModelerTypeValue(int value) = 0;
    virtual int GetModelerTypeValue() = 0;
    virtual void SelectTreeItemsOfParts(const std::vector<int>& partIDs, bool deselectOthers) = 0;
    // Perfectly matched layers of the thickness around faces of a part: an
    // object per face, and with `createEdgesAndCorners` per shared edge and
    // per common vertex too (the records in creation order); the single-face
    // form gives the face object's ID. True when every object was made.
    virtual bool CreatePMLObjects(const std::vector<int>& faceIDs, bool createEdgesAndCorners,
                                  const Value& thickness, std::vector<PMLObjectInfo>& created,
                                  IDesignInstance* instance) = 0;
    virtual bool CreateFacePMLObject(int faceID, const Value& thickness, int& objectID,
                                     IDesignInstance* instance) = 0;
    virtual void AssignMaterialToParts(const std::vector<int>& partIDs, const AString& material,
                                       IDesignInstance* instance) = 0;
    virtual void AssignMaterialToPart(int partID, const AString& material, IDesignInstance* instance) = 0;
    virtual void SetPartMaterialWithoutUndo(int partID, const AString& material) = 0;
    virtual void RenameAsPML(int partID, IDesignInstance* instance) = 0;
    virtual void ActivateActiveView() = 0;
    // The region around the model's parts (a plain box part when `asRegion`
    // is false) with the six paddings (+X, -X, +Y, -Y, +Z, -Z), as one
    // command; its part ID, or id::invalidID when the model has a region.
    virtual int CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance) = 0;
    virtual bool UpdateInstanceVariables() = 0;
    virtual bool IsModelCorrupted() = 0;
    virtual bool RepairModel(TarvexCommand* command) = 0;
    virtual void SetPartsVisibility(const std::vector<int>& partIDs, bool visible) = 0;
    virtual bool DeletePartsAndCoordinateSystems(const std::vector<int>& partIDs, const std::vector<int>& csIDs,
                                                 TarvexCommand* command) = 0;
    virtual void SetEditorMode(int mode) = 0;
    virtual IGeometryEditorUIManager* GetCurrentEditorUIManager() = 0;
    virtual void GetLastFacetingInput(FacetingTolerances& settings) = 0;
    virtual void FitAllViews() = 0;
    virtual void FitActiveView() = 0;
    // "&Update Menu": forgets the commands and toolbar buttons of plug-in
    // primitives that no longer load, looks for plug-ins again and has the
    // menus rebuilt.
    virtual void RefreshUDPCommands() = 0;
    // A picture of the model as a command the design runs and records (0 by
    // 0: the active view's size); false when it failed.
    virtual bool ExportImageThroughCommand(const std::string& path, int width, int height,
                                           const CSolidraSaveImageParams* params, IDesignInstance* instance) = 0;
};

// The ISolidra of a pointer that IDesignEditor::GetInterface answered for
// kDesignDataInterface (null for null).
inline ISolidra* ISolidraOfInterface(void* designDataInterface)
{
    return designDataInterface ? static_cast<ISolidra*>(static_cast<IEditorDataIO*>(designDataInterface)) : nullptr;
}

#pragma once
// CSolidraManager: the hub of one design editor. The editor makes exactly
// one, once its own interfaces exist, and deletes it first when it goes.
// Every other user-interface object of the design reaches the geometry
// core, the host's design and the other managers through it.
//
// It creates, in this order, and owns: the data manager, the GUI manager
// (both through the editor's makers),
// the undo manager (which the geometry manager reports to; a command points
// it at itself before it runs), the geometry UI manager (the geometry
// manager's owner, with the progress monitor of the running operation), the
// last-user-inputs manager, the geometry manager (made by the geometry
// core's creator: the recording variant when replay recording is on) and
// the object-analysis manager; it frees the data manager, the GUI manager,
// the geometry manager, the undo manager, the geometry UI manager, the
// object-analysis manager and the last-user-inputs manager in that order.
//
// It writes and reads the editor's settings ("SnapMode", "GroupByMaterial",
// "GroupSheetByMaterial", "WorkingCS"), then the "GeometryCore" block and the
// "LastUserInputs" block; it runs the import, export, model-unit,
// working-coordinate-system and face-coordinate-system commands through the
// design (a command the design refuses is reported as message 24552 of
// catalog 0); it answers the model look-ups of the user interface by id and
// by name, converts lengths in the model's unit and moves points between
// global and working coordinates.
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "geomkernel/GeometryPosition.h"
#include "geomkernel/UndoManager.h"
#include "halvane/Geometry3D.h"
#include "halvane/ReadError.h"
#include "halvane/Value.h"
#include "solidra/EditorServices.h"
#include "solidra/SolidraManagerMakers.h"

class CNamePositionData;
class CPositionData;
class CDataExchangeContext;
class CGeometryData;
class CGeometryManager;
class CGeometryManagerInstance;
class CGeometryUIManager;
class CGUIInputManager;
class AnalysisOptions;
class CObjectAnalysisDataManager;
struct ValidationOptions;
class MendOptions;
class DefeatureParameters;
class CUserDefinedPartData;
class CRegionData;
class CEquationSurfaceData;
class CSolidraDataManager;
class CSolidraGUIManager;
class ISolidraDataServices;
class ISolidraGUIManager;
class ISolidraGUIServices;
class CTarvexUndoableCommand;
class CTransf3D;
class ICoordinateSystem;
class IDesign;
class IDialogModeRecords;
class IHubCommands;
class IDesignEditorInstance;
class IDesignInstance;
class IEditor;
class IEMDesign;
class IGeometryEditorUIManager;
class IGeometryManagerInstance;
class IGeometryEntityListOperation;
class IGeometryOperation;
class IHistoryPart;
class IPart;
class IPlane3DDefinition;
class IPoint3DDefinition;
class ISolidra;
class ISolidraUtilityFunctions;
class TarvexCommand;
class TarvexCommandContext;
class VariableValues;
class CPart;
class CEntityID;
class IBody;
namespace io {
class CBlock;
}

// A material check of the host: may the material be used in the design.
class IMaterialChecker {
public:
    virtual ~IMaterialChecker() = default;
    virtual bool IsMaterialAllowed(const AString& material, IDesign* design) = 0;
};

// The host's advice on solving inside objects of a material.
class ISolveInsideAdvisor {
public:
    virtual ~ISolveInsideAdvisor() = default;
    virtual bool GetDefaultSolveInside(const AString& material) = 0;
    virtual bool CheckSolveInside(const AString& material, bool solveInside, IDesign* design) = 0;
};


class CSolidraManager : public ISolidraManager {
public:
    static constexpr int kCommandFailureMessage = 24552;
    static constexpr int kCommandFailureCatalog = 0;

    CSolidraManager(IEditor* editor, IDesign* design, ISolidra* editorInterface, ISolidraUtilityFunctions* utilities,
                    const SolidraManagerMakers& makers);
    ~CSolidraManager() override;
    CSolidraManager(const CSolidraManager&) = delete;
    CSolidraManager& operator=(const CSolidraManager&) = delete;

    // ---- members ----
    CGeometryManager* GetGeometryManager() const { return m_pGeometryManager; }
    // The data manager and the GUI manager themselves, for the folders
    // above theirs (the folders below see only the declarations).
    CSolidraDataManager* GetDataManager() const { return m_pDataManager; }
    CSolidraGUIManager* GetGUIManager() const { return m_pGUIManager; }
    // The same two as the hub and the folders below them reach them.
    ISolidraDataServices* GetDataServices() const { return m_pDataServices; }
    ISolidraGUIServices* GetGUIServices() const { return m_pGUIServices; }
    // The GUI manager's hooks of the editor (the same object).
    ISolidraGUIManager* GetGUIManagerHooks() const;
    CUndoManager* GetUndoManager() const { return m_pUndoManager; }
    CGeometryUIManager* GetUIManager() const { return m_pUIManager; }
    CGUIInputManager* GetGUIInputManager() const { return m_pGUIInputManager; }
    CObjectAnalysisDataManager* GetObjectAnalysisManager() const { return m_pObjectAnalysisManager; }
    // ---- model analyses (results kept by the object-analysis manager) ----
    // Object analysis of each selected part with a body (of every top-level
    // part), under the progress "Object Analysis".
    void RunObjectAnalysis(const AnalysisOptions& options);
    void RunObjectAnalysisOfAllParts(const AnalysisOptions& options);
    // Contact analysis of the selected parts together; nothing with fewer
    // than two.
    void ContactAnalysis();
    // Surface-mesh analysis of each selected part and, when pairwise, of
    // each pair no farther apart than the maximum clearance; nothing without
    // a selected part.
    void SurfaceMeshAnalysis(bool pairwise, double maximumClearance);
    // The EM design's mesh-analysis option; 0 for another design.
    int GetMeshAnalysisOption() const;
    // Whether the design has a last mesh analysis (analysis record 47001);
    // LoadLastMeshAnalysis reads it into the object-analysis manager.
    bool HasLastMeshAnalysis() const;
    void LoadLastMeshAnalysis();
    IDesign* GetDesign() const { return m_pDesign; }
    // The design as an EM design (null for another design), found on the
    // first call and kept: the design is the hub's for its whole life.
    IEMDesign* GetEMDesign() const;
    IEditor* GetEditor() const { return m_pEditor; }
    ISolidra* GetDesignContext() const { return m_pEditorInterface; }
    bool GetNewPartsModelFlag() const { return m_newPartsNonModel; }
    void SetNewPartsModelFlag(bool nonModel) { m_newPartsNonModel = nonModel; }
    int GetMode() const { return m_mode; }
    // The editor's current editor-mode policy (through the editor).
    IGeometryEditorUIManager* GetCurrentEditorUIManager() const;
    // Points the undo manager at a command (null: none), the command's
    // records going to the command from now on.
    void SetUndoCommand(TarvexCommand* command);

    // Values the editor and the document keep in the hub.
    int m_sharedFlag = 0;
    int m_modelerTypeValue = 0;
    int m_lineInputValue = 0;
    int m_values[2] = {0, 0};
    void SetValues(int a, int b)
    {
        m_values[0] = a;
        m_values[1] = b;
    }

    // ---- settings block ----
    bool WriteSettings(io::CBlock& block, CDataExchangeContext& context);
    io::ReadError ReadSettings(const io::CBlock& block, CDataExchangeContext& context);

    // ---- model updates ----
    void SynchronizeDesignProperties(IDesignInstance* instance);
    void RegenerateAfterUndoRedo(TarvexCommandInfo* info, bool isRedo);
    // Re-applies the design's material data after a command with records 1, 25 or 22; true.
    bool UpdateAfterCommand(TarvexCommand* command);

    // ---- makers by drawing mode and operation type (dialog-mode creation) ----
    // The makers answer through the records the editor hands in; without
    // them there is no record or command. (The property server of a record
    // comes from the property servers' CreateOperationPropertyForData.)
    void SetDialogModeRecords(std::unique_ptr<IDialogModeRecords> records);
    // The record of a drawing mode with its presets (the axis across the
    // drawing plane: 0 XY gives Z, 1 YZ gives X, 2 XZ gives Y); null for a
    // mode without one. The caller owns it.
    std::unique_ptr<CGeometryData> MakeDataForDrawMode(int drawMode) const;
    std::unique_ptr<CGeometryData> MakeDataForDrawMode(int drawMode, int drawingPlane) const;
    // The command of the record's operation type, not yet run (null for a type without one).
    // A duplicate record first gets its design-level argument from the design.
    TarvexCommand* MakeCommandForData(CGeometryData& data);

    // ---- commands the hub runs ----
    // Their records and commands are made by the commands the editor hands
    // in; without them nothing runs (answered as not run).
    void SetHubCommands(std::unique_ptr<IHubCommands> commands);
    // Imports the files (one command each; layout files 55, 56 and 58 need
    // the layout translator, which is not installed: reported as not run);
    // the number of file names.
    int Import(const std::vector<AString>& files, int fileType, int healOption, const AString& options,
               bool checkModel, double maxStitchTolerance, bool importFreeSurfaces);
    // Writes the model's bodies to the file of the type (LongFileName::GetFileType)
    // with the format version (-1 when not given), one "Export" command
    // bound to the design instance (null: the active view's); a refused
    // command is reported (24552). Answers whether the file was written.
    bool Export(const AString& file, int fileType, short majorVersion, short minorVersion,
                IDesignInstance* instance = nullptr);
    void SetModelUnits(const AString& unitName, bool rescale);
    // Runs a command through the design; a refused command is reported (24552). Answers whether it ran.
    bool RunCommand(TarvexCommand* command);
    void ReportCommandFailure() const;
    void GetCommandFailureText(AString& text) const;
    // Runs "SetModelValidationSettings" with the options (one undo step).
    bool SetValidationOptions(const ValidationOptions& options);
    // Deletes the parts and coordinate systems inside the running host
    // command (IDs that name nothing are passed over); true when every
    // deletion succeeded. The new selection is empty.
    bool DeletePartsAndCoordinateSystems(const std::vector<int>& partIDs, const std::vector<int>& csIDs,
                                         TarvexCommand& command);
    // ---- runners for callers with plain arguments ----
    // Each checks the record's part attributes (with their messages) and runs
    // the record's command; a command the design refuses is reported (24552).
    // The plug-in's part, evaluated against the design's variables.
    bool RunUserDefinedPartCommand(CUserDefinedPartData& data);
    bool RunEquationSurfaceCommand(CEquationSurfaceData& data);
    // The new region part's ID (invalid unless exactly one part was made).
    int RunRegionCommand(CRegionData& data);
    // Paddings +X, -X, +Y, -Y, +Z, -Z as absolute offsets: with `asRegion` a
    // region (none while the model has one), else a plain box around the
    // model. The new part's ID, else the invalid ID.
    int CreateRegion(const Value (&paddings)[6], bool asRegion, IDesignEditorInstance* instance = nullptr);
    // The repairs of the analysis and healing pages (IDs of nothing are left out).
    void HealObjects(const std::vector<int>& partIDs, const MendOptions& options);
    void RemoveBadFaces(const std::vector<int>& faceIDs);
    void RemoveBadEdges(const std::vector<int>& edgeIDs);
    void RemoveBadVertices(const std::vector<int>& vertexIDs);
    // Each face of `snapFaceIDs` onto the face of `baseFaceIDs` in the same place.
    void AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snapFaceIDs);
    // The part of the record with its removal options and tolerances.
    void Defeature(const DefeatureParameters& record);
    // A plug-in primitive's purpose ("Create User Defined Primitive" when it
    // does not load) and its description: "Name: \t", "Purpose: \t",
    // "Author: \t" and "Date: \t" lines, each ended by CR LF ("Invalid DLL").
    AString GetUserDefinedPrimitiveTitle(int libraryKind, const AString& dllName) const;
    AString GetUserDefinedPrimitiveInfo(int libraryKind, const AString& dllName) const;
    // After a host command the editor saw: the parts' solve-inside flags
    // checked against their materials (UpdateSolveInside). Always true.
    bool OnDesignUpdate(TarvexCommand& command);
    // A host command that changed materials (its info of kind 1, 25 or 22)
    // gives every model part whose flag does not suit its material the
    // material's default flag, inside the command's undo step, and tells
    // each change (198/250, 248/252, 249/253 by the kind, on/off).
    void UpdateSolveInside(TarvexCommand& command);

    // ---- materials ----
    void SetMaterialServices(IMaterialChecker* checker, ISolveInsideAdvisor* advisor);
    // The material filter and the solve-inside rule the host handed in (null when none).
    IMaterialChecker* GetMaterialFilter() const { return m_pMaterialChecker; }
    ISolveInsideAdvisor* GetSolveInsideRule() const { return m_pSolveInsideAdvisor; }
    bool HasSolveInsideRule() const { return m_pSolveInsideAdvisor != nullptr; }
    bool ValidateDesign(const VariableValues* variation, IProgressMonitor* monitor);
    bool ValidateModel(const VariableValues* variation, IProgressMonitor* monitor);
    bool CheckPartMaterials(const VariableValues* variation);
    void CollectMaterialNames(std::set<AString>& names) const;
    void GetUsedMaterials(std::set<AString>& names) const { CollectMaterialNames(names); }

    // ---- boundary line ----
    void SetBoundaryLine(const std::vector<CGeometryPosition>& points);
    void ClearBoundaryLine() { m_boundaryLineEntered = false; }
    void GetBoundaryLinePoints(std::vector<CGeometryPosition>& points) const { points = m_boundaryLinePoints; }
    bool IsBoundaryLineEntered() const { return m_boundaryLineEntered; }
    void GetReferencePositions(std::vector<CGeometryPosition>& points) const { points = m_boundaryLinePoints; }

    // ---- model look-ups (parts, planes, points, coordinate systems, lists) ----
    int GetPartCount() const;
    void GetAllParts(std::vector<IPart*>& parts, bool withOperands) const;
    void GetAllPartIDs(std::vector<int>& ids) const;
    IHistoryPart* GetPart(int id, bool operand = false) const;
    CPart* GetPartForEdit(int id, bool operand = false) const;
    IHistoryPart* FindPartByName(const AString& name, bool operand = false) const;
    IHistoryPart* FindPartByName2(const AString& name, bool operand = false) const { return FindPartByName(name, operand); }
    void GetPlanes(std::vector<IPlane3DDefinition*>& planes) const;
    void GetPoints(std::vector<IPoint3DDefinition*>& points) const;
    void GetAllCoordinateSystems(std::vector<ICoordinateSystem*>& systems) const;
    ICoordinateSystem* FindCoordinateSystemByName(const AString& name) const;
    IGeometryEntityListOperation* FindEntityListByName(const AString& name) const;
    void GetPlaneIDsSortedByName(std::vector<int>& ids) const;
    void GetPointIDsSortedByName(std::vector<int>& ids) const;
    void GetCoordinateSystemIDsSortedByName(std::vector<int>& ids) const;
    void GetEntityListIDsSortedByName(std::vector<int>& ids) const;
    bool EntityExists(const CEntityID& id) const;
    bool PlaneExists(int planeID) const;
    bool PointExists(int pointID) const;
    bool GetVertexPosition(int vertexID, CPos3D& position) const;
    bool GetPlanarFaceCenter(int faceID, CPos3D& center) const;
    bool IsSinglePlanarFaceSelected() const;
    int GetFaceIDAtPosition(const CNamePositionData& data) const;
    int GetEdgeIDAtPosition(const CNamePositionData& data) const;
    bool GetBodyNamesAtPosition(const CPositionData& data, std::vector<AString>& names) const;
    IGeometryManagerInstance* GetGeometryManagerInstance(IDesignInstance* instance) const;
    IBody* GetBody(IDesignInstance* instance, int partID) const;
    IBody* GetBody2(IDesignInstance* instance, int partID) const { return GetBody(instance, partID); }
    IBody* GetBodyOfVariation(const VariableValues* variation, int partID) const;
    IDesignEditorInstance* GetActiveDesignEditorInstance() const;
    void GetActiveVariableValues(VariableValues& values) const;

    // ---- history-tree grouping ----
    void SortPartsByName(std::vector<IHistoryPart*>& parts) const;
    bool GetSheetParts(std::vector<IHistoryPart*>& parts) const;
    AString GetPartGroupName(const IHistoryPart& part) const;
    // Groups of parts in the order "Not Assigned", "Non Model", then the
    // materials in name order; each group sorted by name.
    void GetMaterialGroups(std::vector<std::vector<IHistoryPart*>>& groups, const std::vector<int>& ids,
                           const VariableValues* variation) const;
    void GetPartsByAssignment(std::vector<std::pair<AString, int>>& all, std::vector<std::pair<AString, int>>& listed,
                              const std::vector<int>& ids) const;
    int GetOperationOrdinal(const IGeometryOperation* operation, AString& partName) const;

    // ---- units and the working coordinate system ----
    int GetModelLengthUnits() const;
    Value LengthToValue(double length) const;
    double ValueToLength(const Value& value) const;
    double SnapToZero(double x) const;
    const CTransf3D* GetWorkingCSTransform() const;
    CPos3D GetWorkingCSOrigin() const;
    CUnitVector3D GetWorkingCSYAxis() const;
    CUnitVector3D GetWorkingCSZAxis() const;
    CPos3D GlobalToWorkingCS(const CPos3D& p) const;
    CPos3D WorkingCSToGlobal(const CPos3D& p) const;
    bool HasCoordinateSystemTransform(int csID) const;
    int GetWorkingCS() const override;
    bool SetWorkingCS(int csID, bool asCommand, bool force) override { return SetWorkingCS(csID, asCommand, force, nullptr); }
    bool SetWorkingCS(int csID, bool asCommand, bool force, IDesignInstance* instance);
    void GetFaceCoordinateSystems(int faceID, std::vector<int>& ids) const;
    bool NeedsFaceCSChoice() const;
    bool GetOrCreateFaceCS(int& csID);
    int CreateFaceCS(int faceID, int partID);
    // The origin (the face centre) and X-axis position (the centre of the
    // face's first straight edge, else the first vertex of its first edge)
    // of a face coordinate system on the part's face; false when the part's
    // body has no such face or the face no edge.
    bool GetFaceCenterCSPositions(int faceID, int partID, CGeometryPosition& origin, CGeometryPosition& axis) const;

    // ---- queries by name and script support ----
    void GetMatchingPartNames(const AString& pattern, std::vector<AString>& names) const;
    void BuildHistoryTreeGroups(std::vector<AString>& names, const AString& group) const;
    bool GetPartNameByIndex(int index, AString& name) const;
    int GetFaceIDByName(const AString& partName, const AString& faceName) const;
    int GetEdgeIDByName(const AString& partName, const AString& edgeName) const;
    int GetVertexIDByName(const AString& partName, const AString& vertexName) const;
    bool GetPartNameOfEntity(int faceID, AString& name, const VariableValues* variation) const;
    bool IsPartNameValid(const AString& name, AString& reason) const;
    bool IsPartNameUnique(const AString& name) const;
    AString GetUniquePartName(const AString& base) const;
    int GetOperationIndex(const AString& partName, const AString& scriptName, int n) const;
    void SortPartsByBodyType(std::vector<int>& solids, std::vector<int>& sheets, std::vector<int>& lines,
                             std::vector<int>& others, const std::vector<int>& ids, IDesignInstance* instance) const;
    bool HasRegion() const;
    bool HasRegionOrModelPart() const;
    bool HasRegionOrParts() const;
    int GetRegionPartID() const;
    int GetRegionOperationID() const;
    AString GetScriptErrorText() const;
    void GetScriptService() const;
    bool PrepareScriptCommand(bool flag, const TarvexCommandContext* context) const;
    void SetEditorMode(int mode);

private:
    void RegisterModelObjects();
    // The variable name space of the settings operations, filled by the design.
    struct NameSpaceScope;

    CGeometryManager* m_pGeometryManager = nullptr;
    CObjectAnalysisDataManager* m_pObjectAnalysisManager = nullptr;
    IMaterialChecker* m_pMaterialChecker = nullptr;
    ISolveInsideAdvisor* m_pSolveInsideAdvisor = nullptr;
    CSolidraDataManager* m_pDataManager = nullptr;
    ISolidraDataServices* m_pDataServices = nullptr;
    CSolidraGUIManager* m_pGUIManager = nullptr;
    ISolidraGUIServices* m_pGUIServices = nullptr;
    CUndoManager* m_pUndoManager = nullptr;
    IDesign* m_pDesign;
    mutable IEMDesign* m_pEMDesign = nullptr;
    mutable bool m_emDesignFound = false;
    IEditor* m_pEditor;
    ISolidra* m_pEditorInterface;
    CGeometryUIManager* m_pUIManager = nullptr;
    CGUIInputManager* m_pGUIInputManager = nullptr;
    bool m_boundaryLineEntered = false;
    std::vector<CGeometryPosition> m_boundaryLinePoints;
    int m_mode = 0;
    bool m_newPartsNonModel = false;
    // The undo manager's view of the command set by SetUndoCommand: made
    // once and pointed at each command in turn.
    std::unique_ptr<CTarvexUndoableCommand> m_undoCommand;
    std::unique_ptr<IDialogModeRecords> m_dialogModeRecords;
    std::unique_ptr<IHubCommands> m_hubCommands;
};

// The main instance of the hub's geometry core; null without a hub or core.
CGeometryManagerInstance* MainInstanceOf(const CSolidraManager* hub);
// The module's name ("Solidra"), put in front of registry sub-keys.
const AString& GetModuleName();
// Writes a lifecycle line ("+hub" when made, "-hub" when freed) to the
// debug log under the tag "SolidraLifecycle" at level 2: the order in which
// a design's editor, document, hub and managers come and go.
void NoteLifecycle(const wchar_t* what, bool made);
// The texts inside quotes of a value's text ("copper" or ["copper", "pec"]).
std::vector<AString> TextsInsideQuotes(const AString& text);

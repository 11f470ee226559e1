#pragma once
// The host's projects and designs as the module sees them. A project holds
// designs and the material database; a design runs commands (its command
// executor keeps the undo and redo stacks and records scripts), holds the
// design variables, its design instances (one per variation shown in a
// window) and its service objects. The host implements them; the module
// never frees what they hand out.
#include <map>
#include <utility>
#include <vector>

#include "desktop/IDatasetServer.h"
#include "desktop/IViewContext.h"
#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/Message.h"
#include "halvane/Value.h"

class IDesignEditor;
class IEditor;
class IServiceObject;
class TarvexCommand;
class TarvexCommandContext;
class Variable;
class VariableNameSpace;
class VariableValues;
class IDesign;

// A material definition of the project.
class IMaterial {
public:
    virtual ~IMaterial() = default;
    virtual AString GetName() = 0;
    // Whether objects of this material are solved inside by default.
    virtual bool GetSolveInsideDefault() = 0;
    // The names of the variables its properties use.
    virtual std::vector<AString> GetReferencedVariables() { return {}; }
    // Adds the datasets its properties refer to, per dataset server.
    virtual void GetReferencedDatasets(DatasetReferences& datasets) {}
};

class IMaterialDatabase {
public:
    virtual ~IMaterialDatabase() = default;
    // The material of that name (exact spelling), or null.
    virtual IMaterial* FindMaterial(const AString& name) = 0;
    virtual std::vector<AString> GetMaterialNames() = 0;
    // Lets the user choose a material of the design (`mode` 1: for an
    // assignment), starting at `start`; true with the chosen name in
    // `chosen` when one was chosen, false when the choice was cancelled.
    virtual bool ChooseMaterial(IDesign* design, int mode, const AString& start, AString& chosen) { return false; }
    // The definitions of the named materials (names it does not know are
    // left out), one block "Material" each with its "Name" and "SolveInside".
    virtual void ExportDefinitions(const std::vector<AString>& names, io::CBlock& block)
    {
        for (const AString& name : names)
            if (IMaterial* material = FindMaterial(name)) {
                io::CBlock& definition = block.AddBlock(L"Material");
                definition.Add(L"Name", material->GetName());
                definition.Add(L"SolveInside", material->GetSolveInsideDefault());
            }
    }
    // Adds the block's materials whose names it lacks (a material of a name
    // it has is kept); their dataset references are looked up in the
    // design's and its project's servers. With a command, undoing the
    // command takes them out again. False, with the reason, for a block
    // that does not read (then nothing is added).
    virtual bool ImportDefinitions(const io::CBlock& block, IDesign* design, TarvexCommand* command, AString& why)
    {
        return true;
    }
};

class IProject {
public:
    virtual ~IProject() = default;
    virtual AString GetName() = 0;
    virtual IMaterialDatabase* GetMaterialDatabase() = 0;
    virtual std::vector<IDesign*> GetDesigns() = 0;
    // The project's datasets, or null when it keeps none.
    virtual IDatasetServer* GetDatasetServer() { return nullptr; }
};

// One variation of a design as shown in a window.
class IDesignInstance {
public:
    virtual ~IDesignInstance() = default;
    virtual IDesign* GetDesign() = 0;
    // The values of the instance's variation.
    virtual void GetVariableValues(VariableValues& values) = 0;
};

// The editor's side of a design instance (one per window of a design instance).
class IDesignEditorInstance {
public:
    virtual ~IDesignEditorInstance() = default;
    virtual IDesignInstance* GetDesignInstance() = 0;
    virtual IProject* GetProject() = 0;
};

// The design's collector of messages for the script command that runs.
class ICommandScriptService {
public:
    virtual ~ICommandScriptService() = default;
    // Clears the collected entries (the flag tells whether a new script command starts).
    virtual void Reset(bool startingCommand) = 0;
    virtual int GetEntryCount() = 0;
    // Whether a new entry is to be opened for a command.
    virtual bool ShouldOpenEntry(bool forCommand) = 0;
    virtual void OpenEntry(int code, bool flag, const TarvexCommandContext* context, const AString& text) = 0;
    // Hands the context whose messages the open entry collects.
    virtual void SetContext(const TarvexCommandContext* context) = 0;
    // The messages collected since the last reset.
    virtual std::vector<TarvexMessage> GetMessages() = 0;
};

class IDesign {
public:
    virtual ~IDesign() = default;
    virtual AString GetName() = 0;
    virtual IProject* GetProject() = 0;
    // Runs the command's DoIt; the design owns the command from now on. True
    // when it ran (the command is then on the undo stack unless it cannot be
    // undone).
    virtual bool ExecuteCommand(TarvexCommand* command) = 0;
    // The design's variables and their current values.
    virtual std::vector<Variable*> GetVariables() = 0;
    // The design's variables with their own values (what CopyVarValuesFrom
    // of GetVariables gives) as a set the design keeps, shared: no copy of
    // every value for a large design. False, `values` unchanged, when the
    // design keeps no such set.
    virtual bool GetOwnVariableValues(VariableValues& values) { return false; }
    // Fills a name space with the design's variables for its current
    // variation; the flag asks for the project's variables too.
    virtual void FillVariableNameSpace(VariableNameSpace& space, bool withProjectVariables) = 0;
    // Adds the design's further variables (those the variable check governs).
    virtual void AddFurtherVariables(VariableNameSpace& space) = 0;
    virtual std::vector<IDesignInstance*> GetDesignInstances() = 0;
    virtual int GetNumberOfInstances() = 0;
    // The design's service object of that number (52002), or null.
    virtual IServiceObject* GetService(int number) = 0;
    virtual ICommandScriptService* GetScriptService() = 0;
    // The design's editor (null before it has one).
    virtual IDesignEditor* GetDesignEditor() = 0;
    // The design is told that its editor's selection is cleared.
    virtual void OnDeselectAll() = 0;
    // Whether the design has a selection of its own (outside the editor).
    virtual bool HasSelection() = 0;
    // Adds the variables a command brings with it (a paste) inside the
    // command's undo step: undoing the command removes them again. A name
    // the design already has is left as it is. False when the design takes
    // no variables this way (then none is added).
    virtual bool AddVariablesWithCommand(const std::vector<std::pair<AString, Value>>& variables,
                                         TarvexCommand& command)
    {
        return false;
    }
    // The design's analysis record of that number (47001: its last mesh
    // analysis), a path and a value; false when the design has none.
    virtual bool GetAnalysisRecord(int number, AString& path, int& value) { return false; }
    // The design's datasets, or null when it keeps none.
    virtual IDatasetServer* GetDatasetServer() { return nullptr; }
};

// The electromagnetic design's questions of the modeller.
class IClipPlane3DDefinition;
class IGeometryManager;
class ScriptArgInfo;

class IEMDesign {
public:
    virtual ~IEMDesign() = default;
    // 1 when the design assigns the overlap of the two parts to one of them (its ID in `winner`).
    virtual int QueryOverlapOwner(int& winner, int partID1, int partID2) = 0;
    virtual int GetDesignSetting() = 0;
    // The material new objects get by default.
    virtual AString GetDefaultMaterial() = 0;
    virtual bool HasAssignmentGroups() = 0;
    // Assignment names, each with the ids of the objects assigned to it.
    virtual std::multimap<AString, int> GetAssignmentGroups() = 0;
    // Whether the design concerns itself with the command (its assignments refer to what it changed).
    virtual bool AcceptsCommand(TarvexCommand* command) = 0;
    // A clip plane of a view was added (16), changed (4) or is being
    // removed (8); `interim` while the user still drags it.
    virtual void OnClipPlaneChanged(const IClipPlane3DDefinition* plane, int code, bool interim) {}
    // Fills the design's own argument of a duplicate made interactively (it
    // travels with the duplicate's recorded arguments); left as it is by a
    // design that keeps nothing on its parts.
    virtual void FillDuplicateArguments(ScriptArgInfo& arguments) {}
    // Whether the design wants the object (a part's ID) shown faded: the
    // views then draw it nearly see-through unless it is selected or
    // highlighted (an object the design's own work leaves out, say).
    virtual bool ShowsObjectFaded(int objectID) { return false; }
    // A duplicate copied model parts: `sourceParts` are the copied parts and
    // `copyIDs` holds, per copy number, the IDs of their parts, faces, edges
    // and vertices to the copy's. `arguments` is the design's own argument
    // of the duplicate. Called inside the duplicate's undo step, so that the
    // design can copy the data it keeps on the source parts.
    virtual void OnPartsDuplicated(const std::vector<int>& sourceParts,
                                   const std::vector<std::map<int, int>>& copyIDs, const ScriptArgInfo& arguments,
                                   TarvexCommand& command)
    {
    }
    // The factor by which the box the analyses put around the model exceeds
    // the model's own box.
    virtual double GetBoxScalingFactor() { return 10.0; }
    // The option the design hands to its mesh analyses.
    virtual int GetMeshAnalysisOption() { return 0; }
    // The view context of the design's 3D views (what of a solution the
    // views show on the parts): whether the design offers one, the text of
    // the menu item that edits it, and that edit for a view of the
    // instance, which answers whether the context changed.
    virtual bool OffersViewContext() { return false; }
    virtual AString GetViewContextText() { return AString(); }
    virtual bool EditViewContext(IDesignInstance* instance) { return false; }
    // A new view context for a 3D view of the instance (null: none), and
    // the update of a view's context after the design changed: true when
    // the context could be updated in place (otherwise the view asks for a
    // new one).
    virtual std::unique_ptr<IObjectTransformationContext> CreateViewContext(IDesignInstance* instance)
    {
        return nullptr;
    }
    virtual bool UpdateViewContext(IObjectTransformationContext& context, IDesignInstance* instance) { return false; }
    // Whether the window of a view-context source may open alone; when not,
    // the instance's own model window is opened first.
    virtual bool OpensContextWindowsAlone() { return false; }
    // The design's own writer of layout (GDSII) files: whether the design
    // has one, and the model of the module's geometry manager written into
    // the file, with the design's own value (its GetDesignSetting); true
    // when the file was written. A design without a writer writes nothing.
    virtual bool HasLayoutExporter() { return false; }
    virtual bool ExportLayout(IGeometryManager* geometry, int designValue, const AString& file) { return false; }
    // The design's own data about copied parts (their IDs), written into the
    // copy's block; and read back from such a block for the parts a paste
    // made of them (copied ID to new ID), inside the paste's undo step.
    virtual void WriteDataForCopy(const std::vector<int>& partIDs, io::CBlock& block, TarvexCommand& command) {}
    virtual void PasteDataForCopy(const std::map<int, int>& partIDs, const io::CBlock& block, TarvexCommand& command)
    {
    }
};

#pragma once
// The host's projects and designs. A project holds its designs and its
// material library. A design holds its variables (values with units, "h =
// 3mm"), its design instances (one per variation; the first is made when
// the design opens), its command executor with undo and redo stacks and
// script recorder, its script service and its service objects, and the
// editor that its module's factory made for it; the design deletes the
// editor when it closes. Designs are saved as one block "Design": its name,
// its module, its variables and the editor's block of the design data
// ("EditorData"), which the editor writes and reads (IEditorDataIO).
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "desktop/CommandExecutor.h"
#include "desktop/DatasetManager.h"
#include "desktop/IDesign.h"
#include "desktop/IDesignEditor.h"
#include "desktop/IDesktop.h"
#include "desktop/SolutionContexts.h"
#include "desktop/VariableTable.h"
#include "halvane/Message.h"
#include "halvane/Variables.h"

class CDesktop;
class CProject;

// The host's own messages: catalog and numbers.
inline constexpr int kHostMessageCatalog = 100;
// A design was opened without some of what its file holds (the list in the text).
inline constexpr int kMsgDesignReadInPart = 1;
class CDesign;

// How the design stored in the file `path` is written and read: the files
// its model refers to in the folder "<name>.files" beside it, its caches
// (the interrogation cache among them) in "<name>.cache", so that each
// design keeps its own and finds them again when it is reopened.
CDataExchangeContext DesignFileContext(const AString& path);

class CMaterial : public IMaterial {
public:
    CMaterial(const AString& name, bool solveInside) : m_name(name), m_solveInside(solveInside) {}
    AString GetName() override { return m_name; }
    bool GetSolveInsideDefault() override { return m_solveInside; }
    std::vector<AString> GetReferencedVariables() override { return m_variables; }
    void GetReferencedDatasets(DatasetReferences& datasets) override;
    // What its properties use: design or project variables by name, datasets by server and ID.
    void SetReferences(std::vector<AString> variables, DatasetReferences datasets)
    {
        m_variables = std::move(variables);
        m_datasets = std::move(datasets);
    }

private:
    AString m_name;
    bool m_solveInside;
    std::vector<AString> m_variables;
    DatasetReferences m_datasets;
};

// The project's materials: the host's library of common ones to start with.
class CMaterialDatabase : public IMaterialDatabase {
public:
    CMaterialDatabase();
    IMaterial* FindMaterial(const AString& name) override;
    std::vector<AString> GetMaterialNames() override;
    void AddMaterial(const AString& name, bool solveInside);
    bool RemoveMaterial(const AString& name);
    // The user's side of the choice: given the starting material it answers
    // whether a material was chosen and which. Without one nothing is chosen.
    using Chooser = std::function<bool(const AString& start, AString& chosen)>;
    void SetChooser(Chooser chooser) { m_chooser = std::move(chooser); }
    bool ChooseMaterial(IDesign* design, int mode, const AString& start, AString& chosen) override;
    // A block "Material" per known name: "Name", "SolveInside", a text
    // "Variable" per variable it uses and a block "Dataset" ("Server": the
    // server's block name, "Name") per dataset it refers to.
    void ExportDefinitions(const std::vector<AString>& names, io::CBlock& block) override;
    bool ImportDefinitions(const io::CBlock& block, IDesign* design, TarvexCommand* command, AString& why) override;
    CMaterial* FindHostMaterial(const AString& name);

private:
    std::vector<std::unique_ptr<CMaterial>> m_materials;
    Chooser m_chooser;
};

class CServiceObject : public IServiceObject {
public:
    CServiceObject(AString text, int number) : m_text(std::move(text)), m_number(number) {}
    AString GetText() override { return m_text; }
    int GetNumber() override { return m_number; }

private:
    AString m_text;
    int m_number;
};

class CCommandScriptService : public ICommandScriptService {
public:
    explicit CCommandScriptService(IMessageManager* messages) : m_messages(messages) {}
    void Reset(bool startingCommand) override;
    int GetEntryCount() override { return m_entries; }
    bool ShouldOpenEntry(bool forCommand) override { return forCommand && !m_open; }
    void OpenEntry(int code, bool flag, const TarvexCommandContext* context, const AString& text) override;
    void SetContext(const TarvexCommandContext* context) override { m_context = context; }
    // The messages posted since the entry was opened.
    std::vector<TarvexMessage> GetMessages() override;

    // Scripts start a command (the service counts from here).
    void BeginScriptCommand();

private:
    IMessageManager* m_messages;
    int m_entries = 0;
    bool m_open = false;
    size_t m_firstMessage = 0;
    const TarvexCommandContext* m_context = nullptr;
};

class CDesignInstance : public IDesignInstance {
public:
    CDesignInstance(CDesign& design, const VariableValues& values) : m_design(design), m_values(values) {}
    IDesign* GetDesign() override;
    void GetVariableValues(VariableValues& values) override { values = m_values; }
    void SetVariableValues(const VariableValues& values) { m_values = values; }

private:
    CDesign& m_design;
    VariableValues m_values;
};

class CDesignEditorInstance : public IDesignEditorInstance {
public:
    CDesignEditorInstance(CDesignInstance& instance, IProject* project) : m_instance(instance), m_project(project) {}
    IDesignInstance* GetDesignInstance() override { return &m_instance; }
    IProject* GetProject() override { return m_project; }

private:
    CDesignInstance& m_instance;
    IProject* m_project;
};

class CDesign : public IDesign, public IEMDesign {
public:
    CDesign(CProject& project, const AString& name, const AString& moduleName);
    // Deletes the editor (which frees everything of the design in the module), then the rest.
    ~CDesign() override;
    CDesign(const CDesign&) = delete;
    CDesign& operator=(const CDesign&) = delete;

    // ---- IDesign ----
    AString GetName() override { return m_name; }
    IProject* GetProject() override;
    bool ExecuteCommand(TarvexCommand* command) override;
    std::vector<Variable*> GetVariables() override;
    // The first design instance's set: every instance is given the
    // design's current values whenever a variable changes.
    bool GetOwnVariableValues(VariableValues& values) override;
    void FillVariableNameSpace(VariableNameSpace& space, bool withProjectVariables) override;
    void AddFurtherVariables(VariableNameSpace& space) override {}
    std::vector<IDesignInstance*> GetDesignInstances() override;
    int GetNumberOfInstances() override { return int(m_instances.size()); }
    IServiceObject* GetService(int number) override;
    ICommandScriptService* GetScriptService() override { return &m_scriptService; }
    IDesignEditor* GetDesignEditor() override { return m_editor; }
    void OnDeselectAll() override { ++m_deselections; }
    bool HasSelection() override { return false; }
    bool AddVariablesWithCommand(const std::vector<std::pair<AString, Value>>& variables,
                                 TarvexCommand& command) override;
    bool GetAnalysisRecord(int number, AString& path, int& value) override;
    IDatasetServer* GetDatasetServer() override { return &m_datasets; }
    CDatasetManager& GetDatasets() { return m_datasets; }

    // ---- IEMDesign ----
    int QueryOverlapOwner(int& winner, int partID1, int partID2) override { return 0; }
    int GetDesignSetting() override { return 0; }
    AString GetDefaultMaterial() override { return m_defaultMaterial; }
    bool HasAssignmentGroups() override { return !m_assignments.empty(); }
    std::multimap<AString, int> GetAssignmentGroups() override { return m_assignments; }
    bool AcceptsCommand(TarvexCommand* command) override { return false; }
    void OnClipPlaneChanged(const IClipPlane3DDefinition* plane, int code, bool interim) override
    {
        m_clipPlaneChanges.push_back({plane, code, interim});
    }
    // Each duplication the module reported: the copied parts and, per copy,
    // the IDs of their entities to the copy's.
    struct Duplication {
        std::vector<int> sourceParts;
        std::vector<std::map<int, int>> copyIDs;
        TarvexCommand* command;
    };
    void OnPartsDuplicated(const std::vector<int>& sourceParts, const std::vector<std::map<int, int>>& copyIDs,
                           const ScriptArgInfo&, TarvexCommand& command) override
    {
        m_duplications.push_back({sourceParts, copyIDs, &command});
    }
    const std::vector<Duplication>& GetDuplications() const { return m_duplications; }
    struct ClipPlaneChange {
        const IClipPlane3DDefinition* plane;
        int code;
        bool interim;
    };
    bool ShowsObjectFaded(int objectID) override { return m_fadedObjects.count(objectID) != 0; }
    void SetObjectFaded(int objectID, bool faded)
    {
        if (faded)
            m_fadedObjects.insert(objectID);
        else
            m_fadedObjects.erase(objectID);
    }
    double GetBoxScalingFactor() override { return m_boxScalingFactor; }
    int GetMeshAnalysisOption() override { return m_meshAnalysisOption; }
    // A view context is offered while its item has a text; each edit is
    // counted and answers `changes`.
    bool OffersViewContext() override { return !m_viewContextText.empty(); }
    AString GetViewContextText() override { return m_viewContextText; }
    // A copy carries the assignments of its parts (a block "Assignment"
    // with "Group" and "Object" each); a paste assigns the new parts alike.
    void WriteDataForCopy(const std::vector<int>& partIDs, io::CBlock& block, TarvexCommand& command) override;
    void PasteDataForCopy(const std::map<int, int>& partIDs, const io::CBlock& block, TarvexCommand& command) override;
    bool EditViewContext(IDesignInstance*) override
    {
        ++m_viewContextEdits;
        return m_viewContextChanges;
    }
    void SetViewContext(const AString& text, bool changes)
    {
        m_viewContextText = text;
        m_viewContextChanges = changes;
    }
    int GetViewContextEdits() const { return m_viewContextEdits; }
    // The design's field solutions by name (SolutionContexts.h). While the
    // design offers a view context, each new view shows the current
    // solution (the last one set), and an update takes the solution's
    // legend again; a view of a solution the design no longer has gets a
    // new context.
    void SetSolution(const DesignSolution& solution);
    bool RemoveSolution(const AString& name);
    const DesignSolution* FindSolution(const AString& name) const;
    const std::vector<DesignSolution>& GetSolutions() const { return m_solutions; }
    std::unique_ptr<IObjectTransformationContext> CreateViewContext(IDesignInstance* instance) override;
    bool UpdateViewContext(IObjectTransformationContext& context, IDesignInstance* instance) override;
    bool OpensContextWindowsAlone() override { return m_contextWindowsAlone; }
    void SetContextWindowsAlone(bool alone) { m_contextWindowsAlone = alone; }
    int GetViewContextsMade() const { return m_viewContextsMade; }
    int GetViewContextUpdates() const { return m_viewContextUpdates; }
    // The host writes no layout files itself; a writer given to the design
    // (a layout program's) is offered to the module, null takes it away.
    using LayoutWriter = std::function<bool(IGeometryManager* geometry, int designValue, const AString& file)>;
    void SetLayoutWriter(LayoutWriter writer) { m_layoutWriter = std::move(writer); }
    bool HasLayoutExporter() override { return bool(m_layoutWriter); }
    bool ExportLayout(IGeometryManager* geometry, int designValue, const AString& file) override
    {
        return m_layoutWriter && m_layoutWriter(geometry, designValue, file);
    }
    void SetBoxScalingFactor(double factor) { m_boxScalingFactor = factor; }
    void SetMeshAnalysisOption(int option) { m_meshAnalysisOption = option; }
    // Records what an analysis of the design left (47001: the error file of
    // its last mesh analysis and a value, 0 for nothing to show).
    void SetAnalysisRecord(int number, const AString& path, int value) { m_analysisRecords[number] = {path, value}; }
    // The clip-plane changes the module reported, in order.
    const std::vector<ClipPlaneChange>& GetClipPlaneChanges() const { return m_clipPlaneChanges; }

    // ---- the host's own operations ----
    const AString& GetModuleName() const { return m_moduleName; }
    CDesktop& GetDesktop() const;
    // Makes the editor through the module's factory and opens the first
    // design instance; false (no editor) when the module gives none.
    bool CreateEditor(AString& error);
    IEditorDataIO* GetEditorData();
    // Adds or changes a variable ("h", Value(L"3mm")); false for a name
    // that is not allowed. Once the design has its editor the change is an
    // undoable command that the editor learns of (the property record under
    // key 16), so that the model follows it.
    bool SetVariable(const AString& name, const Value& value);
    // Sets the variable's value without a command; the design instances take it.
    bool StoreVariable(const AString& name, const Value& value);
    // Removes the variable without a command; false when the design has none of that name.
    bool RemoveVariable(const AString& name);
    // Deletes the variable; once the design has its editor, as an undoable
    // command recorded as oDesign.DeleteVariable(["NAME:Variable", "Name:=",
    // "h"]). False, with the reason and nothing changed, when the design has
    // no such variable or another variable or the model uses it.
    bool DeleteVariable(const AString& name, AString& error);
    // Runs the recorded deletion again from its argument block.
    bool DeleteVariable(const io::CBlock& block, AString& error);
    // What uses the variable ("the variable w", "the model"); empty: nothing.
    AString FindVariableUser(const AString& name);
    // The value a script gives a variable ("3mm", "2*h"), read among the
    // design's variables: false, with the reason, for a text that does not
    // parse, names a variable the design lacks or would make the variable's
    // definition circular.
    bool MakeVariableValue(const AString& name, const AString& text, Value& value, AString& error);
    // The variable's value evaluated among the design's variables, in SI units.
    bool EvaluateVariable(const AString& name, double& siValue, AString& error);
    // Runs the recorded edit of a variable again: the argument of its script
    // line, a block "AllTabs" with "Name" and "Value" (a text, a number or a
    // value). False, with the reason, when the block is not that or the edit
    // is refused.
    bool ChangeProperty(const io::CBlock& block, AString& error);
    Variable* FindVariable(const AString& name) const;
    // The values of the design's variables now.
    VariableValues GetCurrentValues() const;
    void SetDefaultMaterial(const AString& name) { m_defaultMaterial = name; }
    void AddAssignment(const AString& group, int objectID) { m_assignments.emplace(group, objectID); }
    bool RemoveAssignment(const AString& group, int objectID);
    void SetService(int number, const AString& text, int value);

    CCommandExecutor& GetExecutor() { return m_executor; }
    // The file the design was last written to or read from (by its
    // project, whoever asked: a window or a script), with the number of
    // script lines it had then; false when it was never.
    void NoteStored(const AString& path) { m_stored = Stored{path, m_executor.GetScriptLines().size()}; }
    bool GetStored(AString& path, size_t& scriptLines) const
    {
        if (!m_stored)
            return false;
        path = m_stored->path;
        scriptLines = m_stored->scriptLines;
        return true;
    }
    // Commands run, are undone and redone with the design's variables in
    // the variable name space, so that their expressions find them.
    bool Undo();
    bool Redo();
    CDesignInstance* GetMainInstance() const { return m_instances.empty() ? nullptr : m_instances.front().get(); }
    CDesignEditorInstance* GetMainEditorInstance() const
    {
        return m_editorInstances.empty() ? nullptr : m_editorInstances.front().get();
    }
    CCommandScriptService& GetCommandScriptService() { return m_scriptService; }
    int GetDeselectionCount() const { return m_deselections; }

    // The design as a block "Design"; false with the reason when the editor's
    // data were not written. With a folder only, the files the model refers
    // to go there and no cache is written.
    bool WriteDesign(io::CBlock& block, const AString& filesFolder, AString& error);
    bool WriteDesign(io::CBlock& block, CDataExchangeContext context, AString& error);
    // The same with an empty block "Variables": the variables' items are
    // then had one at a time from SendVariableItems, in the same order.
    bool WriteDesignWithoutVariables(io::CBlock& block, CDataExchangeContext context, AString& error);
    // Hands `send` the item of each variable as WriteDesign writes it, one
    // at a time; stops at the first false (and answers false).
    bool SendVariableItems(const std::function<bool(const io::CBlock_item&)>& send) const;
    // Reads the variables and the editor's data of a block "Design".
    io::ReadError ReadDesign(const io::CBlock& block, CDataExchangeContext context, AString& error);
    // Stores the variable an item of "Variables" gives, as ReadDesign does
    // for each.
    io::ReadError ReadVariableItem(const io::CBlock_item& item);
    // An open stores the variables of its file as they are read, without
    // looking each up: AddReadVariableItem appends the variable of an item
    // (refusing what ReadVariableItem refuses), EndReadVariables then puts
    // them in the table of names at once, a name read again giving its
    // first variable the later value, as StoreVariable does.
    io::ReadError AddReadVariableItem(const io::CBlock_item& item);
    void EndReadVariables();
    // The name and module a design's file gives (the design of an open is
    // made before its file is read).
    void TakeNameAsRead(const AString& name, const AString& moduleName)
    {
        m_name = name;
        m_moduleName = moduleName;
    }

private:
    // Runs with the design's variables in the name space.
    bool InVariableScope(const std::function<bool()>& run);
    bool WriteDesignBlock(io::CBlock& block, CDataExchangeContext context, bool withVariables, AString& error);

    CProject& m_project;
    AString m_name;
    AString m_moduleName;
    std::vector<std::unique_ptr<Variable>> m_variables;
    CVariableTable m_variablesByName;
    // The variables as a name space finds them: no list of every variable
    // for each command's scope.
    struct CVariablesSource : VariableNameSpace::ISource {
        explicit CVariablesSource(const CDesign& design) : m_design(design) {}
        Variable* FindVariable(const AString& name) const override { return m_design.FindVariable(name); }
        void AppendVariables(std::vector<Variable*>& out) const override
        {
            for (const auto& v : m_design.m_variables)
                out.push_back(v.get());
        }
        const CDesign& m_design;
    };
    CVariablesSource m_variablesSource{*this};
    std::vector<std::unique_ptr<CDesignInstance>> m_instances;
    std::vector<std::unique_ptr<CDesignEditorInstance>> m_editorInstances;
    CCommandScriptService m_scriptService;
    CCommandExecutor m_executor;
    struct Stored {
        AString path;
        size_t scriptLines = 0;
    };
    std::optional<Stored> m_stored;
    std::map<int, std::unique_ptr<CServiceObject>> m_services;
    std::multimap<AString, int> m_assignments;
    CDatasetManager m_datasets{L"DesignDatasets"};
    AString m_defaultMaterial;
    std::vector<ClipPlaneChange> m_clipPlaneChanges;
    std::vector<Duplication> m_duplications;
    std::map<int, std::pair<AString, int>> m_analysisRecords;
    double m_boxScalingFactor = 10.0;
    LayoutWriter m_layoutWriter;
    std::set<int> m_fadedObjects;
    int m_meshAnalysisOption = 0;
    AString m_viewContextText;
    bool m_viewContextChanges = false;
    int m_viewContextEdits = 0;
    std::vector<DesignSolution> m_solutions;
    bool m_contextWindowsAlone = false;
    int m_viewContextsMade = 0;
    int m_viewContextUpdates = 0;
    IDesignEditor* m_editor = nullptr;
    int m_deselections = 0;
};

class CProject : public IProject {
public:
    CProject(CDesktop& desktop, const AString& name) : m_desktop(desktop), m_name(name) {}
    ~CProject() override;
    CProject(const CProject&) = delete;
    CProject& operator=(const CProject&) = delete;

    AString GetName() override { return m_name; }
    IMaterialDatabase* GetMaterialDatabase() override { return &m_materials; }
    std::vector<IDesign*> GetDesigns() override;
    IDatasetServer* GetDatasetServer() override { return &m_datasets; }
    CDatasetManager& GetDatasets() { return m_datasets; }

    CDesktop& GetDesktop() const { return m_desktop; }
    CMaterialDatabase& GetMaterials() { return m_materials; }
    // A new design edited by the module's editor; null (with the reason) when no editor could be made.
    CDesign* InsertDesign(const AString& name, const AString& moduleName, AString& error);
    // Saves the design as a file; false with the reason.
    bool SaveDesign(CDesign& design, const AString& path, AString& error);
    // Opens a design saved as a file; null (with the reason) when it cannot
    // be read: a file that is not a regular one or larger than the limit
    // (SOLIDRA_DESIGN_FILE_LIMIT_MB), does not parse (with its line), holds
    // no design data, or as read could not be saved again. A design that
    // opens without all the file holds posts a warning listing what did not
    // read (each with its line), which `dropped` gets too, and its status
    // is then not kNoError; `status` gets the read status of the design.
    CDesign* OpenDesign(const AString& path, AString& error, io::ReadError* status = nullptr,
                        std::vector<AString>* dropped = nullptr);
    // Closes the design: its editor and everything of it go.
    bool CloseDesign(CDesign* design);
    CDesign* FindDesign(const AString& name) const;

private:
    // Whether the design read from `stored` saves again, and what of
    // `stored` it holds otherwise (in `losses`).
    bool CheckReadDesign(CDesign& design, const io::CBlock& stored, const AString& path,
                         std::vector<AString>& losses, AString& error);

    CDesktop& m_desktop;
    AString m_name;
    CMaterialDatabase m_materials;
    CDatasetManager m_datasets{L"ProjectDatasets"};
    std::vector<std::unique_ptr<CDesign>> m_designs;
};

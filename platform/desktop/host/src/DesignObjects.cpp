/*
 * Implements projects and their designs, with the materials, variables, datasets and solutions
 * they work with, and opens and saves designs as block files. Once a design has its editor, an
 * edit of a variable runs as a command through the design's executor, with the design's variables
 * in scope, and leaves a delta state that undoes and redoes it by direct calls to the design.
 * Until then, values are stored directly. Opening fills a design while its file is read, writes it
 * again to scratch and compares the two, so that a difference is told to the user.
 */
#include "desktop/DesignObjects.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <unistd.h>

#include "desktop/DesignReadCheck.h"
#include "desktop/Desktop.h"
#include "desktop/MaterialLibrary.h"
#include "halvane/Block.h"
#include "halvane/DataExchange.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/TokenStream.h"
#include "lumenta/Editor.h"
#include "lumenta/EditorFactory.h"
#include "ventari/Command.h"
#include "ventari/PropertyCommandInfo.h"
#include "halvane/DeltaState.h"

// ---- materials ----

CMaterialDatabase::CMaterialDatabase()
{
    // Only the name and the solve-inside default are taken from the library entry; its
    // permittivity, loss tangent and conductivity are not copied into the database.
    for (const HostMaterial& material : GetHostMaterialLibrary())
        AddMaterial(material.name, material.solveInside);
}

IMaterial* CMaterialDatabase::FindMaterial(const AString& name)
{
    for (const auto& m : m_materials)
        if (m->GetName() == name)
            return m.get();
    return nullptr;
}

std::vector<AString> CMaterialDatabase::GetMaterialNames()
{
    std::vector<AString> names;
    for (const auto& m : m_materials)
        names.push_back(m->GetName());
    return names;
}

void CMaterialDatabase::AddMaterial(const AString& name, bool solveInside)
{
    // A name already held is left as it is, its solve-inside default included, so of two additions
    // the first wins.
    if (!FindMaterial(name))
        m_materials.push_back(std::make_unique<CMaterial>(name, solveInside));
}

bool CMaterialDatabase::ChooseMaterial(IDesign*, int, const AString& start, AString& chosen)
{
    // Without a chooser callback this answers false and leaves `chosen` untouched.
    return m_chooser && m_chooser(start, chosen);
}

void CMaterial::GetReferencedDatasets(DatasetReferences& datasets)
{
    // Merges into the caller's map, so references gathered from several materials can add up in
    // one set per server.
    for (const auto& [server, ids] : m_datasets)
        datasets[server].insert(ids.begin(), ids.end());
}

CMaterial* CMaterialDatabase::FindHostMaterial(const AString& name)
{
    // The downcast holds because the code here fills m_materials with CMaterial objects only; a
    // null result stays null through the cast.
    return static_cast<CMaterial*>(FindMaterial(name));
}

void CMaterialDatabase::ExportDefinitions(const std::vector<AString>& names, io::CBlock& block)
{
    for (const AString& name : names) {
        // An unknown name is skipped without notice, so the block can hold fewer definitions than
        // there are names.
        CMaterial* material = FindHostMaterial(name);
        if (!material)
            continue;
        io::CBlock& definition = block.AddBlock(L"Material");
        definition.Add(L"Name", material->GetName());
        definition.Add(L"SolveInside", material->GetSolveInsideDefault());
        for (const AString& variable : material->GetReferencedVariables())
            definition.Add(L"Variable", variable);
        DatasetReferences datasets;
        material->GetReferencedDatasets(datasets);
        for (const auto& [server, ids] : datasets) {
            // A dataset id means something only within its server, so the block names the dataset
            // by the server's block name and its own name. An id the manager no longer has, or a
            // server of another kind, leaves no reference.
            auto* manager = dynamic_cast<CDatasetManager*>(server);
            for (int id : ids)
                if (const CDatasetManager::Dataset* dataset = manager ? manager->FindDataset(id) : nullptr) {
                    io::CBlock& reference = definition.AddBlock(L"Dataset");
                    reference.Add(L"Server", server->GetBlockName());
                    reference.Add(L"Name", dataset->name);
                }
        }
    }
}

bool CMaterialDatabase::ImportDefinitions(const io::CBlock& block, IDesign* design, TarvexCommand* command,
                                          AString& why)
{
    // The places where a dataset reference can be resolved: the target design first, then its
    // project. Without a design the list is empty and the materials arrive without dataset
    // references.
    std::vector<IDatasetServer*> servers;
    if (design) {
        servers.push_back(design->GetDatasetServer());
        if (design->GetProject())
            servers.push_back(design->GetProject()->GetDatasetServer());
    }
    struct Read {
        AString name;
        bool solveInside = false;
        std::vector<AString> variables;
        DatasetReferences datasets;
    };
    std::vector<Read> read;
    for (const io::CBlock_item& item : block) {
        const io::CBlock* in = item.GetIfBlock();
        Read material;
        // The exchange calls work on a copy because `in` points into the caller's const block. An
        // item that is no block gets an empty one and fails the test below through `in`.
        io::CBlock copy = in ? *in : io::CBlock();
        const bool named = in && item.Name() == L"Material" &&
                           io::DoDataExchange(copy, true, L"Name", material.name) == io::kNoError &&
                           io::DoDataExchange(copy, true, L"SolveInside", material.solveInside) == io::kNoError &&
                           !material.name.empty();
        if (!named) {
            why = L"a copied material definition does not read";
            return false;
        }
        for (const io::CBlock_item& part : *in) {
            if (part.Name() == L"Variable" && part.GetIfString())
                material.variables.push_back(*part.GetIfString());
            if (part.Name() != L"Dataset" || !part.GetIfBlock())
                continue;
            AString serverName, datasetName;
            io::CBlock reference = *part.GetIfBlock();
            io::DoDataExchange(reference, true, L"Server", serverName);
            io::DoDataExchange(reference, true, L"Name", datasetName);
            // The names are turned back into an id of the target's own manager. A reference that
            // matches no server or dataset here is left out, and the material is still read.
            for (IDatasetServer* server : servers)
                if (auto* manager = dynamic_cast<CDatasetManager*>(server);
                    manager && manager->GetBlockName() == serverName)
                    if (const CDatasetManager::Dataset* dataset = manager->FindDataset(datasetName))
                        material.datasets[server].insert(dataset->id);
        }
        read.push_back(std::move(material));
    }
    // Reached only when every definition has read, so a failed import adds no material.
    std::vector<AString> added;
    for (Read& material : read)
        if (!FindMaterial(material.name)) {
            AddMaterial(material.name, material.solveInside);
            // The lookup cannot fail, as the line above has just added this name. Variables and
            // datasets are moved out of `read`, but not the name, which the next line still needs.
            FindHostMaterial(material.name)->SetReferences(std::move(material.variables), std::move(material.datasets));
            added.push_back(material.name);
        }
    if (command && !added.empty()) {
        // Redo puts back the material as the paste made it.
        std::vector<CMaterial> kept;
        // Full copies, references included, are taken now because undo destroys the database's own
        // objects.
        for (const AString& name : added)
            kept.push_back(*FindHostMaterial(name));
        command->AddDeltaState(std::make_unique<CHostDeltaState>(
            [this, added] {
                for (const AString& name : added)
                    RemoveMaterial(name);
            },
            [this, kept]() mutable {
                // Each redo copies from `kept` rather than moving out of it, so undo and redo can
                // alternate as often as wanted. A name that has come back in the meantime is not
                // added twice.
                for (CMaterial& material : kept)
                    if (!FindMaterial(material.GetName()))
                        m_materials.push_back(std::make_unique<CMaterial>(material));
            }));
    }
    return true;
}

bool CMaterialDatabase::RemoveMaterial(const AString& name)
{
    auto it = std::find_if(m_materials.begin(), m_materials.end(), [&](const auto& m) { return m->GetName() == name; });
    if (it == m_materials.end())
        return false;
    m_materials.erase(it);
    return true;
}

// ---- script service ----

void CCommandScriptService::Reset(bool)
{
    m_entries = 0;
    m_open = false;
    m_context = nullptr;
    // Remembers how long the message queue is now, so that GetMessages can leave out what was
    // there before the command.
    m_firstMessage = m_messages ? m_messages->GetMessageCount() : 0;
}

void CCommandScriptService::BeginScriptCommand()
{
    Reset(true);
    // The command itself counts as the first entry, while m_open stays false until OpenEntry is
    // called.
    m_entries = 1;
}

void CCommandScriptService::OpenEntry(int, bool, const TarvexCommandContext* context, const AString&)
{
    ++m_entries;
    m_open = true;
    m_context = context;
}

std::vector<TarvexMessage> CCommandScriptService::GetMessages()
{
    std::vector<TarvexMessage> out;
    if (!m_messages)
        return out;
    const std::vector<TarvexMessage> all = m_messages->SaveQueue();
    // The queue is put back at once, so reading it here does not take the messages from its other
    // readers.
    m_messages->RestoreQueue(all);
    // The queue may have become shorter since Reset. With 5 messages noted then and 2 now, the
    // loop starts at 2 and returns nothing, instead of reading past the end.
    for (size_t i = std::min(m_firstMessage, all.size()); i < all.size(); ++i)
        out.push_back(all[i]);
    return out;
}

// ---- design instances ----

IDesign* CDesignInstance::GetDesign()
{
    return &m_design;
}

// ---- designs ----

namespace {
// The host's own command that adds a design instance to the editor when a
// design opens (not undoable, not recorded).
class CAddDesignInstanceCommand : public NonUndoableCommand {
public:
    using NonUndoableCommand::NonUndoableCommand;
    // Nothing to do: CreateEditor only passes this command to AddDesignInstance and does not
    // execute it.
    bool DoIt() override { return true; }
    AString GetScriptCommand() const override { return L"InsertDesign"; }
};
} // namespace

// The executor gets a callback instead of a pointer because m_editor is null until CreateEditor
// has run and becomes null again during destruction.
CDesign::CDesign(CProject& project, const AString& name, const AString& moduleName)
    : m_project(project), m_name(name), m_moduleName(moduleName),
      m_scriptService(project.GetDesktop().GetMessageManager()), m_executor([this] { return m_editor; })
{
}

CDesign::~CDesign()
{
    // The commands refer to the editor's model: they go first, then the
    // editor (and the module's whole design), then the instances.
    m_executor.Clear();
    if (m_editor) {
        if (IEditor* editor = m_editor->GetEditorInterface())
            editor->CloseAllWindows();
        // The member is cleared before the delete, so code that comes back to the design while the
        // editor goes down finds no editor rather than one half destroyed.
        IDesignEditor* editor = m_editor;
        m_editor = nullptr;
        delete editor;
    }
    // Each editor instance was made with a reference to a design instance, so the editor instances
    // go first.
    m_editorInstances.clear();
    m_instances.clear();
}

IProject* CDesign::GetProject()
{
    return &m_project;
}

CDesktop& CDesign::GetDesktop() const
{
    return m_project.GetDesktop();
}

bool CDesign::ExecuteCommand(TarvexCommand* command)
{
    // The executor takes ownership of the command, also when it refuses or fails, so the caller
    // must not use the pointer afterwards.
    return InVariableScope([&] { return m_executor.Execute(command); });
}

bool CDesign::InVariableScope(const std::function<bool()>& run)
{
    // The name space is a local and lasts as long as `run`, so expressions handled inside it find
    // the design's variables. Undo and redo go through here as well, since they can restore
    // expressions.
    VariableNameSpace space(true, true, 0);
    FillVariableNameSpace(space, false);
    if (GetDesktop().IsVariableCheckOn())
        AddFurtherVariables(space);
    return run();
}

bool CDesign::Undo()
{
    return InVariableScope([&] { return m_executor.Undo(); });
}

bool CDesign::Redo()
{
    return InVariableScope([&] { return m_executor.Redo(); });
}

std::vector<Variable*> CDesign::GetVariables()
{
    std::vector<Variable*> out;
    for (const auto& v : m_variables)
        out.push_back(v.get());
    return out;
}

bool CDesign::GetOwnVariableValues(VariableValues& values)
{
    // Before CreateEditor there is no instance, and `values` is left as the caller passed it.
    if (m_instances.empty())
        return false;
    m_instances.front()->GetVariableValues(values);
    return true;
}

void CDesign::FillVariableNameSpace(VariableNameSpace& space, bool)
{
    // One standing source serves for the whole design, so entering a scope does not add the
    // variables one by one.
    space.AddSource(&m_variablesSource);
}

std::vector<IDesignInstance*> CDesign::GetDesignInstances()
{
    std::vector<IDesignInstance*> out;
    for (const auto& i : m_instances)
        out.push_back(i.get());
    return out;
}

IServiceObject* CDesign::GetService(int number)
{
    auto it = m_services.find(number);
    return it == m_services.end() ? nullptr : it->second.get();
}

void CDesign::SetService(int number, const AString& text, int value)
{
    // The object held under that number before is destroyed, so a pointer from an earlier
    // GetService call must not be used after this.
    m_services[number] = std::make_unique<CServiceObject>(text, value);
}

Variable* CDesign::FindVariable(const AString& name) const
{
    return m_variablesByName.Find(name);
}

VariableValues CDesign::GetCurrentValues() const
{
    // This call needs a list without repeated names. StoreVariable keeps it so, and after a bulk
    // read EndReadVariables restores it; do not call this between the two steps of such a read.
    return VariableValues::OfDistinctVariables(m_variables);
}

namespace {
// A design variable's value as it was and as it is after an edit.
class CVariableDeltaState : public TarvexDeltaState {
public:
    // `existed`: false when the edit made the variable (undo removes it again).
    CVariableDeltaState(CDesign& design, const AString& name, bool existed, const Value& before, const Value& after)
        : TarvexDeltaState(true), m_design(design), m_name(name), m_existed(existed), m_before(before), m_after(after)
    {
    }
    void UndoIt() override
    {
        TarvexDeltaState::UndoIt();
        // For a variable the edit made there was no earlier value: m_before is a default Value and
        // is not used.
        if (m_existed)
            m_design.StoreVariable(m_name, m_before);
        else
            m_design.RemoveVariable(m_name);
    }
    void RedoIt() override
    {
        TarvexDeltaState::RedoIt();
        // StoreVariable makes the variable again if undo removed it and otherwise sets its value,
        // so one call covers both cases.
        m_design.StoreVariable(m_name, m_after);
    }

private:
    CDesign& m_design;
    AString m_name;
    bool m_existed;
    Value m_before;
    Value m_after;
};

// The edit of a design variable: an undoable command that tells the editor
// which variable changed (the property record under key 16).
class CChangeVariableCommand : public CDesignCommand {
public:
    // SetVariable makes this command only for a design that has an editor; the null branch below
    // covers other callers.
    CChangeVariableCommand(CDesign& design, const AString& name, const Value& value)
        : CDesignCommand(design.GetProject(), design.GetMainEditorInstance(),
                        design.GetDesignEditor() ? design.GetDesignEditor()->GetEditorInterface() : nullptr),
          m_design(design), m_name(name), m_value(value)
    {
    }
    bool DoIt() override
    {
        Variable* existing = m_design.FindVariable(m_name);
        // Copied before StoreVariable runs, because that call overwrites the value inside the same
        // Variable object.
        const Value before = existing ? existing->GetValue() : Value();
        if (!m_design.StoreVariable(m_name, m_value))
            return false;
        AddDeltaState(std::make_unique<CVariableDeltaState>(m_design, m_name, existing != nullptr, before, m_value));
        auto info = std::make_unique<PropertyCommandInfo>();
        // A new variable is reported in the same way as a changed one. The executor's Update later
        // hands the command with this record to the editor.
        info->AddProperty(m_name, PropertyCommandInfo::kVariableValueEdited);
        AddInfo(kDesignPropertyInfoKey, std::move(info));
        return true;
    }
    AString GetScriptCommand() const override { return L"ChangeProperty"; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override
    {
        // The same shape ChangeProperty(block) demands, a block AllTabs with exactly Name and
        // Value, so the two must be changed together.
        io::CBlock block(L"AllTabs");
        block.Add(L"Name", m_name);
        block.Add(L"Value", m_value);
        arguments.emplace_back(std::move(block));
    }

private:
    CDesign& m_design;
    AString m_name;
    Value m_value;
};
} // namespace

namespace {
// A design variable gone with a deletion (undo stores it again).
class CDeletedVariableDeltaState : public TarvexDeltaState {
public:
    CDeletedVariableDeltaState(CDesign& design, const AString& name, const Value& value)
        : TarvexDeltaState(true), m_design(design), m_name(name), m_value(value)
    {
    }
    void UndoIt() override
    {
        TarvexDeltaState::UndoIt();
        // Goes straight to the design and not through SetVariable, which would start a new command
        // in the middle of an undo.
        m_design.StoreVariable(m_name, m_value);
    }
    void RedoIt() override
    {
        TarvexDeltaState::RedoIt();
        m_design.RemoveVariable(m_name);
    }

private:
    CDesign& m_design;
    AString m_name;
    Value m_value;
};

// The deletion of a design variable nothing uses: an undoable command.
class CDeleteVariableCommand : public CDesignCommand {
public:
    CDeleteVariableCommand(CDesign& design, const AString& name)
        : CDesignCommand(design.GetProject(), design.GetMainEditorInstance(),
                        design.GetDesignEditor() ? design.GetDesignEditor()->GetEditorInterface() : nullptr),
          m_design(design), m_name(name)
    {
    }
    bool DoIt() override
    {
        Variable* existing = m_design.FindVariable(m_name);
        if (!existing)
            return false;
        // Taken as a copy because RemoveVariable destroys the variable that `existing` points to,
        // and undo needs the value.
        const Value value = existing->GetValue();
        if (!m_design.RemoveVariable(m_name))
            return false;
        AddDeltaState(std::make_unique<CDeletedVariableDeltaState>(m_design, m_name, value));
        // The editor takes the design's values again (its copies named the variable gone).
        auto info = std::make_unique<PropertyCommandInfo>();
        info->AddProperty(m_name, PropertyCommandInfo::kVariableValueEdited);
        AddInfo(kDesignPropertyInfoKey, std::move(info));
        return true;
    }
    AString GetScriptCommand() const override { return L"DeleteVariable"; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override
    {
        // Must match what DeleteVariable(block) accepts: a block Variable with the one entry Name.
        io::CBlock block(L"Variable");
        block.Add(L"Name", m_name);
        arguments.emplace_back(std::move(block));
    }

private:
    CDesign& m_design;
    AString m_name;
};
} // namespace

// Answers who uses the variable, in words fit for a message, or an empty text when no user is
// found or the name is unknown. The search stops at the first user.
AString CDesign::FindVariableUser(const AString& name)
{
    Variable* variable = FindVariable(name);
    if (!variable)
        return AString();
    for (const auto& other : m_variables) {
        if (other.get() == variable)
            continue;
        // This looks at the names written in each value. If b is "2*a" and c is "b+1", then asking
        // about a finds b and does not go on to c.
        const std::vector<AString> names = other->GetValue().GetReferencedVariables();
        if (std::find(names.begin(), names.end(), name) != names.end())
            return L"the variable " + other->GetName();
    }
    // The model's expressions name their variables through the design's name space.
    bool used = false;
    // Without an editor there is no model to ask, and `used` stays false.
    if (m_editor)
        InVariableScope([&] { return used = m_editor->IsVariableUsed(*variable); });
    if (used)
        return L"the model";
    return AString();
}

bool CDesign::DeleteVariable(const AString& name, AString& error)
{
    if (!FindVariable(name)) {
        error = L"The design " + m_name + L" has no variable " + name;
        return false;
    }
    // The check comes before the command is made, so a refused deletion leaves no script line and
    // no entry for undo.
    if (const AString user = FindVariableUser(name); !user.empty()) {
        error = L"The variable " + name + L" is used by " + user + L" and is not deleted";
        return false;
    }
    // Without an editor the variable is removed directly; no command runs, so there is nothing to
    // undo and no script line.
    if (!m_editor)
        return RemoveVariable(name);
    if (!ExecuteCommand(new CDeleteVariableCommand(*this, name))) {
        error = L"The design " + m_name + L" refused to delete the variable " + name;
        return false;
    }
    return true;
}

bool CDesign::DeleteVariable(const io::CBlock& block, AString& error)
{
    const io::CBlock_item* name = block.Find(L"Name");
    const AString* text = name ? name->GetIfString() : nullptr;
    // An additional entry is refused rather than ignored, since the block must hold exactly one
    // item.
    if (block.Name() != L"Variable" || !text || block.size() != 1) {
        error = L"DeleteVariable takes [\"NAME:Variable\", \"Name:=\", <variable>]";
        return false;
    }
    return DeleteVariable(*text, error);
}

bool CDesign::StoreVariable(const AString& name, const Value& value)
{
    // The rule for variable names: not empty and ASCII only. MakeVariableValue, SetVariable and
    // AddReadVariableItem test the same, so a change here belongs there too.
    if (name.empty() || !name.IsASCII())
        return false;
    // A known name keeps its Variable object and gets a new value, so pointers to the variable
    // stay valid through an edit.
    if (Variable* v = FindVariable(name)) {
        v->SetValue(value);
    } else {
        // The list owns the variable and the table holds a plain pointer to it. Growing the list
        // moves only the owning pointers, not the variables, so the table's entries stay good. A
        // new name goes to the end, and the list's order is the order in which variables are
        // written.
        m_variables.push_back(std::make_unique<Variable>(name, value));
        m_variablesByName.Insert(m_variables.back().get());
    }
    // Without instances (a design being read) there is nothing to tell:
    // reading stays linear in the number of variables.
    if (!m_instances.empty()) {
        const VariableValues values = GetCurrentValues();
        for (const auto& instance : m_instances)
            instance->SetVariableValues(values);
    }
    return true;
}

namespace {
// The variables a command added to a design: taken out on undo, put back on redo.
class CAddedVariablesDeltaState : public TarvexDeltaState {
public:
    CAddedVariablesDeltaState(CDesign& design, std::vector<std::pair<AString, Value>> variables)
        : TarvexDeltaState(true), m_design(design), m_variables(std::move(variables))
    {
    }
    void UndoIt() override
    {
        // Takes them out in the reverse of the order in which RedoIt stores them, so the last one
        // added is the first to go.
        for (auto it = m_variables.rbegin(); it != m_variables.rend(); ++it)
            m_design.RemoveVariable(it->first);
        TarvexDeltaState::UndoIt();
    }
    void RedoIt() override
    {
        for (const auto& [name, value] : m_variables)
            m_design.StoreVariable(name, value);
        TarvexDeltaState::RedoIt();
    }

private:
    CDesign& m_design;
    std::vector<std::pair<AString, Value>> m_variables;
};
} // namespace

bool CDesign::GetAnalysisRecord(int number, AString& path, int& value)
{
    auto it = m_analysisRecords.find(number);
    if (it == m_analysisRecords.end())
        return false;
    path = it->second.first;
    value = it->second.second;
    return true;
}

bool CDesign::AddVariablesWithCommand(const std::vector<std::pair<AString, Value>>& variables, TarvexCommand& command)
{
    std::vector<std::pair<AString, Value>> added;
    // Only variables really added are noted, so undo does not remove one the design had before. A
    // name already present keeps its value, and of a name listed twice the first value counts.
    for (const auto& [name, value] : variables)
        if (!FindVariable(name) && StoreVariable(name, value))
            added.emplace_back(name, value);
    if (!added.empty())
        command.AddDeltaState(std::make_unique<CAddedVariablesDeltaState>(*this, std::move(added)));
    return true;
}

void CDesign::SetSolution(const DesignSolution& solution)
{
    // A solution of the same name is replaced, and the new one goes to the end. That makes it the
    // current one, because CreateViewContext shows the last in the list.
    RemoveSolution(solution.name);
    m_solutions.push_back(solution);
}

bool CDesign::RemoveSolution(const AString& name)
{
    return std::erase_if(m_solutions, [&](const DesignSolution& s) { return s.name == name; }) > 0;
}

const DesignSolution* CDesign::FindSolution(const AString& name) const
{
    for (const DesignSolution& solution : m_solutions)
        if (solution.name == name)
            return &solution;
    return nullptr;
}

std::unique_ptr<IObjectTransformationContext> CDesign::CreateViewContext(IDesignInstance*)
{
    // Null tells the view that the design has no solution to show.
    if (m_solutions.empty())
        return nullptr;
    ++m_viewContextsMade;
    return std::make_unique<CSolutionViewContext>(m_solutions.back(), nullptr);
}

bool CDesign::UpdateViewContext(IObjectTransformationContext& context, IDesignInstance*)
{
    // A context of another kind, or one whose solution has been removed, gives false and is left
    // as it was. The solution is looked up by the context's own name, so a view stays with its
    // solution when another becomes the current one.
    auto* shown = dynamic_cast<CSolutionViewContext*>(&context);
    const DesignSolution* solution = shown ? FindSolution(shown->GetSolutionName()) : nullptr;
    if (!solution)
        return false;
    shown->Update(*solution);
    ++m_viewContextUpdates;
    return true;
}

bool CDesign::RemoveAssignment(const AString& group, int objectID)
{
    // One call takes out one entry, so a pair held twice needs two calls. The loop must end at the
    // erase, which makes `it` invalid.
    for (auto [it, end] = m_assignments.equal_range(group); it != end; ++it)
        if (it->second == objectID) {
            m_assignments.erase(it);
            return true;
        }
    return false;
}

void CDesign::WriteDataForCopy(const std::vector<int>& partIDs, io::CBlock& block, TarvexCommand&)
{
    // The ids written are those of the copied parts; PasteDataForCopy translates them.
    for (const auto& [group, id] : m_assignments)
        if (std::find(partIDs.begin(), partIDs.end(), id) != partIDs.end()) {
            io::CBlock& assignment = block.AddBlock(L"Assignment");
            assignment.Add(L"Group", group);
            assignment.Add(L"Object", id);
        }
}

void CDesign::PasteDataForCopy(const std::map<int, int>& partIDs, const io::CBlock& block, TarvexCommand& command)
{
    std::vector<std::pair<AString, int>> added;
    for (const io::CBlock_item& item : block) {
        const io::CBlock* in = item.GetIfBlock();
        if (!in || item.Name() != L"Assignment")
            continue;
        io::CBlock copy = *in;
        AString group;
        int id = 0;
        if (io::DoDataExchange(copy, true, L"Group", group) != io::kNoError ||
            io::DoDataExchange(copy, true, L"Object", id) != io::kNoError)
            continue;
        // The map leads from a copied part's id to the id of its pasted twin. With 7 mapped to 12,
        // an assignment of part 7 is added for part 12; an assignment whose part was not pasted
        // has no entry and is left out.
        if (auto it = partIDs.find(id); it != partIDs.end()) {
            AddAssignment(group, it->second);
            added.emplace_back(group, it->second);
        }
    }
    if (!added.empty())
        command.AddDeltaState(std::make_unique<CHostDeltaState>(
            [this, added] {
                for (const auto& [group, id] : added)
                    RemoveAssignment(group, id);
            },
            [this, added] {
                for (const auto& [group, id] : added)
                    AddAssignment(group, id);
            }));
}

bool CDesign::RemoveVariable(const AString& name)
{
    const auto it = std::find_if(m_variables.begin(), m_variables.end(),
                                 [&](const std::unique_ptr<Variable>& v) { return v->GetName() == name; });
    if (it == m_variables.end())
        return false;
    // The table finds an entry by the variable's own name, so it must let go of the variable
    // before the next line destroys it.
    m_variablesByName.Erase(it->get());
    m_variables.erase(it);
    // The instances are told after the removal, so the values they receive no longer hold the
    // variable.
    const VariableValues values = GetCurrentValues();
    for (const auto& instance : m_instances)
        instance->SetVariableValues(values);
    return true;
}

bool CDesign::MakeVariableValue(const AString& name, const AString& text, Value& value, AString& error)
{
    if (name.empty() || !name.IsASCII()) {
        error = L"\"" + name + L"\" is no variable name";
        return false;
    }
    // The design's variables, with this one as it would be.
    Variable candidate(name);
    VariableNameSpace space(true, true, 0);
    for (const auto& v : m_variables)
        if (v->GetName() != name)
            space.AddVariable(v.get());
    // The candidate takes the place of the design's own variable of that name, which the loop left
    // out, so a trial value can be tested without touching the design.
    space.AddVariable(&candidate);
    Value parsed;
    if (!parsed.SetValueText(text, Units::kNoUnits, error))
        return false;
    // Set before the evaluation, so that a text naming its own variable is evaluated against the
    // new value and not against the one the design holds.
    candidate.SetValue(parsed);
    double si = 0.0;
    // A text value has no number to compute. For the others only success matters here; the number
    // in `si` is dropped.
    if (!parsed.IsString() && !parsed.Evaluate(si, error))
        return false;
    // Written only on success, so the caller's value is untouched after a refusal.
    value = parsed;
    return true;
}

bool CDesign::EvaluateVariable(const AString& name, double& siValue, AString& error)
{
    Variable* variable = FindVariable(name);
    if (!variable) {
        error = L"The design " + m_name + L" has no variable " + name;
        return false;
    }
    // The value can be an expression over other variables, so the design's names must be in scope
    // while it is evaluated.
    VariableNameSpace space(true, true, 0);
    FillVariableNameSpace(space, false);
    return variable->GetValue().Evaluate(siValue, error);
}

bool CDesign::ChangeProperty(const io::CBlock& block, AString& error)
{
    const io::CBlock_item* name = block.Find(L"Name");
    const io::CBlock_item* value = block.Find(L"Value");
    const AString* nameText = name ? name->GetIfString() : nullptr;
    // The block must hold Name and Value and nothing more; a third entry is refused.
    if (block.Name() != L"AllTabs" || !nameText || !value || block.size() != 2) {
        error = L"ChangeProperty takes [\"NAME:AllTabs\", \"Name:=\", <variable>, \"Value:=\", <value>]";
        return false;
    }
    AString text;
    // Whatever kind the value has, it is brought to text first, so that all kinds pass the same
    // parsing and trial evaluation in MakeVariableValue.
    if (const AString* s = value->GetIfString()) {
        text = *s;
    } else if (value->GetIfValue()) {
        Value v;
        value->Get(v);
        text = v.GetValueText();
    } else if (const int* i = value->GetIfInt()) {
        text = AString::Format(L"%d", *i);
    } else if (const double* d = value->GetIfDouble()) {
        // Seventeen significant digits are enough to get the same double back: 0.1 is written as
        // 0.10000000000000001 and reads as the same number.
        text = AString::Format(L"%.17g", *d);
    } else {
        error = L"The value of the variable " + *nameText + L" is no text or number";
        return false;
    }
    Value parsed;
    if (!MakeVariableValue(*nameText, text, parsed, error))
        return false;
    if (!SetVariable(*nameText, parsed)) {
        error = L"The design " + m_name + L" refused the value of " + *nameText;
        return false;
    }
    return true;
}

bool CDesign::SetVariable(const AString& name, const Value& value)
{
    // Before the editor exists, the value is stored without a command, so it can be neither undone
    // nor found in the script.
    if (!m_editor)
        return StoreVariable(name, value);
    if (name.empty() || !name.IsASCII())
        return false;
    return ExecuteCommand(new CChangeVariableCommand(*this, name, value));
}


bool CDesign::CreateEditor(AString& error)
{
    // A second call changes nothing and succeeds, so ReadDesign may call this on a design that
    // already has its editor.
    if (m_editor)
        return true;
    IEditor3DFactory* factory = GetDesktop().GetEditorFactory(m_moduleName, error);
    if (!factory)
        return false;
    factory->CreateEditorInterface(this, &m_editor);
    // The factory returns nothing; whether it made an editor shows only in the pointer.
    if (!m_editor) {
        error = L"The module " + m_moduleName + L" made no editor for " + m_name;
        return false;
    }
    // The instance starts with the current values because StoreVariable had no instance to tell
    // until now. From here on, m_instances is not empty and each stored variable is passed on to
    // it.
    m_instances.push_back(std::make_unique<CDesignInstance>(*this, GetCurrentValues()));
    m_editorInstances.push_back(std::make_unique<CDesignEditorInstance>(*m_instances.back(), &m_project));
    // This command does not pass through the executor, so its phase is set by hand. It lives only
    // for the call that follows.
    CAddDesignInstanceCommand command(&m_project, m_editorInstances.back().get(), m_editor->GetEditorInterface());
    command.SetPhase(TarvexCommand::Phase::kDo);
    m_editor->AddDesignInstance(m_editorInstances.back().get(), &command);
    return true;
}

IEditorDataIO* CDesign::GetEditorData()
{
    // The cast relies on the interface under kDesignDataInterface being an IEditorDataIO; without
    // an editor the answer is null.
    return m_editor ? static_cast<IEditorDataIO*>(m_editor->GetInterface(kDesignDataInterface)) : nullptr;
}

CDataExchangeContext DesignFileContext(const AString& path)
{
    const std::filesystem::path p(path.ToUtf8());
    const std::filesystem::path folder = p.parent_path();
    // The two folders lie beside the design file and take its name without the last extension:
    // /work/arm.dat gives /work/arm.files and /work/arm.cache.
    return CDataExchangeContext(CDataExchangeContext::ReadMethod,
                                AString::FromUtf8((folder / (p.stem().string() + ".files")).string()),
                                AString::FromUtf8((folder / (p.stem().string() + ".cache")).string()));
}

bool CDesign::WriteDesign(io::CBlock& block, const AString& filesFolder, AString& error)
{
    return WriteDesign(block, CDataExchangeContext(CDataExchangeContext::ReadMethod, filesFolder, AString()), error);
}

bool CDesign::WriteDesign(io::CBlock& block, CDataExchangeContext context, AString& error)
{
    return WriteDesignBlock(block, std::move(context), true, error);
}

bool CDesign::WriteDesignWithoutVariables(io::CBlock& block, CDataExchangeContext context, AString& error)
{
    return WriteDesignBlock(block, std::move(context), false, error);
}

bool CDesign::SendVariableItems(const std::function<bool(const io::CBlock_item&)>& send) const
{
    // Stops at the first item `send` refuses and answers false, so a receiver can end the walk
    // early.
    for (const auto& v : m_variables)
        if (!send(io::CBlock_item(v->GetName(), v->GetValue())))
            return false;
    return true;
}

bool CDesign::WriteDesignBlock(io::CBlock& block, CDataExchangeContext context, bool withVariables, AString& error)
{
    block = io::CBlock(L"Design");
    block.Add(L"Name", m_name);
    block.Add(L"Module", m_moduleName);
    // The block is added even when its items are left out, so the layout is the same either way.
    // OpenDesign depends on this: the block it reads also keeps an empty Variables.
    io::CBlock& variables = block.AddBlock(L"Variables");
    if (withVariables) {
        // Room for all at once: grown item by item, the block would hold up
        // to twice their room and, while it moves, three times.
        variables.Reserve(m_variables.size());
        for (const auto& v : m_variables)
            variables.Add(v->GetName(), v->GetValue());
    }
    // A design without datasets gets no block for them, and ReadDesign accepts its absence.
    if (!m_datasets.GetDatasets().empty()) {
        std::set<int> all;
        for (const CDatasetManager::Dataset& dataset : m_datasets.GetDatasets())
            all.insert(dataset.id);
        m_datasets.ExportDatasetsToBlock(all, block.AddBlock(L"Datasets"));
    }
    io::CBlock& editorData = block.AddBlock(L"EditorData");
    IEditorDataIO* data = GetEditorData();
    // By now the block is partly filled; on false its content is incomplete and should not be
    // used.
    if (!data) {
        error = L"The design " + m_name + L" has no editor";
        return false;
    }
    if (!data->WriteData(editorData, context)) {
        error = L"The editor of " + m_name + L" did not write its data";
        return false;
    }
    return true;
}


// First half of a bulk read: the item is appended without a lookup and without telling the
// instances. Until EndReadVariables runs, the list may hold a name twice and the table does not
// know the new variables.
io::ReadError CDesign::AddReadVariableItem(const io::CBlock_item& item)
{
    Value value;
    const io::ReadError read = item.Get(value);
    if (read != io::kNoError)
        return read;
    if (item.Name().empty() || !item.Name().IsASCII())
        return io::kBadValue;
    m_variables.push_back(std::make_unique<Variable>(item.Name(), value));
    return io::kNoError;
}

void CDesign::EndReadVariables()
{
    // The variables up to the table's size are in it already.
    m_variablesByName.Reserve(m_variables.size());
    size_t kept = m_variablesByName.Size();
    // Closes the gaps in place, with `kept` as the end of the finished part. For a, b, a, c the
    // second a gives its value to the first, c moves from index 3 to 2, and `kept` ends at 3. A
    // repeated name thus keeps its first place and its last value, as StoreVariable would have it.
    for (size_t i = kept; i < m_variables.size(); ++i) {
        std::unique_ptr<Variable>& variable = m_variables[i];
        if (Variable* first = FindVariable(variable->GetName())) {
            first->SetValue(variable->GetValue());
            continue;
        }
        // The table gets the variable's address before the owner moves to its new slot; the
        // variable itself stays where it is, so the entry remains right.
        m_variablesByName.Insert(variable.get());
        if (kept != i)
            m_variables[kept] = std::move(variable);
        ++kept;
    }
    m_variables.resize(kept);
    // Grown item by item, the list holds room for up to twice its
    // variables: a read design keeps no more than it holds.
    m_variables.shrink_to_fit();
    // The instances are told once for the whole read and not once per variable.
    if (!m_instances.empty()) {
        const VariableValues values = GetCurrentValues();
        for (const auto& instance : m_instances)
            instance->SetVariableValues(values);
    }
}

io::ReadError CDesign::ReadVariableItem(const io::CBlock_item& item)
{
    Value value;
    const io::ReadError read = item.Get(value);
    // An item that does not read keeps its own error and is not stored; one that reads but has a
    // refused name becomes kBadValue.
    if (read == io::kNoError && !StoreVariable(item.Name(), value))
        return io::kBadValue;
    return read;
}

io::ReadError CDesign::ReadDesign(const io::CBlock& block, CDataExchangeContext context, AString& error)
{
    io::CReadError status;
    if (const io::CBlock* variables = block.FindBlock(L"Variables")) {
        // Both containers get their room beforehand, so that storing the items one by one does not
        // make them grow step by step. When OpenDesign calls, the block Variables is empty and
        // this loop adds none.
        m_variables.reserve(m_variables.size() + variables->size());
        m_variablesByName.Reserve(m_variablesByName.Size() + variables->size());
        for (const io::CBlock_item& item : *variables)
            status += ReadVariableItem(item);
    }
    if (const io::CBlock* datasets = block.FindBlock(L"Datasets")) {
        // Datasets that do not read are noted in the status, and reading goes on. No command is
        // passed, so the import leaves no undo entry.
        AString why;
        if (!m_datasets.ImportDatasetsFromBlock(*datasets, nullptr, why))
            status += io::kBadValue;
    }
    // Follows the variables because the design instance made along with the editor takes their
    // current values.
    if (!CreateEditor(error))
        return io::kBadValue;
    const io::CBlock* editorData = block.FindBlock(L"EditorData");
    if (!editorData) {
        error = L"The design " + m_name + L" holds no editor data";
        return status + io::kKeyNotFound;
    }
    status += GetEditorData()->ReadData(*editorData, context);
    return status;
}

// ---- projects ----

CProject::~CProject()
{
    // Newest design first.
    while (!m_designs.empty()) {
        // The desktop lets go of the design before it is destroyed, so that it does not keep a
        // pointer to a dead object.
        if (m_desktop.GetActiveDesign() == m_designs.back().get())
            m_desktop.SetActiveDesign(nullptr);
        m_designs.pop_back();
    }
}

std::vector<IDesign*> CProject::GetDesigns()
{
    std::vector<IDesign*> out;
    for (const auto& d : m_designs)
        out.push_back(d.get());
    return out;
}

CDesign* CProject::InsertDesign(const AString& name, const AString& moduleName, AString& error)
{
    auto design = std::make_unique<CDesign>(*this, name, moduleName);
    // On failure the unfinished design is destroyed on return, and neither the project's list nor
    // the active design has changed.
    if (!design->CreateEditor(error))
        return nullptr;
    m_designs.push_back(std::move(design));
    m_desktop.SetActiveDesign(m_designs.back().get());
    return m_designs.back().get();
}

bool CProject::SaveDesign(CDesign& design, const AString& path, AString& error)
{
    io::CBlock block;
    // The whole block is built in memory before the design file is written, so a design that
    // cannot be written does not get as far as replacing the file.
    if (!design.WriteDesign(block, DesignFileContext(path), error))
        return false;
    if (!io::WriteBlockToFile(path, block, &error))
        return false;
    // Noted only after the file has been written, so a failed save does not count as stored.
    design.NoteStored(path);
    return true;
}

namespace {
// The largest design file that opens: SOLIDRA_DESIGN_FILE_LIMIT_MB (a whole
// number of MiB, read at every open), else 2 GiB.
std::uintmax_t DesignFileLimit()
{
    constexpr std::uintmax_t kMiB = 1024 * 1024;
    if (const char* text = std::getenv("SOLIDRA_DESIGN_FILE_LIMIT_MB")) {
        char* end = nullptr;
        const unsigned long long mib = std::strtoull(text, &end, 10);
        // The whole text has to be a number above zero: "512" gives 536870912 bytes, while
        // "512MB", "0" and an empty text fall through to the default. The last test keeps the
        // multiplication by 1048576 from overflowing.
        if (end != text && *end == '\0' && mib > 0 && mib < (std::uintmax_t(-1) / kMiB))
            return mib * kMiB;
    }
    return 2048 * kMiB;
}

// Only a regular file of at most the limit is read: a device, a pipe or a
// folder could be read without end.
bool IsReadableDesignFile(const AString& path, AString& error)
{
    std::error_code ec;
    const std::filesystem::path file(path.ToUtf8());
    // status() follows symbolic links, so a link to a regular file passes and a link to a folder
    // does not.
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status))
        return true; // the reader says that it cannot open it
    if (!std::filesystem::is_regular_file(status)) {
        error = path + L" is not a regular file";
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const std::uintmax_t limit = DesignFileLimit();
    // A file of exactly the limit still opens; one whose size cannot be determined is refused with
    // the same message.
    if (ec || size > limit) {
        error = path + AString::Format(L" is larger than the limit of %llu bytes for a design "
                                       L"(SOLIDRA_DESIGN_FILE_LIMIT_MB)",
                                       static_cast<unsigned long long>(limit));
        return false;
    }
    return true;
}
} // namespace

namespace {
// The design as it would be saved, written where nothing of the design's own
// folders is touched: a scratch folder for its external files, no cache.
// Answers false (with the reason in `error`) when it could not be written.
// With `withVariables` false the block "Variables" is left empty (the
// design's SendVariableItems gives its items).
// With `partsApart`, each part's block goes to it as it is written and the
// rewritten design holds it empty.
bool RewriteReadDesign(CDesign& design, const AString& tempDir, const AString& path, io::CBlock& rewritten,
                       AString& error, bool withVariables = true,
                       const CDataExchangeContext::BlockApart* partsApart = nullptr)
{
    std::error_code ec;
    const std::filesystem::path scratch = std::filesystem::path(tempDir.ToUtf8()) / "OpenCheck";
    // Cleared first, so that files left by an earlier run do not mix with this one's. The error
    // code form keeps a missing folder from throwing, and the code itself is not looked at.
    std::filesystem::remove_all(scratch, ec);
    AString why;
    CDataExchangeContext context(CDataExchangeContext::ReadMethod, AString::FromUtf8(scratch.string()), AString());
    // The first slot is for parts being read and stays empty, as this context only writes. The
    // second takes each part as it is written, when the caller wants that.
    context.SetBlocksApart(nullptr, partsApart);
    const bool written = withVariables ? design.WriteDesign(rewritten, context, why)
                                       : design.WriteDesignWithoutVariables(rewritten, context, why);
    // Removed before the result is looked at, so a refused design leaves no scratch files either.
    std::filesystem::remove_all(scratch, ec);
    if (!written)
        error = path + L" is refused: as it reads it could not be saved again (" + why + L")";
    return written;
}

// The text of a block given piece by piece: each sub-block entered (its name
// and length-prefixed pieces of its items), each other item as its stored
// text. Two blocks give the same pieces when they would be written the same;
// no piece is larger than one item, so a design's block is never held as one
// text. Answers false for an item the writer refuses.
template <class Sink>
bool SendBlockPieces(const io::CToken_ostream& writer, const io::CBlock& block, Sink&& sink);

template <class Sink>
bool SendItemPieces(const io::CToken_ostream& writer, const io::CBlock_item& item, Sink&& sink)
{
    if (const io::CBlock* sub = item.GetIfBlock())
        return SendBlockPieces(writer, *sub, sink);
    const std::string text = writer.TextOf(item);
    // An empty text is how the writer shows that it refuses the item; it ends the whole walk with
    // false.
    if (text.empty())
        return false;
    // The length in front keeps neighbouring items apart: "ab" and "c" give 2:ab1:c, while "a" and
    // "bc" give 1:a2:bc, though both join to "abc".
    sink(std::to_string(text.size()) + ":" + text);
    return true;
}

template <class Sink>
bool SendBlockPieces(const io::CToken_ostream& writer, const io::CBlock& block, Sink&& sink)
{
    const std::string name = block.Name().ToUtf8();
    // The braces mark where a block begins and ends, so an item that moves from a sub-block to its
    // parent changes the pieces. An empty block Point gives {5:Point and then }.
    sink("{" + std::to_string(name.size()) + ":" + name);
    for (const io::CBlock_item& item : block)
        if (!SendItemPieces(writer, item, sink))
            return false;
    sink("}");
    return true;
}

// Notes the pieces of a stored block, or of items one at a time as they
// are read, in a scratch file, to compare a rewritten block or items with
// after the stored ones are gone.
class CStoredPieces {
public:
    explicit CStoredPieces(std::filesystem::path file) : m_file(std::move(file)) {}
    ~CStoredPieces()
    {
        // The stream is closed before its file is removed. Removing a file that was not made is no
        // error, so an object that noted nothing may be destroyed too.
        m_out.close();
        std::error_code ec;
        std::filesystem::remove(m_file, ec);
    }
    CStoredPieces(const CStoredPieces&) = delete;
    CStoredPieces& operator=(const CStoredPieces&) = delete;

    // Whether the pieces were all noted.
    bool Note(const io::CBlock& stored)
    {
        // Uses a stream of its own and begins the file anew, so one object should be filled either
        // by this call or by NoteItem and NoteBlock, not by both.
        std::ofstream out(m_file, std::ios::binary | std::ios::trunc);
        const bool sent = out && SendBlockPieces(m_writer, stored, [&](const std::string& piece) {
                              out.write(piece.data(), std::streamsize(piece.size()));
                          });
        // Closed before the test because buffered bytes are written only then, and a full disk may
        // show no sooner.
        out.close();
        return sent && !out.fail();
    }
    // Notes one more item or block (the file begun at the first).
    void NoteItem(const io::CBlock_item& item)
    {
        Begin();
        // After one failure m_noted stays false and the later items are skipped; the caller learns
        // of it from EndItems.
        m_noted = m_noted && SendItemPieces(m_writer, item, [&](const std::string& piece) {
                      m_out.write(piece.data(), std::streamsize(piece.size()));
                  });
    }
    void NoteBlock(const io::CBlock& block)
    {
        Begin();
        m_noted = m_noted && SendBlockPieces(m_writer, block, [&](const std::string& piece) {
                      m_out.write(piece.data(), std::streamsize(piece.size()));
                  });
    }
    // Ends the items noted one at a time; whether they were all noted.
    bool EndItems()
    {
        // No items is a valid result: no file was made, and the comparisons below handle this case
        // on their own.
        if (!m_begun)
            return true;
        m_out.close();
        return m_noted && !m_out.fail();
    }
    // Whether `rewritten` gives the noted pieces, no more and no fewer.
    bool SameAs(const io::CBlock& rewritten) const
    {
        return Compare([&](const auto& compare) { return SendBlockPieces(m_writer, rewritten, compare); });
    }
    // Whether the items `send` hands over one at a time give the items
    // noted one at a time.
    bool SameItemsAs(const std::function<bool(const std::function<bool(const io::CBlock_item&)>&)>& send) const
    {
        if (!m_begun) {
            // None noted: the same only when none is sent.
            bool none = true;
            // The callback answers false at the first item, so the sender can stop at once; one
            // item is enough to know the answer.
            send([&](const io::CBlock_item&) { return none = false; });
            return none;
        }
        // Compare supplies a function that checks one piece, and the lambdas turn each item sent
        // into pieces for it.
        return Compare([&](const auto& compare) {
            return send([&](const io::CBlock_item& item) { return SendItemPieces(m_writer, item, compare); });
        });
    }
    // The same for blocks noted one at a time; false also when `send` is.
    bool SameBlocksAs(const std::function<bool(const std::function<bool(const io::CBlock&)>&)>& send) const
    {
        if (!m_begun) {
            bool none = true;
            const bool sent = send([&](const io::CBlock&) { return none = false; });
            // A sender that stops at the first block and one that fails by itself both lead to
            // false.
            return sent && none;
        }
        return Compare([&](const auto& compare) {
            return send([&](const io::CBlock& block) { return SendBlockPieces(m_writer, block, compare); });
        });
    }

private:
    void Begin()
    {
        if (m_begun)
            return;
        m_begun = true;
        m_out.open(m_file, std::ios::binary | std::ios::trunc);
        m_noted = bool(m_out);
    }
    template <class Send>
    bool Compare(const Send& send) const
    {
        std::ifstream in(m_file, std::ios::binary);
        bool same = bool(in);
        std::string noted;
        const auto compare = [&](const std::string& piece) {
            // After the first difference the remaining pieces are passed over without reading, but
            // the sender still runs on. SameBlocksAs needs that, since its sender in OpenDesign
            // also does the rewriting.
            if (!same)
                return;
            noted.resize(piece.size());
            // Reads as many bytes as the new piece has. If the file ends sooner the read fails,
            // and that counts as a difference like unequal bytes do.
            same = in.read(noted.data(), std::streamsize(noted.size())) && noted == piece;
        };
        const bool sent = same && send(compare);
        // The look at the end of the file finds noted pieces that were not sent: with three noted
        // and two sent, the two can match and the answer is still false.
        return sent && same && in.peek() == std::char_traits<char>::eof();
    }

    std::filesystem::path m_file;
    const io::CToken_ostream m_writer;
    std::ofstream m_out;
    bool m_begun = false;
    bool m_noted = false;
};
} // namespace

bool CProject::CheckReadDesign(CDesign& design, const io::CBlock& stored, const AString& path,
                               std::vector<AString>& losses, AString& error)
{
    // Rewritten with its variables this time, because `stored` is the complete block with them
    // inside.
    io::CBlock rewritten;
    if (!RewriteReadDesign(design, m_desktop.GetTempDir(), path, rewritten, error))
        return false;
    // Equal blocks mean that nothing was lost, and `losses` stays empty.
    if (rewritten == stored)
        return true;
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    losses = DescribeReadLosses(stored, rewritten, text);
    // Blocks that differ only in their order are still another design.
    if (losses.empty())
        losses.push_back(L"The design was read otherwise than its file holds it (in another order)");
    return true;
}

CDesign* CProject::OpenDesign(const AString& path, AString& error, io::ReadError* status,
                              std::vector<AString>* dropped)
{
    // Checked before the file is opened, so a pipe or an oversized file is turned away before a
    // byte of it is read.
    if (!IsReadableDesignFile(path, error))
        return nullptr;
    // The design as read must save again, and what it holds otherwise than
    // the file is told. Neither the stored block nor the stored variables
    // or parts are kept beside the model: the design is made first and
    // stores each variable as the file is read (the block keeps "Variables"
    // empty), the model takes each part's block and empties it once read,
    // the pieces of the variables, of the parts and of the rest of the block
    // are noted in scratch files, the block is freed once the model is read,
    // and the rewritten design is compared with the pieces, its variables
    // and its parts one at a time (each part as it is written). Only a
    // design that reads otherwise than its file is read again, to tell what
    // differs.
    const std::filesystem::path scratch = std::filesystem::path(m_desktop.GetTempDir().ToUtf8()) /
                                          ("OpenCheck" + std::to_string(::getpid()));
    // The destructors of these three remove their files, whichever return below is taken.
    CStoredPieces variablePieces(scratch.string() + ".variables");
    CStoredPieces pieces(scratch.string() + ".pieces");
    CStoredPieces partPieces(scratch.string() + ".parts");
    // The name and the module stand inside the file, so the design starts with neither;
    // TakeNameAsRead sets them once the block is there.
    auto design = std::make_unique<CDesign>(*this, AString(), AString());
    io::CReadError read;
    io::CBlock block;
    {
        io::CToken_istream::ItemsApart variables;
        variables.block = L"Variables";
        variables.take = [&](io::CBlock_item&& item) {
            read += design->AddReadVariableItem(item);
            // Noted even when the line above could not read it, so that a variable lost in reading
            // shows up as a difference later.
            variablePieces.NoteItem(item);
        };
        if (!io::ReadBlockFromFile(std::filesystem::path(path.ToUtf8()), block, error, variables))
            return nullptr;
        // Must follow the last variable, since until then the table lacks the variables read and
        // FindVariable would miss them.
        design->EndReadVariables();
    }
    AString name, moduleName;
    if (block.Name() != L"Design" || io::DoDataExchange(block, true, L"Name", name) != io::kNoError ||
        io::DoDataExchange(block, true, L"Module", moduleName) != io::kNoError || name.empty() || moduleName.empty()) {
        error = path + L" is no design (a block \"Design\" with its \"Name\" and \"Module\")";
        return nullptr;
    }
    // Has to come before ReadDesign, which creates the editor from the module name.
    design->TakeNameAsRead(name, moduleName);
    bool same = variablePieces.EndItems();
    {
        CDataExchangeContext context = DesignFileContext(path);
        const CDataExchangeContext::BlockApart partRead = [&](const io::CBlock& part) { partPieces.NoteBlock(part); };
        context.SetBlocksApart(&partRead, nullptr);
        read += design->ReadDesign(block, context, error);
    }
    // Only a design without an editor is given up here, with the reason ReadDesign put in `error`.
    // Other read errors are kept in `read` for the caller.
    if (!design->GetDesignEditor())
        return nullptr;
    // Noted after the model has read the block, when its parts are already emptied, just as the
    // rewritten block will hold them. `same` stands last so that EndItems closes its file whatever
    // `same` was before.
    same = partPieces.EndItems() && pieces.Note(block) && same;
    if (!block.FindBlock(L"EditorData")) {
        error = path + L" holds no design data (no block \"EditorData\")";
        return nullptr;
    }
    std::vector<AString> losses;
    {
        // Frees the stored block before the rewritten one is built, so that the two are not in
        // memory together.
        block = io::CBlock();
        {
            io::CBlock rewritten;
            bool rewrote = false;
            const bool partsSame =
                partPieces.SameBlocksAs([&](const std::function<bool(const io::CBlock&)>& compare) {
                    bool partsSent = true;
                    const CDataExchangeContext::BlockApart written = [&](const io::CBlock& part) {
                        // The comparison stands first in the expression, so it is made for each
                        // part even after an earlier one could not be sent.
                        partsSent = compare(part) && partsSent;
                    };
                    rewrote = RewriteReadDesign(*design, m_desktop.GetTempDir(), path, rewritten, error, false,
                                                &written);
                    return rewrote && partsSent;
                });
            // Kept apart from a mere difference: a design that cannot be written again is refused,
            // while one that differs goes on to the second look below.
            if (!rewrote)
                return nullptr;
            // The tests run from left to right and stop at the first that fails; the variables are
            // sent only when the parts and the rest agree.
            same = same && partsSame && pieces.SameAs(rewritten) &&
                   variablePieces.SameItemsAs([&](const std::function<bool(const io::CBlock_item&)>& send) {
                       return design->SendVariableItems(send);
                   });
        }
        if (!same) {
            // Read without taking the variables apart this time, because CheckReadDesign compares
            // complete blocks and needs them in place.
            if (!io::ReadBlockFromFile(path, block, error) || !CheckReadDesign(*design, block, path, losses, error))
                return nullptr;
        }
    }
    if (!losses.empty()) {
        // Marks the status so that a caller who looks only at it also learns that the design did
        // not come in whole.
        read += io::kPartlyRead;
        AString text = L"The design " + name + L" was read from " + path + L" without what did not read:";
        for (const AString& loss : losses)
            text += L"\n  " + loss;
        // The catalog text is the bare argument, so the message shows the text put together above.
        m_desktop.GetMessageWindow().SetCatalogText(kHostMessageCatalog, kMsgDesignReadInPart, L"{0}");
        TarvexMessage message(kMessageWarning, kHostMessageCatalog, kMsgDesignReadInPart);
        message.AddArg(text);
        m_desktop.GetMessageManager()->AddMessage(message);
    }
    if (status)
        *status = read;
    if (dropped)
        *dropped = std::move(losses);
    // Only here does the design join the project. Each return before this destroys it and leaves
    // the project's list and the active design as they were.
    design->NoteStored(path);
    m_designs.push_back(std::move(design));
    m_desktop.SetActiveDesign(m_designs.back().get());
    return m_designs.back().get();
}

bool CProject::CloseDesign(CDesign* design)
{
    // Designs are compared by address and `design` is not dereferenced, so null or a design of
    // another project just gives false.
    auto it = std::find_if(m_designs.begin(), m_designs.end(), [&](const auto& d) { return d.get() == design; });
    if (it == m_designs.end())
        return false;
    // Done while the design still exists; the erase below destroys it, and the caller's pointer
    // with it becomes invalid.
    if (m_desktop.GetActiveDesign() == design)
        m_desktop.SetActiveDesign(nullptr);
    m_designs.erase(it);
    return true;
}

CDesign* CProject::FindDesign(const AString& name) const
{
    // The match is exact, and of two designs with one name the earlier is found. The project keeps
    // ownership, so the pointer lasts until the design is closed.
    for (const auto& d : m_designs)
        if (d->GetName() == name)
            return d.get();
    return nullptr;
}

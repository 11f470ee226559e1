/*
 * Changes properties of a named object through a command, and lets scripts read, list and change
 * them. Changes from a script or from texts are first applied to clones of the object's rows,
 * checked by MakeChangeList, and then run by ExecuteChange as a command in the design. The command
 * keeps the object's name rather than a pointer and looks the object up when it runs.
 * GetScriptArguments writes the block that DoScriptPlayback reads back. The script methods return
 * 0 on success, or an error code with a text in error.
 */
#include "ventari/PropChangeCommand.h"

#include "desktop/IDesign.h"
#include "ventari/PropertyTexts.h"
#include "ventari/ScriptArgInfo.h"

namespace {
constexpr const wchar_t* kBlockName = L"ChangedProps";
constexpr const wchar_t* kTabKey = L"Tab";
constexpr const wchar_t* kServerKey = L"Server";
} // namespace

PropChangeCommand::PropChangeCommand(IProject* project, IDesignEditorInstance* instance, IEditor* editor,
                                     PropServerResolver resolver, const AString& serverName, int tabType,
                                     const AString& tabName, PropChangeList changes)
    : TarvexCommand(project, instance, editor), m_resolver(std::move(resolver)), m_serverName(serverName),
      m_tabType(tabType), m_tabName(tabName), m_changes(std::move(changes))
{
}

bool PropChangeCommand::DoIt()
{
    // The object is looked up at each run, so the command holds no pointer that could outlive it.
    // A missing resolver, an unknown name or a refusal by SetProps makes the command fail.
    IPropServer* server = m_resolver ? m_resolver(m_serverName) : nullptr;
    return server && server->SetProps(m_changes, this, m_tabType);
}

void PropChangeCommand::GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const
{
    io::CBlock block(kBlockName);
    block.Add(kTabKey, m_tabName);
    block.Add(kServerKey, m_serverName);
    // Only changes that count as applied are recorded, so a playback does not set rows that were
    // merely listed or marked to be skipped.
    for (const PropChange& change : m_changes)
        if (IsAppliedChange(change))
            block.AddBlock(WritePropertyScript(*change.property));
    arguments.emplace_back(std::move(block));
}

// Turns texts into a change of one property. A name the object does not show is no failure here:
// the result is true with shown false and changes untouched, so a caller must look at both. When
// shown is true, a false result comes with a text in error.
bool PropChangeCommand::MakeChangeListFromTexts(IPropServer& server, const AString& name,
                                                const std::vector<AString>& texts, PropChangeList& changes, bool& shown,
                                                AString& error)
{
    PropList rows;
    server.GetProps(rows, nullptr, server.GetPropType(), 0);
    const Property* current = rows.FindProp(name);
    shown = current != nullptr;
    if (!current)
        return true;
    // The texts are applied to a clone, so the row just fetched keeps its old value if they turn
    // out not to fit.
    std::unique_ptr<Property> row = current->Clone();
    if (!SetPropertyFromTexts(*row, texts, error))
        return false;
    std::vector<std::unique_ptr<Property>> edited;
    edited.push_back(std::move(row));
    return MakeChangeList(server, std::move(edited), changes, error);
}

// Checks edited rows against what the object shows now and appends them to changes. Each row must
// exist under its name, be of the same kind and not be read-only; null rows are skipped. The first
// bad row ends the work, and the good rows before it have by then been moved into changes, so a
// caller should drop the list on false.
bool PropChangeCommand::MakeChangeList(IPropServer& server, std::vector<std::unique_ptr<Property>> rows,
                                       PropChangeList& changes, AString& error)
{
    PropList shown;
    server.GetProps(shown, nullptr, server.GetPropType(), 0);
    for (auto& row : rows) {
        if (!row)
            continue;
        const Property* current = shown.FindProp(row->PropertyName());
        if (!current || current->GetKind() != row->GetKind()) {
            error = L"The object " + server.GetName() + L" has no property " + row->PropertyName() + L" of that kind";
            return false;
        }
        if (current->IsReadOnly()) {
            error = L"The property " + row->PropertyName() + L" of " + server.GetName() + L" is read-only";
            return false;
        }
        // The flags come from the object's present row, not from the edited one. kChanged is added
        // because IsAppliedChange ignores a change without it; skip flags already set on the row
        // still hold.
        PropFlag flags = current->GetFlags();
        flags.Set(PropFlag::kChanged);
        changes.push_back({std::move(row), flags});
    }
    return true;
}

// Runs a recorded ChangeProperty block. The block's form, the object, its tab and all the
// properties are checked in turn, and nothing is executed until every row has passed, so one bad
// property leaves the object unchanged.
int PropChangeCommand::DoScriptPlayback(const ScriptArgInfo& argument, AString& error, IProject* project,
                                        IDesignEditorInstance* instance, IEditor* editor,
                                        const PropServerResolver& resolver, IDesign* design)
{
    const io::CBlock& block = argument.GetBlock();
    const io::CBlock_item* tab = argument.IsBlock() ? block.Find(kTabKey) : nullptr;
    const io::CBlock_item* server = argument.IsBlock() ? block.Find(kServerKey) : nullptr;
    const AString* tabName = tab ? tab->GetIfString() : nullptr;
    const AString* serverName = server ? server->GetIfString() : nullptr;
    // The IsBlock test stands first, so the block's name is not looked at when the argument is
    // something else.
    if (!argument.IsBlock() || block.Name() != kBlockName || !tabName || !serverName) {
        error = L"ChangeProperty takes [\"NAME:ChangedProps\", \"Tab:=\", <tab>, \"Server:=\", <object>, "
                L"<property>:=, [\"NAME:<property>\", ...], ...]";
        return kBadArguments;
    }
    IPropServer* target = resolver ? resolver(*serverName) : nullptr;
    if (!target) {
        error = L"No object is named " + *serverName;
        return kCommandFailed;
    }
    // The tab in the script must be the object's own; it is checked, not used to choose among
    // several.
    if (target->GetTabName() != *tabName) {
        error = L"The object " + *serverName + L" has no tab " + *tabName;
        return kBadArguments;
    }
    PropList shown;
    target->GetProps(shown, nullptr, target->GetPropType(), 0);
    std::vector<std::unique_ptr<Property>> rows;
    for (const io::CBlock_item& item : block) {
        if (item.Name() == kTabKey || item.Name() == kServerKey)
            continue;
        const io::CBlock* recorded = item.GetIfBlock();
        // A property is found by the name inside its block, not by the key in front of it. An item
        // that is no block is refused whatever its key.
        const Property* current = shown.FindProp(recorded ? recorded->Name() : item.Name());
        if (!recorded || !current) {
            error = L"The object " + *serverName + L" has no property " + item.Name();
            return kBadArguments;
        }
        std::unique_ptr<Property> row = current->Clone();
        bool converted = false;
        // An object that supports older scripts gets the first try at converting the block.
        // ReadScript is used when there is no such helper or when it declines.
        if (ILegacyPropertyScriptPlaybackHelper* legacy =
                target->SupportsLegacyScriptPlayback() ? target->GetLegacyPropertyScriptPlaybackHelper() : nullptr)
            converted = legacy->ConvertLegacyScriptArgs(*row, *recorded, false);
        if (!converted && !row->ReadScript(*recorded, error))
            return kBadArguments;
        rows.push_back(std::move(row));
    }
    // A block with only Tab and Server is an error, so no empty command is executed.
    if (rows.empty()) {
        error = L"ChangeProperty names no property of " + *serverName;
        return kBadArguments;
    }
    PropChangeList changes;
    if (!MakeChangeList(*target, std::move(rows), changes, error))
        return kBadArguments;
    return ExecuteChange(*target, *serverName, *tabName, std::move(changes), error, project, instance, editor, resolver,
                         design);
}

// Runs the checked changes as a command in a design. A design passed by the caller takes
// precedence; otherwise it is found through the editor instance, and with neither the change fails
// before a command is created.
int PropChangeCommand::ExecuteChange(IPropServer& server, const AString& serverName, const AString& tabName,
                                     PropChangeList changes, AString& error, IProject* project,
                                     IDesignEditorInstance* instance, IEditor* editor,
                                     const PropServerResolver& resolver, IDesign* design)
{
    IDesignInstance* designInstance = instance ? instance->GetDesignInstance() : nullptr;
    if (!design)
        design = designInstance ? designInstance->GetDesign() : nullptr;
    if (!design) {
        error = L"The object " + serverName + L" belongs to no design";
        return kCommandFailed;
    }
    // The command receives the name and the resolver, not the server, so that it can find the
    // object again at each run. After ExecuteCommand this function does not touch the command any
    // more, whether it was accepted or refused.
    auto* command = new PropChangeCommand(project, instance, editor, resolver, serverName, server.GetPropType(),
                                          tabName, std::move(changes));
    if (!design->ExecuteCommand(command)) {
        error = L"The change of " + serverName + L" was refused";
        return kCommandFailed;
    }
    return 0;
}

// Finds an object by name and confirms its tab. code and error are set only on failure, when the
// result is null. An empty name counts as unknown and is not passed to the resolver.
IPropServer* PropChangeCommand::FindServer(const AString& tabName, const AString& serverName,
                                           const PropServerResolver& resolver, int& code, AString& error)
{
    IPropServer* server = resolver && !serverName.empty() ? resolver(serverName) : nullptr;
    if (!server) {
        error = L"No object is named " + serverName;
        code = kCommandFailed;
        return nullptr;
    }
    if (server->GetTabName() != tabName) {
        error = L"The object " + serverName + L" has no tab " + tabName + L" (its tab is " + server->GetTabName() +
                L")";
        code = kBadArguments;
        return nullptr;
    }
    return server;
}

// Finds the object and then its row. On failure row is null and code says why, so callers test row
// alone, even when it was the object that was missing.
PropChangeCommand::FoundRow PropChangeCommand::FindRow(const AString& tabName, const AString& serverName,
                                                       const AString& propertyName,
                                                       const PropServerResolver& resolver, AString& error)
{
    FoundRow found;
    found.server = FindServer(tabName, serverName, resolver, found.code, error);
    if (!found.server)
        return found;
    found.server->GetProps(found.rows, nullptr, found.server->GetPropType(), 0);
    // The row belongs to found.rows, so a caller must keep the whole FoundRow for as long as it
    // uses the pointer.
    found.row = found.rows.FindProp(propertyName);
    if (!found.row) {
        error = L"The object " + serverName + L" has no property " + propertyName;
        found.code = kBadArguments;
    }
    return found;
}

namespace {
// A point's "x, y, z" as its three fields (commas inside brackets belong to
// an expression); any other row takes the text whole.
std::vector<AString> FieldTexts(const Property& row, const AString& value)
{
    // Other kinds are not split, so a text such as "a, b" reaches its row as one value.
    if (row.GetKind() != Property::Kind::kPoint)
        return {value};
    std::vector<AString> fields(1);
    int depth = 0;
    for (wchar_t c : value) {
        // Depth counts the open brackets: in "f(1, 2), 3, 4" the first comma is met at depth 1 and
        // stays, giving "f(1, 2)", "3" and "4". A stray closing bracket does not take the depth
        // below 0, which would stop later commas from splitting.
        if (c == L'(' || c == L'[')
            ++depth;
        else if ((c == L')' || c == L']') && depth > 0)
            --depth;
        if (c == L',' && depth == 0) {
            fields.emplace_back();
            continue;
        }
        fields.back() += c;
    }
    // Removes the blanks around the commas, so "1, 2, 3" gives "2" and not " 2".
    for (AString& field : fields)
        field = field.Trimmed();
    return fields;
}
} // namespace

int PropChangeCommand::DoScriptPlaybackGetPropertyValue(const AString& tabName, const AString& serverName,
                                                        const AString& propertyName, AString& value, AString& error,
                                                        const PropServerResolver& resolver)
{
    const FoundRow found = FindRow(tabName, serverName, propertyName, resolver, error);
    if (!found.row)
        return found.code;
    value.clear();
    // A button shows its text ("(255 0 0)" for a colour).
    if (const auto* button = dynamic_cast<const ButtonProp*>(found.row)) {
        value = button->GetButtonText();
        return 0;
    }
    // Several texts are joined with a comma and a blank, the form that FieldTexts splits again, so
    // a point's value can be read and set back.
    for (const AString& text : PropertyTexts(*found.row))
        value += (value.empty() ? L"" : L", ") + text;
    return 0;
}

int PropChangeCommand::DoScriptPlaybackSetPropertyValue(const AString& tabName, const AString& serverName,
                                                        const AString& propertyName, const AString& value,
                                                        AString& error, IProject* project,
                                                        IDesignEditorInstance* instance, IEditor* editor,
                                                        const PropServerResolver& resolver, IDesign* design)
{
    const FoundRow found = FindRow(tabName, serverName, propertyName, resolver, error);
    if (!found.row)
        return found.code;
    const Property* current = found.row;
    IPropServer* server = found.server;
    const std::vector<AString> texts = FieldTexts(*current, value);
    // Only the number of fields is checked here: "1, 2" gives two and is refused. Whether each
    // field is a fitting value is decided when the texts are applied to the row.
    if (current->GetKind() == Property::Kind::kPoint && texts.size() != 3) {
        error = L"The property " + propertyName + L" of " + serverName + L" is a point: \"" + value +
                L"\" is to be \"x, y, z\"";
        return kBadArguments;
    }
    PropChangeList changes;
    bool shown = false;
    // The object is asked for its rows once more inside this call. If the property is no longer
    // shown, the call leaves error unset, so the text is written here; otherwise its own error
    // text stands.
    if (!MakeChangeListFromTexts(*server, propertyName, texts, changes, shown, error) || !shown) {
        if (!shown)
            error = L"The object " + serverName + L" has no property " + propertyName;
        return kBadArguments;
    }
    return ExecuteChange(*server, serverName, tabName, std::move(changes), error, project, instance, editor, resolver,
                         design);
}

int PropChangeCommand::DoScriptPlaybackGetProperties(const AString& tabName, const AString& serverName,
                                                     std::vector<AString>& names, AString& error,
                                                     const PropServerResolver& resolver)
{
    int code = 0;
    IPropServer* server = FindServer(tabName, serverName, resolver, code, error);
    if (!server)
        return code;
    PropList rows;
    server->GetProps(rows, nullptr, server->GetPropType(), 0);
    // Cleared only once the object is found, so on failure the caller's list keeps its contents.
    // The names follow in the order in which the object lists its rows.
    names.clear();
    for (const auto& row : rows.GetProps())
        names.push_back(row->PropertyName());
    return 0;
}

#pragma once
// PropChangeCommand: the host's command for one edit in the property
// window. It hands the edited rows to the server of its name (found anew
// when it runs), which makes the change and puts its undo records into the
// command, so that one edit is one undo step "Change Property". It records
// itself as one script line on the editor:
//   oEditor.ChangeProperty(["NAME:ChangedProps", "Tab:=", "Command",
//     "Server:=", "Box1:CreateBox:1", "XSize:=", ["NAME:XSize", "Value:=", "3mm"]])
// "Tab" is the server's tab name, "Server" its name, and every edited row a
// sub-block named after it holding its value (Property::WriteScript).
//
// DoScriptPlayback runs such a line again: it finds the server, takes its
// current rows, reads each recorded row's value into a copy of the row of
// that name (read in the variable name spaces in force) and has the design
// execute a new command with them. Answers 0, or 515 (the arguments do not
// fit: no such tab or row, a read-only row, a value that does not read) or
// 514 (no such object, or the change was refused), with the reason.
#include <functional>

#include "ventari/Command.h"
#include "ventari/PropList.h"

class IDesign;
class IPropServer;
class ScriptArgInfo;

// The server of a name among the design's objects (null: none).
using PropServerResolver = std::function<IPropServer*(const AString& name)>;

class PropChangeCommand : public TarvexCommand {
public:
    static constexpr int kBadArguments = 515;
    static constexpr int kCommandFailed = 514;

    PropChangeCommand(IProject* project, IDesignEditorInstance* instance, IEditor* editor, PropServerResolver resolver,
                      const AString& serverName, int tabType, const AString& tabName, PropChangeList changes);
    bool DoIt() override;
    AString GetUndoString() const override { return L"Change Property"; }
    AString GetScriptCommand() const override { return L"ChangeProperty"; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;
    const PropChangeList& GetChanges() const { return m_changes; }
    // A sheet that is not undoable (a dialog editing a record that is not
    // in the model yet) makes its changes with commands that are not either.
    bool IsUndoable() const override { return m_undoable; }
    void SetIsUndoable(bool undoable) { m_undoable = undoable; }

    // The window's edit of rows of a server: copies of the rows with the
    // change flag. False, with the reason, for a row the server does not
    // show or that is read-only.
    static bool MakeChangeList(IPropServer& server, std::vector<std::unique_ptr<Property>> rows, PropChangeList& changes,
                               AString& error);
    // The same for one row of the server set from the texts typed into its
    // fields (SetPropertyFromTexts). A row the server does not show gives
    // true with `shown` false and no change.
    static bool MakeChangeListFromTexts(IPropServer& server, const AString& name, const std::vector<AString>& texts,
                                        PropChangeList& changes, bool& shown, AString& error);
    // Runs a recorded property change on the design (null: the instance's);
    // 0 or the error code, with `error`.
    static int DoScriptPlayback(const ScriptArgInfo& argument, AString& error, IProject* project,
                                IDesignEditorInstance* instance, IEditor* editor, const PropServerResolver& resolver,
                                IDesign* design = nullptr);

    // The three property methods of scripts, by the tab's name, the
    // object's name and the row's name. Each answers 0, 515 (no such tab or
    // row, a value that does not read) or 514 (no such object, or the
    // change was refused), with the reason in `error`.
    // GetPropertyValue: the row's value as the window shows it (a point's
    // three fields joined by ", ").
    static int DoScriptPlaybackGetPropertyValue(const AString& tabName, const AString& serverName,
                                                const AString& propertyName, AString& value, AString& error,
                                                const PropServerResolver& resolver);
    // SetPropertyValue: the row set from the text as if typed into it (a
    // point takes "x, y, z"), as one command of the design.
    static int DoScriptPlaybackSetPropertyValue(const AString& tabName, const AString& serverName,
                                                const AString& propertyName, const AString& value, AString& error,
                                                IProject* project, IDesignEditorInstance* instance, IEditor* editor,
                                                const PropServerResolver& resolver, IDesign* design);
    // GetProperties: the names of the rows the object shows on the tab.
    static int DoScriptPlaybackGetProperties(const AString& tabName, const AString& serverName,
                                             std::vector<AString>& names, AString& error,
                                             const PropServerResolver& resolver);

private:
    // The object of the name showing the tab, or null with the code and reason.
    static IPropServer* FindServer(const AString& tabName, const AString& serverName,
                                   const PropServerResolver& resolver, int& code, AString& error);
    // The row of the name that the object shows on the tab, with the
    // object and the tab's rows (the row null, with the code and reason, when
    // there is none).
    struct FoundRow {
        PropList rows;
        IPropServer* server = nullptr;
        const Property* row = nullptr;
        int code = 0;
    };
    static FoundRow FindRow(const AString& tabName, const AString& serverName, const AString& propertyName,
                            const PropServerResolver& resolver, AString& error);
    // Runs the change as one command of the design (null: the instance's).
    static int ExecuteChange(IPropServer& server, const AString& serverName, const AString& tabName,
                             PropChangeList changes, AString& error, IProject* project,
                             IDesignEditorInstance* instance, IEditor* editor, const PropServerResolver& resolver,
                             IDesign* design);

    PropServerResolver m_resolver;
    AString m_serverName;
    int m_tabType;
    AString m_tabName;
    PropChangeList m_changes;
    bool m_undoable = true;
};

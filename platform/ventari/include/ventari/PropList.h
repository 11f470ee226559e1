#pragma once
// The property servers and owners of the host's property window, and the
// property lists that carry their rows.
//
// PropList: named rows (Property.h) in the order they were added. It also
// serves as the list of an editor's local properties and variables: Set and
// Find work on value rows, which it stores as one sub-block
// (kPropertiesKeyword) of a block.
//
// IPropServer: one object whose rows the property window shows on a tab of
// its type (GetPropType). The window asks it for its rows (GetProps) and
// hands edited rows back (SetProps) inside its property-change command
// (PropChangeCommand.h); a server that changes the model puts its undo
// records into that command. Scripts address a server by GetName and a row
// by its name. The defaults answer as a server without rows.
//
// IPropEditor: the window (or dialog) that servers add themselves to.
// IPropOwner: who fills the property window (its eight operations do
// nothing by default; the last answers false).
#include <memory>
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/ReadError.h"
#include "halvane/Value.h"
#include "ventari/Property.h"

class IDesignInstance;
class IPropServer;
class TarvexCommand;
namespace io {
class CBlock;
}

// The host's context of a fill: the design instance whose model is shown
// (null: the design's only one).
struct PropContext {
    IDesignInstance* instance = nullptr;
};

// One entry of the window's change list: an edited row and its flags.
struct PropChange {
    std::unique_ptr<Property> property;
    PropFlag flags;
};
using PropChangeList = std::vector<PropChange>;
// The entries servers apply: flag 15 set, neither 21 nor 22.
bool IsAppliedChange(const PropChange& change);

class PropList {
public:
    static const wchar_t* const kPropertiesKeyword;

    PropList() = default;
    // `undoable` is the host's state of the list; kept, not used.
    explicit PropList(int undoable) : m_undoable(undoable) {}
    PropList(const PropList& other);
    PropList& operator=(const PropList& other);
    PropList(PropList&&) noexcept = default;
    PropList& operator=(PropList&&) noexcept = default;

    // ---- rows ----
    Property* AddProp(std::unique_ptr<Property> property);
    TextProp* AddTextProp(const AString& name, const AString& text, const PropFlag& flags,
                          std::unique_ptr<IEditPropClient> client = nullptr);
    ValueProp* AddValueProp(const AString& name, const Value& value, const PropFlag& flags,
                            std::unique_ptr<IEditPropClient> client = nullptr);
    V3DPointProp* AddV3DPointProp(const AString& name, const Value& x, const Value& y, const Value& z,
                                  const PropFlag& flags);
    MenuProp* AddMenuProp(const AString& name, std::vector<AString> choices, const AString& selected,
                          const PropFlag& flags);
    MenuProp* AddMenuProp(const AString& name, std::vector<AString> choices, int selected, const PropFlag& flags);
    CheckboxProp* AddCheckboxProp(const AString& name, bool value, const PropFlag& flags);
    NumberProp* AddNumberProp(const AString& name, double number, bool isInteger, int units, const PropFlag& flags);
    ButtonProp* AddButtonProp(const AString& name, std::unique_ptr<IButtonPropClient> client, const AString& text,
                              const PropFlag& flags);
    bool DoesPropExist(const AString& name) const { return FindProp(name) != nullptr; }
    // The first row of the name, or null.
    Property* FindProp(const AString& name) const;
    // True when the list has a row of the property's name and kind; `flags`
    // then holds that row's flags. The tab type is the caller's to check.
    bool MatchProp(const Property& property, int tabType, PropFlag& flags) const;
    const std::vector<std::unique_ptr<Property>>& GetProps() const { return m_rows; }
    // Appends copies of the other list's rows whose names this one lacks.
    void AppendPropsNoDuplicates(const PropList& other);
    size_t size() const { return m_rows.size(); }
    void clear() { m_rows.clear(); }

    // ---- value rows as local properties ----
    // Sets the value of the value row of the name (made when missing).
    void Set(const AString& name, const Value& value);
    // The value of the value row, or null.
    const Value* Find(const AString& name) const;
    bool Remove(const AString& name);

    // Writes the value rows as a sub-block named `keyword` of the block.
    void Write(io::CBlock& block, const AString& keyword = kPropertiesKeyword) const;
    // Reads the sub-block named `keyword`; an absent one leaves the list as it
    // is (kKeyNotFound). With `merge` the rows read are added to those kept,
    // otherwise they replace them.
    io::ReadError Read(const io::CBlock& block, bool merge, const AString& keyword = kPropertiesKeyword);

private:
    std::vector<std::unique_ptr<Property>> m_rows;
    int m_undoable = 0;
};

class IPropEditor {
public:
    virtual ~IPropEditor() = default;
    // Adds the server to the editor's tab of the type; true when it was taken.
    virtual bool AddPropServer(IPropServer* server, int tabType) = 0;
};

// A server that turns arguments recorded by older scripts into a row's current form.
class ILegacyPropertyScriptPlaybackHelper {
public:
    virtual ~ILegacyPropertyScriptPlaybackHelper() = default;
    virtual bool ConvertLegacyScriptArgs(Property& row, const io::CBlock& arguments, bool flag) = 0;
};

class IPropServer {
public:
    virtual ~IPropServer() = default;
    // The tab type the server fills (the host tab's type).
    virtual int GetPropType() const = 0;
    // The title of that tab.
    virtual AString GetTabName() const = 0;
    // Hands the server to the editor's tab of its type; the editor's answer.
    virtual bool AddToPropEditor(IPropEditor* editor)
    {
        return editor && editor->AddPropServer(this, GetPropType());
    }
    virtual void GetProps(PropList& list, const PropContext* context, int tabType, int flag)
    {
        GetPropsForTab(list, context, tabType);
    }
    virtual void GetPropsForTab(PropList& list, const PropContext* context, int tabType) {}
    // Applies the edited rows inside the host's command; true when anything changed.
    virtual bool SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType) { return false; }
    virtual AString GetDisplayText(const AString& text) const { return text; }
    virtual AString GetName() const = 0;
    virtual bool HasProp(const AString& name) const { return false; }
    // Whether the property sheet that holds the server may delete it.
    virtual bool SheetMayDelete() const { return false; }
    virtual bool SupportsLegacyScriptPlayback() const { return false; }
    virtual ILegacyPropertyScriptPlaybackHelper* GetLegacyPropertyScriptPlaybackHelper() { return nullptr; }
};

class IPropOwner {
public:
    virtual ~IPropOwner() = default;
    virtual void OnPropertyWindowShown() {}
    virtual void OnPropertyWindowHidden() {}
    virtual void OnPropertyChanged(const AString& name) {}
    virtual void OnTabChanged(int tab) {}
    virtual void OnOwnerActivated() {}
    virtual void OnOwnerDeactivated() {}
    virtual void OnRefresh() {}
    virtual bool IsReadOnly() const { return false; }
};

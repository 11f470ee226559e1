#pragma once
// IPropSheet: a sheet of property tabs as its tabs and servers see it: the
// editor, design and desktop it works for, its tabs, the commands that carry
// an edit of its rows, and the servers it holds.
//
// PropChangeManager: the changes made through a sheet since it was shown,
// one entry per server and tab with the last value of every edited row.
#include <memory>
#include <vector>

#include "ventari/PropList.h"

class IDesignEditor;
class IDesignEditorInstance;
class IDesktop;
class IEditor;
class PropTab;
class TarvexCommand;

class PropChangeManager {
public:
    struct Pending {
        IPropServer* server = nullptr;
        int tabType = 0;
        PropList rows; // copies of the edited rows, each name once
    };
    // Records the applied rows of the change (a later change of a row replaces its value).
    void Add(IPropServer& server, int tabType, const PropChangeList& changes);
    // Forgets what was recorded for the server (it is released).
    void Forget(const IPropServer* server);
    const std::vector<Pending>& GetPending() const { return m_pending; }
    bool HasPending() const { return !m_pending.empty(); }
    void ResetAll() { m_pending.clear(); }

private:
    std::vector<Pending> m_pending;
};

class IPropSheet {
public:
    virtual ~IPropSheet() = default;
    virtual bool IsUndoable() const = 0;
    virtual IPropOwner* GetPropOwner() = 0;
    virtual IDesktop* GetDesktop() = 0;
    // The design editor the sheet works for (null outside one).
    virtual IDesignEditor* GetEditorContext() = 0;
    virtual IDesignEditorInstance* GetDesignEditorInstance() = 0;
    virtual IEditor* GetEditor() = 0;
    virtual AString GetName() const = 0;
    // The first tab of the type, or null.
    virtual PropTab* GetPropTab(int tabType) const = 0;
    // A command that hands the changes to the server on the tab; undoable
    // exactly when the sheet is. The caller owns it.
    virtual std::unique_ptr<TarvexCommand> CreateChangeCommand(IPropServer& server, int tabType,
                                                               PropChangeList changes) = 0;
    // Lets go of a server the sheet holds: deleted when the server lets the
    // sheet delete it; otherwise its owner keeps it.
    virtual void ReleasePropServer(IPropServer* server) = 0;
    // The rows of every tab, each name once.
    virtual void GetProps(PropList& list) const = 0;
    // Whether a text typed into a row may name the variable.
    virtual bool DoesVariableExist(const AString& name) const = 0;
    virtual void SetSheetFlag(bool flag) = 0;
    virtual bool GetSheetFlag() const = 0;
    // Inserts the tabs, in order, at the front of `tabs`; its new size.
    virtual size_t GetPropTabs(std::vector<PropTab*>& tabs) const = 0;
    virtual PropChangeManager& GetPropChangeManager() = 0;
};

#pragma once
// DesignEditorBase: the base of a module's design editor as the desktop
// holds it (IDesignEditor) and as variable look-ups reach it
// (IVariableServer). It keeps the design and the editor's property list
// (its local properties and variables, stored under the properties keyword
// of the editor's block), and runs the editor's update after each command
// (DoUpdate calls OnCommandDone, which a module's editor overrides).
#include "desktop/IDesignEditor.h"
#include "halvane/Value.h"
#include "ventari/PropList.h"

// Resolves variable names for expressions of the editor.
class IVariableServer {
public:
    virtual ~IVariableServer() = default;
    // The value of a variable the server knows; false when it knows none.
    virtual bool ResolveVariable(const AString& name, Value& value) = 0;
    // The kind of the server (it sets `kind` and answers it).
    virtual int GetVariableServerKind(int& kind) = 0;
};

// Makes the property clients of properties read from a block (the desktop's;
// null: the rows are kept as values).
class IPropClientFactory {
public:
    virtual ~IPropClientFactory() = default;
};

class DesignEditorBase : public virtual IDesignEditor, public IVariableServer {
public:
    explicit DesignEditorBase(IDesign* design) : m_pDesignOfBase(design) {}
    ~DesignEditorBase() override = default;

    IDesign* GetDesign() override { return m_pDesignOfBase; }
    // Calls OnCommandDone; true.
    bool DoUpdate(TarvexCommand* command) override;
    // The editor's update after a command, an undo or a redo.
    virtual bool OnCommandDone(TarvexCommand* command) { return true; }

    // The editor's properties in its block, under the keyword.
    io::ReadError Read(const io::CBlock& block, IPropClientFactory* factory, int mergeState, const AString& keyword);
    bool Write(io::CBlock& block, const AString& keyword) const;
    PropList& GetLocalVariables() { return m_properties; }
    const Value* FindProp(const AString& name) const { return m_properties.Find(name); }

    bool ResolveVariable(const AString& name, Value& value) override;

private:
    IDesign* m_pDesignOfBase;
    PropList m_properties;
};

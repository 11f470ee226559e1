#pragma once
// CLayoutImportHelper: imports one DXF or GDSII layout file into a design
// through outside components found by name: the layout translator
// ("Pellavor"), which prepares a translation for the design with a
// temporary script file (".vbs"), and a converter ("DXFToAurelon" or
// "GDSIIToAurelon") that carries the translation out into the design. Not
// a command: made for one file, ImportLayout once, gone.
//
// The temporary script is created exclusively (mode 0600) in a folder of
// its own (mode 0700) under the host's temporary folder, so that no other
// user can put a script of their own in its place; both go after the
// import. A component that is not installed, or a translation that is not
// given, is reported (190 translator, 191 GDSII converter, 192 DXF
// converter; group 120065) and nothing is imported.
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Files.h"
#include "ventari/ScriptArgInfo.h"

class CSolidraManager;
class IDesign;
class IDesignInstance;
class IEditor;
class IProject;
class ISolidraUtilityFunctions;

// What the outside components offer. The factory of each is the object its
// library's getter answers.
class ILayoutTranslation {
public:
    virtual ~ILayoutTranslation() = default;
};

class ILayoutTranslatorFactory {
public:
    virtual ~ILayoutTranslatorFactory() = default;
    // A new translation (the caller deletes it), or null.
    virtual ILayoutTranslation* CreateTranslation(const AString& scriptFile, const LongFileName& layoutFile,
                                                  IDesign* design, void* geometryManager, int movementMode,
                                                  const std::vector<AString>& partNames) = 0;
};

class ILayoutImporter {
public:
    virtual ~ILayoutImporter() = default;
    virtual bool RunForScript(IProject* project, IDesignInstance* instance, const ScriptArgInfo& argument) = 0;
    virtual bool RunForFile(IProject* project, IDesignInstance* instance, const LongFileName& file, bool flag) = 0;
};

class ILayoutConverterFactory {
public:
    virtual ~ILayoutConverterFactory() = default;
    // A new importer (the caller deletes it). The DXF converter takes
    // (editor, translation), the GDSII converter (translation, editor):
    // each gets them in its own order through this one operation.
    virtual ILayoutImporter* CreateImporter(IEditor* editor, ILayoutTranslation* translation, int designValue) = 0;
};

// The factory of an outside component by its name, or null when it is not
// installed. The process's lookup (the import's own components, then
// TarvGetDllFactory) unless a test sets another; null puts the process's
// back.
using LayoutComponentLookup = void* (*)(const AString& name);
void SetLayoutComponentLookup(LayoutComponentLookup lookup);

class CLayoutImportHelper {
public:
    CLayoutImportHelper(IDesign* design, IEditor* editor, const LongFileName& file, ISolidraUtilityFunctions* host,
                        CSolidraManager* hub);
    // From a script's argument: its "FileName" is the layout file.
    CLayoutImportHelper(IDesign* design, IEditor* editor, const ScriptArgInfo& argument,
                        ISolidraUtilityFunctions* host, CSolidraManager* hub);

    bool IsScripted() const { return m_scripted; }
    bool IsDXF() const;
    bool IsGDSII() const;
    const LongFileName& GetLayoutFile() const { return m_file; }
    bool ImportLayout();

private:
    IDesign* m_design;
    IEditor* m_editor;
    LongFileName m_file;
    ISolidraUtilityFunctions* m_host;
    CSolidraManager* m_hub;
    ScriptArgInfo m_argument;
    bool m_scripted = false;
};

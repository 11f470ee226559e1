#pragma once
// "Import": one new part per body of a CAD or kernel body file.
//
// CNativeBodyData is the command's record; it owns the import's parameter
// record (block "NativeBodyParameters": the source file and, in scripts, the
// heal and check options, the file type, the stitch tolerance and whether
// free surfaces come too). CImportCmdEd runs the operations manager's import
// inside one undoable geometry operation, gives the new parts the preferred
// transparency and selects them. A file that cannot be read makes the
// command fail and change nothing; undo removes every imported part.
#include <memory>
#include <vector>

#include "geomkernel/NativeBodyParameters.h"
#include "solidra/SolidraCommand.h"
#include "ventari/Command.h"

class CSolidraManager;
class IDesignInstance;

class CNativeBodyData {
public:
    // Bound to the design instance, or without one to the active view's.
    explicit CNativeBodyData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    virtual ~CNativeBodyData();
    CNativeBodyData(const CNativeBodyData&) = delete;
    CNativeBodyData& operator=(const CNativeBodyData&) = delete;

    void SetSourceFile(const AString& file) { m_pParameters->sourceFile = file; }
    void SetHealOption(int option) { m_pParameters->healOption = option; }
    void SetCheckModel(bool check) { m_pParameters->checkModel = check; }
    void SetFileType(int type) { m_pParameters->fileType = type; }
    void SetOptions(const AString& options) { m_pParameters->options = options; }
    void SetMaxStitchTol(double tolerance) { m_pParameters->maxStitchTol = tolerance; }
    void SetImportFreeSurfaces(bool import) { m_pParameters->importFreeSurfaces = import; }
    CNativeBodyParameters& GetParameters() const { return *m_pParameters; }

    // The parameter record's check; with `handMessages`, the script command
    // is then prepared (messages handed on).
    bool Validate(bool handMessages) const;
    // Reads a script's "NativeBodyParameters" block; false (with a message
    // of the script command) when it does not fit.
    bool SetFromScriptArgument(const ScriptArgInfo& argument);
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const;
    std::unique_ptr<CNativeBodyData> Clone() const;

    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
    std::unique_ptr<CNativeBodyParameters> m_pParameters;
};

class CImportCmdEd : public CSolidraCommandBase {
public:
    CImportCmdEd(const CNativeBodyData& data, CSolidraManager* hub);
    ~CImportCmdEd() override;
    bool DoIt() override;
    AString GetUndoString() const override { return L"Import"; }
    AString GetScriptCommand() const override { return L"Import"; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CNativeBodyData> m_pData;
};

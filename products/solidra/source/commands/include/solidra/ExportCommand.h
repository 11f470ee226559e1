#pragma once
// "Export": writes the bodies of the model's top-level parts to a file.
//
// CExportData is the command's record, block "ExportParameters" ("File
// Name", "Major Version", "Minor Version"); the file type follows from the
// name's extension (LongFileName::GetFileType). CExportCmdEd runs it: the
// mesh and CAD exchange formats (STL, DXF, STEP, IGES, OBJ, PLY, OFF, 3MF)
// through the operations manager, the kernel's own body files (.brep,
// .bbrep, .brepz) through the geometry manager with the format version. The
// command changes nothing in the model, never enters the undo stack and is
// recorded for scripts as "Export" with the record's block.
#include <memory>
#include <vector>

#include "halvane/Files.h"
#include "halvane/StreamioBlockObject.h"
#include "ventari/Command.h"

class CSolidraManager;
class IDesignInstance;

class CExportData : public io::CStreamio_block_object {
public:
    // Bound to the design instance, or without one to the active view's.
    explicit CExportData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    CExportData(const CExportData& other);
    std::unique_ptr<CExportData> Clone() const { return std::make_unique<CExportData>(*this); }

    AString GetBlockName() const override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetFileName(const LongFileName& file, int fileType);
    void SetVersion(short major, short minor);
    const LongFileName& GetFileName() const { return m_fileName; }
    int GetFileType() const { return m_fileType; }
    short GetMajorVersion() const { return m_majorVersion; }
    short GetMinorVersion() const { return m_minorVersion; }

    // The record has nothing to check.
    // False, with a message naming the extension, for a file whose type no
    // writer has (no extension, ".txt", ".sdm"): it would be written in
    // another format than its name says.
    bool Validate() const;
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const;
    // Reads a script's "ExportParameters" block; false (with a message of
    // the script command) when it does not fit.
    bool SetFromScriptArgument(const ScriptArgInfo& argument);
    static AString GetCommandName();
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
    LongFileName m_fileName;
    int m_fileType = 11;
    short m_majorVersion = -1;
    short m_minorVersion = -1;
};

class CExportCmdEd : public NonUndoableCommand {
public:
    CExportCmdEd(const CExportData& data, CSolidraManager* hub);
    ~CExportCmdEd() override;
    bool DoIt() override;
    AString GetScriptCommand() const override { return CExportData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CExportData> m_pData;
    CSolidraManager* m_pManager;
};

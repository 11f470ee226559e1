#pragma once
// "ExportModelImageToFile": writes a picture of a design's model to a file
// through the design editor's image export, at a size in pixels and with two
// display switches (CSolidraSaveImageParams: show the axes, show the grid,
// each "True", "False" or "Default"). The command changes nothing in the
// model and never enters the undo stack; it is recorded for scripts as
// ("file", width, height, ["NAME:SaveImageParams", "ShowAxis:=", "...",
// "ShowGrid:=", "..."]).
#include <vector>

#include "halvane/AString.h"
#include "solidra/EditorWindows.h"
#include "ventari/Command.h"

class IDesignInstance;

// Who renders and writes the picture (the design editor).
class IModelImageExporter {
public:
    virtual ~IModelImageExporter() = default;
    // False with the reason in `error` when the picture could not be written.
    virtual bool ExportImageToFile(const AString& path, int width, int height, const CSolidraSaveImageParams& params,
                                   IDesignInstance* instance, AString& error) = 0;
};

// The texts of the switches: 0 "True", 1 "False", 2 "Default". Another
// value (text, in any case) is reported to the assertion handler and gives
// "Default" (2).
AString SaveImageSwitchToText(int value);
int SaveImageSwitchFromText(const AString& text);

// The switches from a script's fourth argument (its elements "ShowAxis" and
// "ShowGrid"; a missing one is Default).
CSolidraSaveImageParams SaveImageParamsFromScriptArgument(const ScriptArgInfo& argument);
ScriptArgInfo SaveImageParamsToScriptArgument(const CSolidraSaveImageParams& params);

class CExportModelImageToFileCmd : public NonUndoableCommand {
public:
    static constexpr const wchar_t* kScriptCommand = L"ExportModelImageToFile";
    // The largest picture, as the 3D view draws it: each side at most
    // kMaxImageSide pixels and at most kMaxImagePixels (16 million) in all.
    // A side of 0 takes the view's own.
    static constexpr int kMaxImageSide = 16384;
    static constexpr long long kMaxImagePixels = 1LL << 24;
    // Why a picture of width x height pixels cannot be made; empty when it can.
    static AString ImageSizeProblem(int width, int height);

    // A null design instance is reported to the assertion handler ("m_idi").
    CExportModelImageToFileCmd(const TarvexCommandContext& context, IModelImageExporter* exporter, const AString& file,
                               int width, int height, IDesignInstance* instance);

    bool DoIt() override;
    AString GetScriptCommand() const override { return kScriptCommand; }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;
    void SetSaveImageParams(const ScriptArgInfo& argument) { m_params = SaveImageParamsFromScriptArgument(argument); }
    void SetSaveImageParams(const CSolidraSaveImageParams& params) { m_params = params; }
    const CSolidraSaveImageParams& GetSaveImageParams() const { return m_params; }
    // Why the last DoIt failed (empty after a success).
    const AString& GetError() const { return m_error; }

private:
    int m_width;
    int m_height;
    IModelImageExporter* m_exporter;
    AString m_file;
    CSolidraSaveImageParams m_params;
    IDesignInstance* m_instance;
    AString m_error;
};

#pragma once
// "AnimateVariable": the design's window shows the model with a design
// variable swept from a start to a stop value in a number of steps, one
// frame after the other, and writes each frame as a picture when a folder is
// given ("frame-1.png", "frame-2.png", ... there). The design and its
// variables are as they were afterwards; the command never enters the undo
// stack. Recorded for scripts as one block:
// ["NAME:AnimationSetup", "Variable:=", "h", "Start:=", "1mm", "Stop:=",
// "5mm", "Steps:=", 5, "ImageFolder:=", ""].
#include <memory>

#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"
#include "solidra/SolidraCommand.h"

class CSolidraManager;
class IDesignInstance;
class CAnimateVariableData;

// Who shows the animation (the design editor).
class IVariableAnimator {
public:
    virtual ~IVariableAnimator() = default;
    // False with the reason in `error` when the animation could not be shown
    // or a picture could not be written.
    virtual bool AnimateVariable(const CAnimateVariableData& setup, IDesignInstance* instance, AString& error) = 0;
};

class CAnimateVariableData : public io::CStreamio_block_object {
public:
    explicit CAnimateVariableData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    CAnimateVariableData(const CAnimateVariableData& other);
    std::unique_ptr<CAnimateVariableData> Clone() const { return std::make_unique<CAnimateVariableData>(*this); }

    AString GetBlockName() const override { return L"AnimationSetup"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetSweep(const AString& variable, const Value& start, const Value& stop, int steps);
    void SetImageFolder(const AString& folder) { m_folder = folder; }
    const AString& GetVariable() const { return m_variable; }
    const Value& GetStart() const { return m_start; }
    const Value& GetStop() const { return m_stop; }
    int GetSteps() const { return m_steps; }
    const AString& GetImageFolder() const { return m_folder; }
    // A variable name and at least one step; whether the design has the
    // variable and the values fit it is the view's to say.
    bool IsValid(bool notify) const;
    static AString GetCommandName() { return L"AnimateVariable"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    IDesignInstance* GetDesignInstance() const { return m_instance; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    AString m_variable;
    Value m_start;
    Value m_stop;
    int m_steps = 0;
    AString m_folder;
    CSolidraManager* m_pManager;
    IDesignInstance* m_instance;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CAnimateVariableCmd : public CSolidraCommandBase {
public:
    CAnimateVariableCmd(const CAnimateVariableData& data, CSolidraManager* hub);
    bool DoIt() override;
    bool IsUndoable() const override { return false; }
    AString GetScriptCommand() const override { return CAnimateVariableData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;
    // Why the last DoIt failed (empty after a success).
    const AString& GetError() const { return m_error; }

private:
    std::unique_ptr<CAnimateVariableData> m_pData;
    AString m_error;
};

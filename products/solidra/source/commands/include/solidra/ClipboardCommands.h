#pragma once
// Copy and paste of model objects through the system clipboard.
//
// The clipboard block "TopLevelCopyData", kept as stored-block text in the
// clipboard format of the same name, holds in this order: "ModelUnits" (the
// copied model's length unit), "GeometryCore" (the copied parts with every
// object they rest on, as the geometry core copies them), "Variables" (the
// design variables they and their materials use, one value each),
// "DesignData" (the design's own data about them), "MaterialDefinitions"
// (the project library's definitions of their materials) and "Datasets"
// (the project's and the design's datasets that the materials and variables
// refer to, one block per dataset server, named by the server). Readers
// refuse a block that lacks any of the five sub-blocks.
//
// "Copy" (CCopyData, CCopyCmdEd): the named parts (and what they rest on)
// into the block and onto the clipboard; never on the undo stack, nothing
// of the model changes. A copy that is refused leaves the clipboard as it
// was; one whose geometry does not copy still writes the rest of the block.
// "Paste" (CPasteData, CPasteCmdEd) adds the block's objects to the model
// under new IDs and unique names, with their variables, datasets,
// materials and the design's data about them;
// "ImportFromClipboard" (CPasteOverData, CPasteOverCmdEd) replaces the
// model by them, in the copied model's length unit. Both are one undo
// step; a block that does not read, misses a sub-block (62, with the
// reason) or brings a variable of a name the design has (271) changes
// nothing.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "halvane/Block.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"
#include "solidra/SolidraCommand.h"

class CSolidraIDMap;
class Variable;

// The module's side of the clipboard: the block's name and sub-blocks, its
// text on the system clipboard, its variables.
class CSolidraClipboard {
public:
    static AString GetClipboardBlockName() { return L"TopLevelCopyData"; }
    // The sub-blocks every block holds, in their order.
    static const std::vector<AString>& GetSubBlockNames();
    // Empties the clipboard for `owner` and puts the block there.
    static bool WriteToWinClipboard(const io::CBlock& block, const AString& owner);
    // The block on the clipboard; false, with the reason, when there is none
    // or it does not read.
    static bool ReadFromWinClipboardData(io::CBlock& block, AString& why);
    // The block from the clipboard's bytes, checked as ReadFromWinClipboardData checks it.
    static bool ReadBlockFromBytes(const std::string& bytes, io::CBlock& block, AString& why);
    // The first of the five sub-blocks that the block lacks (empty: none).
    static AString FirstMissingSubBlock(const io::CBlock& block);
    static void WriteVariables(const std::vector<Variable*>& variables, io::CBlock& block);
    // The variables of a "Variables" block; false, with the reason, for an
    // item that is no value.
    static bool ReadVariables(const io::CBlock& block, std::vector<std::pair<AString, Value>>& variables,
                              AString& why);
};

class CCopyData : public io::CStreamio_block_object {
public:
    explicit CCopyData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    CCopyData(const CCopyData& other);
    std::unique_ptr<CCopyData> Clone() const { return std::make_unique<CCopyData>(*this); }

    AString GetBlockName() const override { return L"Selections"; }
    // "Selections": the names of the parts, then the points, then the planes;
    // on reading a name that is none of these posts 34 and makes the record invalid.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void AddParts(const std::vector<int>& ids) { m_partIDs.insert(m_partIDs.end(), ids.begin(), ids.end()); }
    void AddPlanes(const std::vector<int>& ids) { m_planeIDs.insert(m_planeIDs.end(), ids.begin(), ids.end()); }
    void AddPoints(const std::vector<int>& ids) { m_pointIDs.insert(m_pointIDs.end(), ids.begin(), ids.end()); }
    const std::vector<int>& GetPartIDs() const { return m_partIDs; }
    const std::vector<int>& GetPlaneIDs() const { return m_planeIDs; }
    const std::vector<int>& GetPointIDs() const { return m_pointIDs; }
    // Every ID names its object (29, 52, 53) and several parts are all
    // top-level parts (135); every failing ID is told.
    bool Validate(bool notify) const;
    static AString GetCommandName() { return L"Copy"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    bool CheckTopLevelParts() const;

    std::vector<int> m_pointIDs;
    std::vector<int> m_planeIDs;
    std::vector<int> m_partIDs;
    bool m_isValid = true;
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CCopyCmdEd : public CSolidraCommandBase {
public:
    CCopyCmdEd(const CCopyData& data, CSolidraManager* hub);
    bool DoIt() override;
    bool IsUndoable() const override { return false; }
    // Writes the clipboard block into `block` (and onto the clipboard when
    // asked and the geometry copied); false when the record is refused
    // (the block is left as it was) or the geometry did not copy.
    bool CopyToBlock(io::CBlock& block, bool writeToClipboard);
    AString GetScriptCommand() const override { return CCopyData::GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override;

private:
    std::unique_ptr<CCopyData> m_pData;
};

class CPasteData : public io::CStreamio_block_object {
public:
    explicit CPasteData(CSolidraManager* hub, IDesignInstance* instance = nullptr);
    CPasteData(const CPasteData& other);
    AString GetBlockName() const override { return L"Selections"; }
    io::ReadError DoDataExchange(io::CBlock&, bool) override { return io::kNoError; }
    virtual std::unique_ptr<CPasteData> Clone() const { return std::make_unique<CPasteData>(*this); }
    virtual AString GetCommandName() const { return L"Paste"; }
    CSolidraManager* GetManager() const { return m_pManager; }
    const TarvexCommandContext& GetContext() const { return *m_pCommandContext; }

private:
    CSolidraManager* m_pManager;
    std::unique_ptr<TarvexCommandContext> m_pCommandContext;
};

class CPasteOverData : public CPasteData {
public:
    using CPasteData::CPasteData;
    std::unique_ptr<CPasteData> Clone() const override { return std::make_unique<CPasteOverData>(*this); }
    AString GetCommandName() const override { return L"ImportFromClipboard"; }
};

class CPasteCmdEd : public CSolidraCommandBase {
public:
    // `block` (not owned, copied when the command runs): the block to paste
    // instead of the clipboard's; such a paste is not recorded for scripts.
    CPasteCmdEd(const CPasteData& data, CSolidraManager* hub, const io::CBlock* block = nullptr);
    bool DoIt() override;
    AString GetUndoString() const override { return m_pData->GetCommandName(); }
    AString GetScriptCommand() const override { return m_pBlock ? AString() : m_pData->GetCommandName(); }
    void GetScriptArguments(std::vector<ScriptArgInfo>& arguments) const override { arguments.clear(); }
    // The geometry of the whole block into the model.
    virtual bool PasteGeometry(const io::CBlock& block, CSolidraIDMap& map);

private:
    std::unique_ptr<CPasteData> m_pData;
    const io::CBlock* m_pBlock;
};

class CPasteOverCmdEd : public CPasteCmdEd {
public:
    using CPasteCmdEd::CPasteCmdEd;
    bool PasteGeometry(const io::CBlock& block, CSolidraIDMap& map) override;
};

#pragma once
// Face and edge selection records: per-part records (CSelectionsData, one
// parameter record per selected part, in selection order) that differ from
// part to part, since each names faces or edges of its own part. A name
// given twice keeps its first place only, so no part gets two records.
//
// Their parameters argument is one block "Parameters" holding every record
// as a sub-block, in selection order; reading walks the sub-blocks and the
// records together, so a script replays such a command only when it selects
// the same parts in the same order as the recording. The sub-blocks are
// written in scripting mode: without "KernelVersion" and the part's ID,
// which the selection supplies.
//
// Their commands are selection commands (CSelectionsCmdEd).
#include <memory>
#include <vector>

#include "solidra/SelectionsData.h"

// The "Parameters" block of a face or edge selection record.
class CEntitySelectionsIO : public io::CStreamio_block_object {
public:
    explicit CEntitySelectionsIO(CSelectionsData& owner) : m_owner(owner) {}
    AString GetBlockName() const override { return L"Parameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

private:
    CSelectionsData& m_owner;
};

class CEntitySelectionsData : public CSelectionsData {
public:
    CEntitySelectionsData(CSolidraManager* hub, IDesignEditorInstance* instance, bool hasPartAttributes,
                          bool materialOnly, bool hasParameters);
    ~CEntitySelectionsData() override;
    // Looks the names up (each once), then one fresh record per resolved part.
    bool SetSelections(const std::vector<AString>& names) override;
    void ResetParameters(int partID) override { ResetTo(partID, nullptr); }
    // The "Parameters" block into the records, the n-th sub-block to the n-th record.
    bool SetFromScriptArgument(const ScriptArgInfo& argument) override;
    // One argument: the "Parameters" block with every record.
    void GetParametersScriptArgument(std::vector<ScriptArgInfo>& arguments) override;

private:
    std::unique_ptr<CEntitySelectionsIO> m_pSelectionsIO;
};

class CFaceSelectionsData : public CEntitySelectionsData {
public:
    using CEntitySelectionsData::CEntitySelectionsData;
};

class CEdgeSelectionsData : public CEntitySelectionsData {
public:
    using CEntitySelectionsData::CEntitySelectionsData;
};

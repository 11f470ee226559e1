#pragma once
// The host's dataset server: the datasets of a project or of a design, each
// a name and its (x, y) points under an ID of the server. A value refers to
// a dataset by its name, as a quoted text or a word of its expression
// ("pwl(\"eps_f\", 2)", `curve = "tbl"`). Datasets travel with a copy of
// parts as blocks "Dataset" ("Name", "X", "Y") in the server's block.
#include <functional>
#include <memory>
#include <vector>

#include "desktop/IDatasetServer.h"
#include "halvane/DeltaState.h"

class CDatasetManager : public IDatasetServer {
public:
    struct Dataset {
        int id;
        AString name;
        std::vector<double> x;
        std::vector<double> y;
    };

    explicit CDatasetManager(AString blockName) : m_blockName(std::move(blockName)) {}

    AString GetBlockName() override { return m_blockName; }
    void GetDatasetsReferencedBy(const Value& value, std::set<int>& ids) override;
    void ExportDatasetsToBlock(const std::set<int>& ids, io::CBlock& block) override;
    bool ImportDatasetsFromBlock(const io::CBlock& block, TarvexCommand* command, AString& why) override;

    // A new dataset; its ID, or -1 for a name that is empty or taken or
    // points that are not pairs.
    int AddDataset(const AString& name, const std::vector<double>& x, const std::vector<double>& y);
    bool RemoveDataset(int id);
    const Dataset* FindDataset(int id) const;
    const Dataset* FindDataset(const AString& name) const;
    const std::vector<Dataset>& GetDatasets() const { return m_datasets; }

private:
    AString m_blockName;
    std::vector<Dataset> m_datasets;
    int m_nextID = 1;
};

// A change of the host's own data made inside a command: undone and redone
// with the command.
class CHostDeltaState : public TarvexDeltaState {
public:
    CHostDeltaState(std::function<void()> undo, std::function<void()> redo)
        : TarvexDeltaState(true), m_undo(std::move(undo)), m_redo(std::move(redo))
    {
    }
    void UndoIt() override
    {
        m_undo();
        TarvexDeltaState::UndoIt();
    }
    void RedoIt() override
    {
        m_redo();
        TarvexDeltaState::RedoIt();
    }

private:
    std::function<void()> m_undo;
    std::function<void()> m_redo;
};

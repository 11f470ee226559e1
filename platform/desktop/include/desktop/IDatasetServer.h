#pragma once
// Datasets: named tables of (x, y) points that material properties and
// variable values refer to. The project and each design keep theirs in a
// dataset server; a value refers to a dataset by naming it (as a quoted text
// or a word of its expression). A copy of parts carries the datasets that
// its materials and variables refer to, one block per server.
#include <map>
#include <set>

#include "halvane/AString.h"

namespace io {
class CBlock;
}
class TarvexCommand;
class Value;

class IDatasetServer {
public:
    virtual ~IDatasetServer() = default;
    // The name of the block the server writes its datasets into
    // ("ProjectDatasets", "DesignDatasets").
    virtual AString GetBlockName() = 0;
    // Adds the IDs of the server's datasets that the value names.
    virtual void GetDatasetsReferencedBy(const Value& value, std::set<int>& ids) = 0;
    // Writes the datasets of these IDs into the block, one block "Dataset"
    // each; IDs the server does not know are left out.
    virtual void ExportDatasetsToBlock(const std::set<int>& ids, io::CBlock& block) = 0;
    // Adds the block's datasets whose names the server lacks (a dataset of
    // a name it has is kept as it is); with a command, undoing the command
    // takes them out again. False, with the reason, for a block that does
    // not read (then nothing is added).
    virtual bool ImportDatasetsFromBlock(const io::CBlock& block, TarvexCommand* command, AString& why) = 0;
};

// Dataset server to the IDs of its datasets that something refers to.
using DatasetReferences = std::map<IDatasetServer*, std::set<int>>;

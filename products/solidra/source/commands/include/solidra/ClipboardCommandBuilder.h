#pragma once
// CClipboardCommandBuilder: the document's Copy, Paste and Import From
// Clipboard commands on the data manager's selection.
//   Copy: the selected top-level parts with a body, in selection order; a
//     selected part picked in the history tree (an operand part, a part
//     without a body) is copied only when it is the one such part and no
//     part with a body is selected. Several of them and no part with a body:
//     message 138 (group 120077) and nothing is copied; beside parts with a
//     body they are left out and message 225 says so.
//   Paste, ImportFromClipboard: the block on the clipboard; the commands
//     report their own refusals.
// For the rest of the desktop: the clipboard block of the listed parts that
// have a body, written into a block of the caller's (the clipboard is left
// alone), and the paste of such a block (not recorded for scripts).
#include <vector>

class CSolidraManager;
namespace io {
class CBlock;
}

class CClipboardCommandBuilder {
public:
    explicit CClipboardCommandBuilder(CSolidraManager& hub) : m_hub(hub) {}

    void ExecuteCopy();
    void ExecutePaste();
    void ExecutePasteOver();
    bool CopyPartsToBlock(const std::vector<int>& partIDs, io::CBlock& block);
    bool PasteBlock(const io::CBlock& block, bool over);

private:
    CSolidraManager& m_hub;
};

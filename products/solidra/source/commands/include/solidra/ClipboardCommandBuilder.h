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
class CSolidraManager;

class CClipboardCommandBuilder {
public:
    explicit CClipboardCommandBuilder(CSolidraManager& hub) : m_hub(hub) {}

    void ExecuteCopy();
    void ExecutePaste();
    void ExecutePasteOver();

private:
    CSolidraManager& m_hub;
};

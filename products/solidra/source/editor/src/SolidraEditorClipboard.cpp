// The editor's copy and paste of blocks for the rest of the desktop.
#include "solidra/ClipboardCommandBuilder.h"
#include "solidra/SolidraEditor.h"

bool CSolidraEditor::CopyToBlock(const std::vector<int>& partIDs, io::CBlock& block)
{
    CSolidraManager* hub = GetManager();
    return hub && CClipboardCommandBuilder(*hub).CopyPartsToBlock(partIDs, block);
}

bool CSolidraEditor::PasteFromBlock(const io::CBlock& block)
{
    CSolidraManager* hub = GetManager();
    return hub && CClipboardCommandBuilder(*hub).PasteBlock(block, false);
}

bool CSolidraEditor::PasteOverFromBlock(const io::CBlock& block)
{
    CSolidraManager* hub = GetManager();
    return hub && CClipboardCommandBuilder(*hub).PasteBlock(block, true);
}

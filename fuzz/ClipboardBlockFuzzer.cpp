// The copied objects on the clipboard, any bytes: the block reads or is
// refused with a reason; what reads is named "TopLevelCopyData", holds the
// five sub-blocks, writes a text that reads back the same, and its
// variables read or are refused with a reason.
#include "FuzzSupport.h"
#include "halvane/TokenStream.h"
#include "solidra/ClipboardCommands.h"

namespace {

std::vector<fuzz::Seed> Seeds()
{
    io::CBlock block(CSolidraClipboard::GetClipboardBlockName());
    block.Add(L"ModelUnits", AString(L"mm"));
    for (const AString& name : CSolidraClipboard::GetSubBlockNames())
        block.AddBlock(name);
    block.FindBlock(L"Variables")->Add(L"h", Value(L"3mm", Units::kMillimeter));
    block.FindBlock(L"Datasets")->AddBlock(L"ProjectDatasets");
    io::CToken_ostream out;
    out.WriteBlock(block);
    return {{"copy", out.Text()}};
}
} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    io::CBlock block;
    AString why;
    if (!CSolidraClipboard::ReadBlockFromBytes(fuzz::Text(data, size), block, why)) {
        fuzz::Require(!why.empty(), "a refused block says why");
        return 0;
    }
    fuzz::Require(block.Name() == CSolidraClipboard::GetClipboardBlockName(), "the block's name");
    fuzz::Require(CSolidraClipboard::FirstMissingSubBlock(block).empty(), "every sub-block is there");
    io::CToken_ostream out;
    out.WriteBlock(block);
    if (out.good()) {
        io::CBlock again;
        fuzz::Require(CSolidraClipboard::ReadBlockFromBytes(out.Text(), again, why),
                      "what reads writes a block that reads");
        io::CToken_ostream twice;
        twice.WriteBlock(again);
        fuzz::Require(twice.Text() == out.Text(), "and writes the same text again");
    }
    std::vector<std::pair<AString, Value>> variables;
    if (!CSolidraClipboard::ReadVariables(*block.FindBlock(L"Variables"), variables, why))
        fuzz::Require(!why.empty(), "refused variables say why");
    return 0;
}

// The stored-block reader on any text: it reads or refuses with an error, and
// what it reads writes a text that reads back to the same text. Every item is
// also read as each kind, and typed values are evaluated.
#include <cmath>
#include <limits>

#include "FuzzSupport.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {

// ReadItems and ReadItem call each other, so one of them has to be declared ahead.
void ReadItem(const io::CBlock_item& item);

void ReadItems(const io::CBlock& block)
{
    for (const io::CBlock_item& item : block)
        ReadItem(item);
}

// Asks the item for each kind in turn and ignores whether it agrees, so a mismatch is no failure
// here. It then goes down into sub-blocks and function arguments, and the recursion gets as deep
// as the input nests them.
void ReadItem(const io::CBlock_item& item)
{
    bool b;
    int i;
    long long l;
    double d;
    AString s;
    Value v;
    std::vector<double> reals;
    (void)item.Get(b);
    (void)item.Get(i);
    (void)item.Get(l);
    (void)item.Get(d);
    (void)item.Get(s);
    (void)item.Get(reals);
    // A negative answer means no value was read, so v is evaluated only after a read that
    // succeeded.
    if (item.Get(v) >= 0) {
        double si = 0;
        AString error;
        (void)v.Evaluate(si, error);
    }
    if (const io::CBlock* sub = item.GetIfBlock())
        ReadItems(*sub);
    if (const io::CBlock_func* func = item.GetIfFunction())
        for (const io::CBlock_item& argument : *func)
            ReadItem(argument);
}

std::vector<fuzz::Seed> Seeds()
{
    io::CBlock block(L"Design");
    block.Add(L"Flag", true);
    block.Add(L"Count", 42);
    block.Add(L"Small", short(-7));
    block.Add(L"Large", 1234567890123LL);
    block.Add(L"Real", 0.1);
    block.Add(L"Tiny", std::numeric_limits<double>::denorm_min());
    block.Add(L"Name", L"quoted \"text\" with \\ and\nnew line");
    block.Add(L"Size", Value(L"2*h+1mm", Units::kMillimeter));
    // A stored value that is a long flat chain of operators.
    AString chain;
    // The loop's 5000 pieces and the final "1" make a sum of 5001 ones, long but without any
    // nesting.
    for (int i = 0; i < 5000; ++i)
        chain += L"1+";
    block.Add(L"Chain", Value(chain + L"1", 90));
    io::CBlock& sub = block.AddBlock(L"Part");
    sub.Add(L"ID", 6);
    sub.AddBlock(L"Empty");
    io::CBlock_func& func = sub.AddFunction(L"Position");
    func.AddUnnamed(1.5);
    func.AddUnnamed(L"x");
    func.AddNamed(L"Unit", L"mm");
    io::CBlock_vec& vec = sub.AddVector(L"Points");
    vec.AddInt(3);
    vec.AddReal(-2.5);
    io::CBlock nested(L"Outer");
    io::CBlock* inner = &nested;
    // After each step inner points at the block just added, so "Deep" ends up inside the twentieth
    // "Level" below "Outer".
    for (int depth = 0; depth < 20; ++depth)
        inner = &inner->AddBlock(L"Level");
    inner->Add(L"Deep", 1);
    return {{"design", io::BlockToText(block)}, {"nested", io::BlockToText(nested)}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    io::CBlock block;
    AString error;
    if (!io::BlockFromText(fuzz::Text(data, size), block, error))
        return 0;
    ReadItems(block);
    // The later comparison is between two written texts and not with the input, which may be laid
    // out differently from what the writer produces and still be valid.
    const std::string written = io::BlockToText(block);
    io::CBlock reread;
    fuzz::Require(io::BlockFromText(written, reread, error), "a block that was read reads again once written");
    fuzz::Require(io::BlockToText(reread) == written, "a block read from its own text writes the same text");
    return 0;
}

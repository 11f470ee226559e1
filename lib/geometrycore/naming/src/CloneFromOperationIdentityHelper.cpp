/*
 * Keeps three maps from source ID to clone ID, for faces, edges and vertices, and moves them
 * between a model's block and memory. Reading accepts two layouts, a list of named values or an
 * older block of OldID/NewID entries, while writing produces the named list alone. Translation
 * replaces maps by those of an older record. The kind index 0, 1, 2 selects the map and both of
 * its stored names, so the name tables and Map must keep the same order.
 */
#include "geometrycore/CloneFromOperationIdentityHelper.h"

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"

namespace {
const wchar_t* const kLists[3] = {L"CloneFaces", L"CloneEdges", L"CloneVertices"};
const wchar_t* const kOlderLists[3] = {L"OriginalFacesToCloneFacesMap", L"OriginalEdgesToCloneEdgesMap",
                                       L"OriginalVerticesToCloneVerticesMap"};

// A clone ID stored as decimal text (or, leniently, as an integer).
bool ReadDecimal(const io::CBlock_item& item, int& out)
{
    if (item.IsInteger())
        return item.Get(out) == io::kNoError;
    const AString* text = item.GetIfString();
    return text && text->ToInt(out);
}

// The entry's name is the source ID and its value the clone ID: an entry named 12 with the text 40
// gives map[12] = 40. A bad entry is passed over and noted as kPartlyRead, and a repeated source
// keeps the last clone.
io::ReadError ReadList(const io::CBlock_func& list, CloneFromOperationIdentityHelper::IDMap& map)
{
    io::CReadError status;
    for (const io::CBlock_item& entry : list) {
        int source = id::invalidID, clone = id::invalidID;
        const bool ok = entry.Name().ToInt(source) && ReadDecimal(entry, clone);
        TAV_ASSERT_TEXT(ok, "sourceID and cloneID are numbers");
        if (!ok) {
            status += io::kPartlyRead;
            continue;
        }
        map[source] = clone;
    }
    return status;
}

io::ReadError ReadOlderList(const io::CBlock& list, CloneFromOperationIdentityHelper::IDMap& map)
{
    io::CReadError status;
    for (const io::CBlock_item& item : list) {
        const io::CBlock* entryBlock = item.GetIfBlock();
        if (!entryBlock) {
            status += io::kPartlyRead;
            continue;
        }
        // The list is const, so the exchange works on a copy of the entry.
        io::CBlock entry = *entryBlock;
        int source = id::invalidID, clone = id::invalidID;
        const bool ok = io::DoDataExchange(entry, true, L"OldID", source) == io::kNoError &&
                        io::DoDataExchange(entry, true, L"NewID", clone) == io::kNoError;
        TAV_ASSERT_TEXT(ok, "OldID and NewID");
        if (!ok) {
            status += io::kPartlyRead;
            continue;
        }
        map[source] = clone;
    }
    return status;
}
} // namespace

CloneFromOperationIdentityHelper::IDMap& CloneFromOperationIdentityHelper::Map(int kind)
{
    return kind == 0 ? m_originalToCloneFaceIDsMap : kind == 1 ? m_originalToCloneEdgeIDsMap
                                                               : m_originalToCloneVertexIDsMap;
}

const CloneFromOperationIdentityHelper::IDMap& CloneFromOperationIdentityHelper::Map(int kind) const
{
    return const_cast<CloneFromOperationIdentityHelper*>(this)->Map(kind);
}

// A kind found in neither layout adds kKeyNotFound and leaves its map empty, but the remaining
// kinds are still read.
io::ReadError CloneFromOperationIdentityHelper::Read(const io::CBlock& block)
{
    io::CReadError status;
    for (int kind = 0; kind < 3; ++kind) {
        IDMap& map = Map(kind);
        map.clear();
        if (const io::CBlock_func* list = block.FindFunction(kLists[kind])) {
            status += ReadList(*list, map);
        } else if (const io::CBlock* older = block.FindBlock(kOlderLists[kind])) {
            status += ReadOlderList(*older, map);
        } else {
            TAV_ASSERT_TEXT(false, "clone map");
            status += io::kKeyNotFound;
        }
    }
    return status;
}

bool CloneFromOperationIdentityHelper::Translate(const OperationIdentityTranslationHelper& legacy, IBody*,
                                                 INativeKernel*)
{
    const auto* older = dynamic_cast<const CloneFromOperationIdentityHelper*>(&legacy);
    TAV_ASSERT_TEXT(older, "cloneFromOperIDLegacyHelper");
    if (!older)
        return false;
    // Sizes of the three kinds are compared before the first map is replaced, so a mismatch in
    // vertices cannot leave faces already changed.
    for (int kind = 0; kind < 3; ++kind)
        if (older->Map(kind).size() != Map(kind).size())
            return false;
    bool changed = false;
    for (int kind = 0; kind < 3; ++kind)
        if (older->Map(kind) != Map(kind)) {
            Map(kind) = older->Map(kind);
            changed = true;
        }
    // False here means that the maps were equal already, so a caller cannot take it as a sign of
    // failure alone.
    return changed;
}

// Empty maps are written too: Read reports kKeyNotFound for a list that is absent.
bool CloneFromOperationIdentityHelper::Write(io::CBlock& block) const
{
    for (int kind = 0; kind < 3; ++kind) {
        io::CBlock_func& list = block.AddFunction(kLists[kind]);
        for (const auto& [source, clone] : Map(kind))
            list.AddNamed(AString::Format(L"%d", source), AString::Format(L"%d", clone));
    }
    return true;
}

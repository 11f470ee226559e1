/*
 * Stores a list of IDs as a sequence of pieces, each a window onto a block that several pieces and
 * lists can share, or a run of invalid IDs with no block at all. Changes mostly assemble a new Rep
 * out of slices of the old one, without copying its IDs, and pass it to Adopt, which makes it the
 * list's content. Adopt also keeps two rules the rest relies on: an empty list has a null m_rep,
 * and the number of pieces stays bounded. Only Set may write into an existing block, after
 * checking that nothing else refers to it.
 */
#include "EntityIDList.h"

#include <algorithm>

namespace brixel {

namespace {
// Beyond this many pieces a list is made one block again, so that a list
// changed position by position again and again stays quick to read; the
// bound grows with the list, so the copies are rare.
size_t MaxPieces(size_t size)
{
    // A list of 1600 IDs may have 16 + 100 = 116 pieces before it is flattened.
    return 16 + size / 16;
}
} // namespace

// Finds the last piece starting at or before i: with starts {0, 4, 9}, i = 5 stops at the 9, and
// one back is piece 1. The rep must have a piece. An i equal to the size gives the last piece,
// which AppendSlice relies on for an empty slice at the end.
size_t EntityIDList::PieceAt(const Rep& rep, size_t i)
{
    if (rep.pieces.size() == 1)
        return 0;
    return static_cast<size_t>(std::upper_bound(rep.starts.begin(), rep.starts.end(), i) - rep.starts.begin()) - 1;
}

// The list must not be empty and i must be below its size; neither is checked.
id::ID EntityIDList::operator[](size_t i) const
{
    const size_t p = PieceAt(*m_rep, i);
    const Piece& piece = m_rep->pieces[p];
    return piece.block ? (*piece.block)[piece.from + (i - m_rep->starts[p])] : id::invalidID;
}

void EntityIDList::Append(Rep& out, Piece piece)
{
    // Empty pieces are never stored, so the starts strictly increase, as the search in PieceAt
    // needs.
    if (piece.count == 0)
        return;
    if (!out.pieces.empty()) {
        Piece& last = out.pieces.back();
        // Adjoining windows of one block merge: 4 IDs from 0 and 3 from 4 become 7 from 0. Two
        // runs without a block merge whatever their `from`.
        if (last.block == piece.block && (!piece.block || last.from + last.count == piece.from)) {
            last.count += piece.count;
            out.size += piece.count;
            return;
        }
    }
    out.starts.push_back(out.size);
    out.size += piece.count;
    out.pieces.push_back(std::move(piece));
}

// The slice must lie within rep, or p runs past its pieces. With starts {0, 4, 9}, 6 IDs from 5
// take 4 from piece 1 and 2 from piece 2; only the first piece can have a skip.
void EntityIDList::AppendSlice(Rep& out, const Rep& rep, size_t from, size_t count)
{
    for (size_t p = PieceAt(rep, from); count > 0; ++p) {
        const Piece& piece = rep.pieces[p];
        const size_t skip = from - rep.starts[p];
        const size_t take = std::min(count, piece.count - skip);
        Append(out, Piece{piece.block, piece.from + skip, take});
        from += take;
        count -= take;
    }
}

std::shared_ptr<EntityIDList::Rep> EntityIDList::Flattened(const Rep& rep)
{
    auto block = std::make_shared<Block>();
    block->reserve(rep.size);
    for (const Piece& piece : rep.pieces) {
        if (piece.block)
            block->insert(block->end(), piece.block->begin() + static_cast<std::ptrdiff_t>(piece.from),
                          piece.block->begin() + static_cast<std::ptrdiff_t>(piece.from + piece.count));
        else
            block->insert(block->end(), piece.count, id::invalidID);
    }
    auto flat = std::make_shared<Rep>();
    Append(*flat, Piece{std::move(block), 0, rep.size});
    return flat;
}

// Takes over a finished rep; its pieces must not change afterwards except through Set's check.
void EntityIDList::Adopt(std::shared_ptr<Rep> rep)
{
    if (!rep || rep->size == 0)
        m_rep.reset();
    else if (rep->pieces.size() > MaxPieces(rep->size))
        m_rep = Flattened(*rep);
    else
        m_rep = std::move(rep);
}

void EntityIDList::Set(size_t i, id::ID id)
{
    const size_t p = PieceAt(*m_rep, i);
    const Piece& piece = m_rep->pieces[p];
    const size_t at = piece.from + (i - m_rep->starts[p]);
    // Both counts matter: the rep may belong to another list, and the block may serve another rep
    // or another piece of this one. After a split the two sides share a block, so writing there
    // splits again, while the single ID between them can be rewritten in place.
    if (piece.block && m_rep.use_count() == 1 && piece.block.use_count() == 1) {
        (*piece.block)[at] = id; // nothing else sees this list's IDs
        return;
    }
    if (piece.block ? (*piece.block)[at] == id : id == id::invalidID)
        return;
    // The piece split around the position, which gets a block of its own.
    auto rep = std::make_shared<Rep>();
    // A split turns one piece into at most three, hence room for two more.
    rep->pieces.reserve(m_rep->pieces.size() + 2);
    rep->starts.reserve(m_rep->pieces.size() + 2);
    AppendSlice(*rep, *m_rep, 0, i);
    Append(*rep, Piece{id == id::invalidID ? nullptr : std::make_shared<Block>(1, id), 0, 1});
    AppendSlice(*rep, *m_rep, i + 1, m_rep->size - i - 1);
    Adopt(std::move(rep));
}

void EntityIDList::assign(size_t count, id::ID id)
{
    auto rep = std::make_shared<Rep>();
    Append(*rep, Piece{id == id::invalidID ? nullptr : std::make_shared<Block>(count, id), 0, count});
    Adopt(std::move(rep));
}

void EntityIDList::Assign(std::vector<id::ID> ids)
{
    auto rep = std::make_shared<Rep>();
    // Taken before the move, which empties ids.
    const size_t count = ids.size();
    Append(*rep, Piece{std::make_shared<Block>(std::move(ids)), 0, count});
    Adopt(std::move(rep));
}

// Shrinking only narrows the windows, so the blocks keep their full length. Growing from 5 to 8
// keeps the 5 as they are and adds a piece of 3.
void EntityIDList::resize(size_t count, id::ID id)
{
    const size_t now = size();
    if (count == now)
        return;
    auto rep = std::make_shared<Rep>();
    if (m_rep)
        AppendSlice(*rep, *m_rep, 0, std::min(count, now));
    if (count > now)
        Append(*rep, Piece{id == id::invalidID ? nullptr : std::make_shared<Block>(count - now, id), 0, count - now});
    Adopt(std::move(rep));
}

bool EntityIDList::operator==(const EntityIDList& o) const
{
    if (m_rep == o.m_rep)
        return true;
    // Past this test both reps exist: equal sizes of zero would mean two null reps, already found
    // equal above.
    if (size() != o.size())
        return false;
    // Piece by piece; runs that refer to the same IDs need no look.
    size_t p = 0, q = 0, i = 0, j = 0; // pieces, and positions within them
    const Rep& a = *m_rep;
    const Rep& b = *o.m_rep;
    while (p < a.pieces.size() && q < b.pieces.size()) {
        const Piece& x = a.pieces[p];
        const Piece& y = b.pieces[q];
        // The longest stretch within one piece on each side. Pieces of 4 and 6 against one of 10
        // are compared as 4, then 6; each round finishes at least one piece.
        const size_t n = std::min(x.count - i, y.count - j);
        if (!(x.block == y.block && (!x.block || x.from + i == y.from + j))) {
            for (size_t k = 0; k < n; ++k) {
                const id::ID u = x.block ? (*x.block)[x.from + i + k] : id::invalidID;
                const id::ID v = y.block ? (*y.block)[y.from + j + k] : id::invalidID;
                if (u != v)
                    return false;
            }
        }
        i += n;
        j += n;
        if (i == x.count) {
            ++p;
            i = 0;
        }
        if (j == y.count) {
            ++q;
            j = 0;
        }
    }
    return true;
}

// Joins the recorded positions into runs, so that IDs taken in order from one list share its
// blocks. Indexes 2, 3, 4 of one list followed by two entries without a list give a slice of 3 and
// an invalid run of 2. Each index must lie within its list.
EntityIDList EntityIDList::Builder::Finish() const
{
    auto rep = std::make_shared<Rep>();
    const size_t count = m_from.size();
    for (size_t j = 0; j < count;) {
        // The run of positions that take consecutive IDs of one list, or none.
        const From& first = m_from[j];
        size_t end = j + 1;
        while (end < count && m_from[end].list == first.list &&
               (!first.list || m_from[end].index == first.index + (end - j)))
            ++end;
        if (first.list)
            AppendSlice(*rep, *first.list->m_rep, first.index, end - j);
        else
            Append(*rep, Piece{nullptr, 0, end - j});
        j = end;
    }
    EntityIDList list;
    list.Adopt(std::move(rep));
    return list;
}

} // namespace brixel

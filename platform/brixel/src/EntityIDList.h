#pragma once
// The IDs of the entities of one kind of a body state, by position.
//
// A change of a body (a boolean, a blend) keeps most entities and their IDs,
// moving runs of them to other positions. The list is therefore kept in
// pieces, each a run of IDs in a block that never changes once made (or a
// run of id::invalidID, which holds no block), and a list carried through a
// change refers to the runs of its source instead of copying them: the
// journal, which keeps a body's state for every step, holds per step memory
// in proportion to what the step changed, not to the body's size.
//
// Copies share everything (a state copy costs no ID copy); a change of a
// shared list copies its few pieces, not its IDs. Used from one thread at a
// time, as a body is.
#include <cstdint>
#include <memory>
#include <vector>

#include "halvane/Ids.h"

namespace brixel {

class EntityIDList {
public:
    size_t size() const { return m_rep ? m_rep->size : 0; }
    bool empty() const { return size() == 0; }
    // The ID at a position below size().
    id::ID operator[](size_t i) const;

    void Set(size_t i, id::ID id);
    // `count` times `id`.
    void assign(size_t count, id::ID id);
    void Assign(std::vector<id::ID> ids);
    void resize(size_t count, id::ID id = id::invalidID);
    bool operator==(const EntityIDList& o) const;

    // A list of `count` IDs made position by position from the IDs of other
    // lists; positions given none hold id::invalidID. The source lists must
    // stay unchanged until Finish.
    class Builder {
    public:
        explicit Builder(size_t count) : m_from(count) {}
        bool Has(size_t j) const { return m_from[j].list != nullptr; }
        // Position j takes the ID of `source` at position i.
        void Take(size_t j, const EntityIDList& source, size_t i) { m_from[j] = From{&source, i}; }
        EntityIDList Finish() const;

    private:
        struct From {
            const EntityIDList* list = nullptr;
            size_t index = 0;
        };
        std::vector<From> m_from;
    };

private:
    using Block = std::vector<id::ID>;
    struct Piece {
        std::shared_ptr<Block> block; // null: a run of id::invalidID
        size_t from = 0;              // first position in the block
        size_t count = 0;
    };
    struct Rep {
        size_t size = 0;
        std::vector<size_t> starts; // position of each piece's first ID
        std::vector<Piece> pieces;
    };

    // The index of the piece that holds position i (below size()).
    static size_t PieceAt(const Rep& rep, size_t i);
    // Appends the pieces that hold positions [from, from + count) of `rep`.
    static void AppendSlice(Rep& out, const Rep& rep, size_t from, size_t count);
    // Appends a piece, merged with the last one where they continue each other.
    static void Append(Rep& out, Piece piece);
    // The list as one block, for a list whose pieces grew too many.
    static std::shared_ptr<Rep> Flattened(const Rep& rep);
    void Adopt(std::shared_ptr<Rep> rep);

    std::shared_ptr<Rep> m_rep; // null when empty
};

} // namespace brixel

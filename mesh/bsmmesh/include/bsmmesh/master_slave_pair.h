#pragma once
// master_slave_pair: a matched pair of boundary segments of the mesh
// generator. Both segments are owned copies joining the same mesh points as
// the segments they stand for. The mesh keeps these records in a hash keyed
// by the first segment's end points and owns them.
#include <memory>

#include "bsmmesh/bsm_lineseg.h"

class master_slave_pair : public bsm_base {
public:
    master_slave_pair() = default;
    // Kind 0 master->slave, 1 slave->master, 2 made by a split (default).
    master_slave_pair(const bsm_lineseg* first, const bsm_lineseg* second, int pairKind);
    master_slave_pair(const master_slave_pair&) = delete;
    master_slave_pair& operator=(const master_slave_pair&) = delete;
    ~master_slave_pair() override;

    bsm_lineseg* GetFirst() const { return m_first.get(); }
    bsm_lineseg* GetSecond() const { return m_second.get(); }
    int32_t HashValue() const;
    bool SameEndPoints(const bsm_point* a, const bsm_point* b) const;
    bool MatchOuterSegments(const master_slave_pair* other) const;

    int kind = 2;

private:
    std::unique_ptr<bsm_lineseg> m_first;
    std::unique_ptr<bsm_lineseg> m_second;
};

struct master_slave_pair_hash_traits {
    static int32_t Key(const master_slave_pair* p) { return p->HashValue(); }
    static bool Equal(const master_slave_pair* stored, const master_slave_pair* probe)
    {
        return stored->MatchOuterSegments(probe);
    }
};

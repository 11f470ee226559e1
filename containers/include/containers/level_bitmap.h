#pragma once
// level_bitmap: a set of small indices with the lowest one found in a few
// steps however many indices it spans. Level 0 holds one bit per index; each
// level above holds one bit per word of the level below, set while that word
// is not zero, up to a level of one word.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class level_bitmap {
public:
    static constexpr size_t npos = static_cast<size_t>(-1);

    // Room for the indices 0 .. size - 1, all cleared.
    void Resize(size_t size)
    {
        m_size = size;
        m_levels.clear();
        size_t words = (size + 63) / 64;
        do {
            m_levels.emplace_back(words == 0 ? 1 : words, 0);
            words = (words + 63) / 64;
        } while (m_levels.back().size() > 1);
    }
    size_t Size() const { return m_size; }
    bool Empty() const { return m_levels.empty() || m_levels.back()[0] == 0; }

    void Set(size_t i)
    {
        for (auto& level : m_levels) {
            uint64_t& word = level[i / 64];
            const bool was = word != 0;
            word |= uint64_t(1) << (i % 64);
            if (was)
                return;
            i /= 64;
        }
    }
    void Clear(size_t i)
    {
        for (auto& level : m_levels) {
            uint64_t& word = level[i / 64];
            word &= ~(uint64_t(1) << (i % 64));
            if (word != 0)
                return;
            i /= 64;
        }
    }
    // The lowest index set, or npos.
    size_t Lowest() const
    {
        if (Empty())
            return npos;
        size_t i = 0;
        for (size_t k = m_levels.size(); k-- > 0;)
            i = i * 64 + static_cast<size_t>(std::countr_zero(m_levels[k][i]));
        return i;
    }
    void ClearAll()
    {
        for (auto& level : m_levels)
            std::fill(level.begin(), level.end(), 0);
    }

private:
    size_t m_size = 0;
    std::vector<std::vector<uint64_t>> m_levels;
};

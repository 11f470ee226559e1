#pragma once
// What the display-list readers and writers reach inside a list.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "drellix/vgl_DList.h"

struct DListBuilder {
    static void Add(vgl_DList& list, uint8_t op, const int32_t* ints, uint32_t nints, const float* floats,
                    uint32_t nfloats)
    {
        list.Record(op, ints, nints, floats, nfloats);
    }
    static void AddText(vgl_DList& list, const float x[3], std::string text);
    // A call of the list whose cell is given; an empty cell calls nothing.
    static void AddCall(vgl_DList& list, std::shared_ptr<vgl_DList*> cell);
    static std::shared_ptr<vgl_DList*> Cell(vgl_DList& list) { return list.m_self; }
    static size_t CallCount(const vgl_DList& list) { return list.m_calls.size(); }
    static void SetCall(vgl_DList& list, size_t slot, std::shared_ptr<vgl_DList*> cell)
    {
        list.m_calls[slot] = std::move(cell);
    }
    static void Adopt(vgl_DList& owner, std::unique_ptr<vgl_DList> list) { owner.m_owned.push_back(std::move(list)); }
    static vgl_DList::Attribute& AttributeOf(vgl_DList& list, int slot) { return list.m_attributes[slot]; }
};

namespace drellix::dlist {

// The list and every list it calls, directly or not, each once: the list
// first, then in the order the calls are met (depth first).
struct ListTable {
    explicit ListTable(const vgl_DList& root);
    std::vector<const vgl_DList*> lists;
    std::map<const vgl_DList*, int> index;
    // The index of the list a call command calls; -1 when it was ended.
    int CalledIndex(const vgl_DList& list, const vgl_DList::Command& c) const;
};

} // namespace drellix::dlist

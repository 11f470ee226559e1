/*
 * Record of what a command did: two bit masks for its kind and three id lists for the elements it
 * added, deleted and edited. Merging and the per-list queries and removals share the helpers
 * below, which scan a list from its front, so each costs time in proportion to its length. The
 * lists are independent, and an id may stand in several at once.
 */
#include "halvane/CommandInfo.h"

#include <algorithm>

namespace {
bool Holds(const std::vector<id::ID>& v, id::ID e)
{
    return std::find(v.begin(), v.end(), e) != v.end();
}

// Takes out one occurrence and keeps the order of the rest; false means the id was not there.
bool RemoveFirst(std::vector<id::ID>& v, id::ID e)
{
    auto it = std::find(v.begin(), v.end(), e);
    if (it == v.end())
        return false;
    v.erase(it);
    return true;
}

void AppendMissing(std::vector<id::ID>& to, const std::vector<id::ID>& from)
{
    // Copy first: `from` may be `to` itself when a record is merged into itself.
    const std::vector<id::ID> items = from;
    for (id::ID e : items)
        if (!Holds(to, e))
            to.push_back(e);
}
} // namespace

// Masks are joined bit by bit (1 merged with 4 gives 5). Lists are not reconciled: an id new here
// and deleted in `other` ends up in both.
void TarvexCommandInfo::MergeInfo(const TarvexCommandInfo& other)
{
    m_infoType |= other.m_infoType;
    m_infoSubType |= other.m_infoSubType;
    AppendMissing(m_newElements, other.m_newElements);
    AppendMissing(m_deletedElements, other.m_deletedElements);
    AppendMissing(m_editedElements, other.m_editedElements);
}

bool TarvexCommandInfo::IsNewElement(id::ID e) const { return Holds(m_newElements, e); }
bool TarvexCommandInfo::IsDeletedElement(id::ID e) const { return Holds(m_deletedElements, e); }
bool TarvexCommandInfo::IsEditedElement(id::ID e) const { return Holds(m_editedElements, e); }
bool TarvexCommandInfo::RemoveNewElement(id::ID e) { return RemoveFirst(m_newElements, e); }
bool TarvexCommandInfo::RemoveDeletedElement(id::ID e) { return RemoveFirst(m_deletedElements, e); }
bool TarvexCommandInfo::RemoveEditedElement(id::ID e) { return RemoveFirst(m_editedElements, e); }

// A record with no elements but a type bit set does not count as empty.
bool TarvexCommandInfo::IsEmpty() const
{
    return m_infoType == 0 && m_infoSubType == 0 && m_newElements.empty() && m_deletedElements.empty() &&
           m_editedElements.empty();
}

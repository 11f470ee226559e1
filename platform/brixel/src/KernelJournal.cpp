#include "KernelJournal.h"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "BrixelBody.h"

namespace brixel {

KernelJournal::~KernelJournal()
{
    ReleaseStep(m_open);
    for (Step& step : m_steps)
        ReleaseStep(step);
}

void KernelJournal::ReleaseStep(Step& step)
{
    for (Change& c : step.changes)
        if (c.body)
            c.body->ReleaseRef();
    step.changes.clear();
}

void KernelJournal::Recycle(std::vector<Change>& changes)
{
    changes.clear();
    if (changes.capacity() > m_spare.capacity())
        m_spare.swap(changes);
}

void KernelJournal::Begin()
{
    ++m_depth;
}

int KernelJournal::End(bool discard)
{
    if (m_depth == 0)
        return 0;
    if (--m_depth > 0)
        return 0;

    std::vector<Change> changes;
    changes.swap(m_open.changes);
    m_openBodies.Clear();
    // A command that touched many bodies is likely followed by another: the
    // next list starts with the capacity of a list let go earlier, or at this
    // one's size, instead of growing through copies of every recorded state.
    m_open.changes.swap(m_spare);
    m_open.changes.reserve(changes.size());
    std::vector<char> keep(changes.size(), 0);
    for (size_t i = 0; i < changes.size(); ++i) {
        Change& c = changes[i];
        c.after = c.body->State();
        if (!discard && !c.before.SameAs(c.after)) {
            // A kept state holds no entity tables: they are made again from
            // the shape when the state comes back, and a long history does
            // not hold (and fill the heap with) a table for every step.
            c.before.topology.reset();
            c.after.topology.reset();
            keep[i] = 1;
        }
    }
    // The kept changes move to the front of the list, which becomes the
    // step: no second list of every state.
    size_t kept = 0;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (!keep[i]) {
            changes[i].body->ReleaseRef();
            changes[i].body = nullptr;
        } else if (kept++ != i) {
            changes[kept - 1] = std::move(changes[i]);
            changes[i].body = nullptr;
        }
    }
    changes.resize(kept);
    if (kept == 0) {
        Recycle(changes);
        return 0;
    }

    // A new step ends the redo branch.
    for (size_t i = m_cursor; i < m_steps.size(); ++i) {
        ReleaseStep(m_steps[i]);
        Recycle(m_steps[i].changes);
    }
    m_steps.resize(m_cursor);
    Step done;
    done.changes = std::move(changes);
    done.number = ++m_lastNumber;
    m_steps.push_back(std::move(done));
    m_cursor = m_steps.size();
    return 1;
}

bool KernelJournal::Undo()
{
    if (m_cursor == 0)
        return false;
    Step& step = m_steps[m_cursor - 1];
    for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it)
        it->body->RestoreState(it->before);
    --m_cursor;
    return true;
}

bool KernelJournal::Redo()
{
    if (m_cursor >= m_steps.size())
        return false;
    Step& step = m_steps[m_cursor];
    for (Change& c : step.changes)
        c.body->RestoreState(c.after);
    ++m_cursor;
    return true;
}

void KernelJournal::Forget(long long number)
{
    // Steps are kept in the order of their numbers.
    auto it = std::lower_bound(m_steps.begin(), m_steps.end(), number,
                               [](const Step& step, long long n) { return step.number < n; });
    if (it == m_steps.end() || it->number != number)
        return;
    const size_t index = static_cast<size_t>(it - m_steps.begin());
    if (index < m_cursor) {
        for (size_t i = 0; i <= index; ++i) {
            ReleaseStep(m_steps[i]);
            Recycle(m_steps[i].changes);
        }
        m_steps.erase(m_steps.begin(), it + 1);
        m_cursor -= index + 1;
    } else {
        for (size_t i = index; i < m_steps.size(); ++i) {
            ReleaseStep(m_steps[i]);
            Recycle(m_steps[i].changes);
        }
        m_steps.resize(index);
    }
}

KernelJournal::Change* KernelJournal::OpenChange(CBrixelBody* body)
{
    if (m_depth == 0 || body == nullptr)
        return nullptr;
    if (!m_openBodies.Insert(body))
        return nullptr;
    body->AddRef();
    Change& c = m_open.changes.emplace_back();
    c.body = body;
    return &c;
}

bool KernelJournal::BodySet::Insert(const CBrixelBody* body)
{
    if ((m_count + 1) * 2 > m_slots.size())
        Grow();
    const size_t mask = m_slots.size() - 1;
    // The address mixed (its low bits are alignment, its high bits alike).
    uint64_t hash = (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(body)) >> 4) * 0x9E3779B97F4A7C15ull;
    hash ^= hash >> 32;
    size_t i = static_cast<size_t>(hash) & mask;
    for (; m_slots[i]; i = (i + 1) & mask)
        if (m_slots[i] == body)
            return false;
    m_slots[i] = body;
    ++m_count;
    return true;
}

void KernelJournal::BodySet::Grow()
{
    std::vector<const CBrixelBody*> old(std::max<size_t>(64, m_slots.size() * 2), nullptr);
    old.swap(m_slots);
    m_count = 0;
    for (const CBrixelBody* body : old)
        if (body)
            Insert(body);
}

void KernelJournal::BodySet::Clear()
{
    if (m_count == 0)
        return;
    // After a step of many bodies the array is far larger than the usual
    // step needs; wiping it whole at the end of every later step would cost
    // as much as that one step. It goes back to the size this step needed.
    constexpr size_t kSmallest = 64;
    if (m_slots.size() > kSmallest && m_count * 8 <= m_slots.size())
        std::vector<const CBrixelBody*>(std::max(kSmallest, std::bit_ceil(m_count * 4)), nullptr).swap(m_slots);
    else
        std::fill(m_slots.begin(), m_slots.end(), nullptr);
    m_count = 0;
}

void KernelJournal::Record(CBrixelBody* body)
{
    if (Change* c = OpenChange(body))
        c->before = body->State();
}

void KernelJournal::RecordCreated(CBrixelBody* body)
{
    if (Change* c = OpenChange(body))
        c->before.alive = false;
}

} // namespace brixel

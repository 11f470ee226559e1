#include "desktop/VariableTable.h"

#include <functional>

#include "halvane/Variables.h"

size_t CVariableTable::HomeOf(std::wstring_view name) const
{
    // The hash scaled to the number of slots (any number, not only powers
    // of two, so that a table made for a known count is no larger than it
    // needs).
    const unsigned __int128 scaled =
        static_cast<unsigned __int128>(std::hash<std::wstring_view>()(name)) * static_cast<unsigned __int128>(m_slotCount);
    return size_t(scaled >> 64);
}

size_t CVariableTable::SlotOf(std::wstring_view name) const
{
    size_t slot = HomeOf(name);
    while (m_slots[slot] && std::wstring_view(m_slots[slot]->GetName()) != name)
        slot = slot + 1 == m_slotCount ? 0 : slot + 1;
    return slot;
}

Variable* CVariableTable::Find(std::wstring_view name) const
{
    return m_size ? m_slots[SlotOf(name)] : nullptr;
}

size_t CVariableTable::SlotsFor(size_t count)
{
    // At most three slots in four taken.
    const size_t slots = count + count / 3 + 1;
    return slots < 16 ? 16 : slots;
}

void CVariableTable::Reserve(size_t count)
{
    if (SlotsFor(count) > m_slotCount)
        Rehash(SlotsFor(count));
}

void CVariableTable::Insert(Variable* variable)
{
    if (SlotsFor(m_size + 1) > m_slotCount)
        Rehash(SlotsFor(m_size + 1 + m_size / 2));
    m_slots[SlotOf(variable->GetName())] = variable;
    ++m_size;
}

bool CVariableTable::Erase(const Variable* variable)
{
    if (!m_size)
        return false;
    size_t hole = SlotOf(variable->GetName());
    if (m_slots[hole] != variable)
        return false;
    m_slots[hole] = nullptr;
    --m_size;
    // Entries after the hole that would no longer be found move back into
    // it (linear probing without markers of removed entries).
    for (size_t slot = hole + 1 == m_slotCount ? 0 : hole + 1; m_slots[slot];
         slot = slot + 1 == m_slotCount ? 0 : slot + 1) {
        const size_t home = HomeOf(m_slots[slot]->GetName());
        // The entry stays where it is when its home lies cyclically in (hole, slot].
        const bool stays = hole <= slot ? (hole < home && home <= slot) : (hole < home || home <= slot);
        if (!stays) {
            m_slots[hole] = m_slots[slot];
            m_slots[slot] = nullptr;
            hole = slot;
        }
    }
    return true;
}

void CVariableTable::Rehash(size_t slots)
{
    std::unique_ptr<Variable*[]> old = std::move(m_slots);
    const size_t oldCount = m_slotCount;
    m_slots = std::make_unique<Variable*[]>(slots);
    m_slotCount = slots;
    for (size_t i = 0; i < oldCount; ++i)
        if (old[i])
            m_slots[SlotOf(old[i]->GetName())] = old[i];
}

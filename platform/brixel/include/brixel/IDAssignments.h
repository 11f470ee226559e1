#pragma once
// Face and edge ID assignment records of the kernel's booleans: for the
// faces (edges) of the result whose IDs the result takes over from its
// inputs, which ID each must carry. A face that the boolean split into
// several pieces is assigned to one piece only (the largest), so that the
// caller can clear duplicated IDs first and then apply the record.
//
// The record owns the handles it holds and releases them when it goes.
#include <map>
#include <set>

#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "halvane/Ids.h"

template <class Entity>
class CEntityIDAssignments {
public:
    CEntityIDAssignments() = default;
    CEntityIDAssignments(const CEntityIDAssignments&) = delete;
    CEntityIDAssignments& operator=(const CEntityIDAssignments&) = delete;
    ~CEntityIDAssignments() { Clear(); }

    // Takes over the handle; a handle already in the record is released and
    // its entry replaced.
    void Assign(Entity* entity, id::ID id)
    {
        auto it = m_assignments.find(entity);
        if (it != m_assignments.end()) {
            it->second = id;
            entity->Release();
            return;
        }
        m_assignments.emplace(entity, id);
    }
    // The entries in handle order.
    const std::map<Entity*, id::ID>& GetAssignments() const { return m_assignments; }
    size_t size() const { return m_assignments.size(); }
    bool empty() const { return m_assignments.empty(); }
    // IDs for the kernel's own use (the IDs of the inputs the result took from).
    std::set<id::ID>& GetKernelIDs() { return m_kernelIDs; }
    const std::set<id::ID>& GetKernelIDs() const { return m_kernelIDs; }
    // The ID the record gives to the entity (compared with IsSame), or id::invalidID.
    id::ID FindID(const Entity* entity) const
    {
        for (const auto& [e, id] : m_assignments)
            if (e->IsSame(entity))
                return id;
        return id::invalidID;
    }
    void Clear()
    {
        for (auto& [e, id] : m_assignments)
            e->Release();
        m_assignments.clear();
        m_kernelIDs.clear();
    }

private:
    std::map<Entity*, id::ID> m_assignments;
    std::set<id::ID> m_kernelIDs;
};

class CFaceIDAssignments : public CEntityIDAssignments<IEditableFace> {};
class CEdgeIDAssignments : public CEntityIDAssignments<IEditableEdge> {};

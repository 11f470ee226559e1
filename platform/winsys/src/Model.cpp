#include "winsys/Model.h"

#include <algorithm>

namespace winsys {

void CModel::AddObserver(IModelObserver* observer)
{
    if (observer && std::find(m_observers.begin(), m_observers.end(), observer) == m_observers.end())
        m_observers.push_back(observer);
}

void CModel::RemoveObserver(IModelObserver* observer)
{
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

void CModel::Notify(ModelChangeKind kind, int index) const
{
    if (m_observers.empty())
        return;
    const ModelChange change{this, kind, index};
    // Observers may come and go while they are told: each one still listed
    // when its turn comes is told once.
    const std::vector<IModelObserver*> observers = m_observers;
    for (IModelObserver* observer : observers)
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            observer->OnModelChanged(change);
}

} // namespace winsys

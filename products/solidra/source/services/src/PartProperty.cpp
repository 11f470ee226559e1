/*
 * Looks the part up on each call; without hub or part the name is empty.
 */
#include "solidra/PartProperty.h"

#include "geometrycore/IHistoryPart.h"
#include "solidra/SolidraManager.h"

AString CPartProperty::GetName() const
{
    IHistoryPart* part = m_hub ? m_hub->GetPart(m_partID, true) : nullptr;
    return part ? part->GetName() : AString();
}

#pragma once
// CPartProperty: the property server of one part (the "Attribute" tab of
// the property window), owned by the data manager. It names its part; the
// property window and its tabs come with the property editor, so it adds no
// tabs yet and says so (false).
#include "ventari/PropList.h"

class CSolidraManager;

class CPartProperty : public IPropServer {
public:
    static constexpr int kAttributeTab = 19;
    CPartProperty(CSolidraManager* hub, int partID) : m_hub(hub), m_partID(partID) {}
    int GetPartID() const { return m_partID; }
    // The part's current name (empty once the part is gone).
    AString GetName() const override;
    int GetTabKind() const override { return kAttributeTab; }
    bool AddPropTabs(IPropEditor* editor) override { return false; }

private:
    CSolidraManager* m_hub;
    int m_partID;
};

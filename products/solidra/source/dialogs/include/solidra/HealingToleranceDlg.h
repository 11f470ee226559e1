#pragma once
// CHealingToleranceDlg: "Healing Options", how the parts it is opened for
// are healed: automatically, by hand (tolerant stitching, geometry
// simplification, tightening gaps, each with its tolerance) or not at all.
// It opens on the options last accepted for the design (else automatic
// healing). OK checks the values (a refused OK shows the rule's message,
// remembers nothing and stays open); accepted options are remembered for
// the design. Small-entity and feature removal are not offered here: the
// options remove nothing. Beside the options it shows the properties of
// the selected parts when it is opened for parts (ObjectPropertiesPage.h).
#include <vector>

#include "geomkernel/HealingOptions.h"
#include "mfc/Dialog.h"

class CSolidraManager;

class CHealingToleranceDlg : public CDialog {
public:
    CHealingToleranceDlg(CSolidraManager* hub, const std::vector<int>& partIDs, CWnd* parent = nullptr);

    // After OK, what the healing runs with.
    MendOptions m_mendOptions;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void ShowOptions();
    void ReadOptions(HealingOptions& options, HealingTolerances& tolerances);
    bool Validate(AString& message);
    void ApplyEnableRules();

    CSolidraManager* m_hub;
    std::vector<int> m_partIDs;
};

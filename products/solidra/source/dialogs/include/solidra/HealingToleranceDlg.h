#pragma once
// CHealingToleranceDlg: "Healing Options", how the parts it is opened for
// are healed, a sheet of pages inside the dialog. "Healing Options": heal
// automatically, by hand (tolerant stitching, geometry simplification,
// tightening gaps, each with its tolerance) or not at all. "Feature Removal
// Options": the holes, chamfers and blends to remove up to a size, the
// small edges, small faces and sliver faces to remove, and how much the
// surface area and the volume may change. "Properties" (only when opened
// for parts) shows the parts' geometric properties (ObjectPropertiesPage.h).
// It opens on the options last accepted for the design (else automatic
// healing and no removal). OK reads both option pages (a page never opened
// gives what it was loaded with) and checks them, the healing page first;
// a refused OK shows the rule's message, remembers nothing and stays open.
#include <vector>

#include "geomkernel/HealingOptions.h"
#include "mfc/PropertySheet.h"
#include "solidra/ObjectPropertiesPage.h"

class CSolidraManager;

class CHealingOptionsPage : public CPropertyPage {
public:
    CHealingOptionsPage();
    // From the controls when the page has a window, else what it holds.
    void GetOptions(HealingOptions& options, HealingTolerances& tolerances);
    void SetOptions(const HealingOptions& options, const HealingTolerances& tolerances);
    // False with the message of the first rule the values break.
    bool Validate(AString& message);
    void SetUnitText(const AString& unit) { m_unit = unit; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void ShowOptions();
    void ReadControls();
    void ApplyEnableRules();

    HealingOptions m_options{true, true, true, true};
    HealingTolerances m_tolerances{false, 0.001, true, -1, -1, 2, 1e-6};
    AString m_unit;
};

class CFeatureRemovalOptionsPage : public CPropertyPage {
public:
    struct Values {
        SmallEntityRemovalOptions small{false, false, false};
        SmallEntityTolerances smallTolerances{0, 0, 0, 1250};
        FeatureRemovalOptions features{false, false, false};
        FeatureTolerances featureTolerances{0, 0, 0};
        // -1: the change is not limited.
        double surfaceAreaChange = 5.0;
        double volumeChange = 5.0;
    };
    CFeatureRemovalOptionsPage();
    // From the controls when the page has a window, else what it holds.
    Values GetOptions();
    void SetOptions(const Values& values);
    bool Validate(AString& message);
    void SetUnitTexts(const AString& length, const AString& area);

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    void ShowValues();
    void ReadControls();
    void ApplyEnableRules();

    Values m_values;
    // The typed scale factor (truncated when read) and whether its radio is set.
    double m_scaleFactor = 1250;
    bool m_boxRadio = true;
    double m_surfaceAreaPercent = 5.0;
    double m_volumePercent = 5.0;
    AString m_length;
    AString m_area;
};

class CHealingToleranceDlg : public CDialog {
public:
    CHealingToleranceDlg(CSolidraManager* hub, const std::vector<int>& partIDs, CWnd* parent = nullptr);
    ~CHealingToleranceDlg() override;

    // After OK, what the healing runs with.
    MendOptions m_mendOptions;

    CPropertySheet& GetSheet() { return m_sheet; }
    BOOL DestroyWindow() override;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSolidraManager* m_hub;
    std::vector<int> m_partIDs;
    CHealingOptionsPage m_healingPage;
    CFeatureRemovalOptionsPage m_featurePage;
    CObjectPropertiesPage m_propertiesPage;
    CPropertySheet m_sheet;
};

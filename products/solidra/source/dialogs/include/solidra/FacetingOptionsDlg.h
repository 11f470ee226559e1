#pragma once
// CFacetingOptionsDlg ("Curved Object Visualization"): the modeless window
// that sets how finely curved surfaces are tessellated for display: the
// maximum surface deviation (ignored, relative, or absolute in the model's
// length unit) and the maximum normal deviation in degrees. "Apply" makes
// the values the design's faceting input and redraws the parts; "Save As
// Default" and "Restore Defaults" change the preferences only. The values
// typed are remembered, for the life of the process, in two histories
// shared by every design that fill the drop-down lists, newest first.
#include <functional>
#include <vector>

#include "geomkernel/HealingOptions.h"
#include "mfc/Dialog.h"

class CSolidraManager;

class CFacetingOptionsDlg : public CDialog {
public:
    // The choices of the "Maximum Deviation" group.
    enum Deviation { kIgnore = 0, kRelative = 1, kAbsolute = 2 };

    // `focusView` gives the active 3D view the keyboard focus (after "Apply").
    CFacetingOptionsDlg(CSolidraManager* hub, std::function<void()> focusView);
    // Destroys the window (keeping its placement) with the object.
    ~CFacetingOptionsDlg() override;
    // Makes the (hidden) modeless window.
    virtual BOOL CreateModeless();
    BOOL DestroyWindow() override;

    static const std::vector<double>& GetSurfaceHistory();
    static const std::vector<double>& GetNormalHistory();
    static void ResetHistoryForTests();

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(UINT id, int code) override;

private:
    FacetingTolerances CurrentInput() const;
    void ShowSettings(const FacetingTolerances& settings);
    void FillLists();
    void UpdateEnabling();
    bool ReadAndValidate(FacetingTolerances& result);
    void Apply();
    void StoreDefaults(const FacetingTolerances& settings);

    CSolidraManager* m_hub;
    std::function<void()> m_focusView;
    int m_deviation = kIgnore;
};

// Replaces the document's faceting window (window and object) with a new
// one and shows it.
void ShowFacetingOptionsWindow(CFacetingOptionsDlg*& dialog, CSolidraManager* hub, std::function<void()> focusView);

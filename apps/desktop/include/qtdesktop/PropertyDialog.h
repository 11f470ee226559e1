#pragma once
// PropertyDialog: the host's property dialog ("&Properties..."). The
// document fills it as it fills the property window (its own sheet: the
// tabs and the selection's servers), then runs it: the pages are shown in a
// modal dialog whose edits are checked as they are made and kept; OK applies
// them (one property-change command per server edited) and ends the run
// with true, Cancel drops them and changes nothing. An edit refused on OK
// keeps the dialog open with its reason.
#include <functional>
#include <memory>

#include <QDialog>

#include "desktop/IPropertyWindow.h"

class CDesign;

namespace qtdesktop {

class PropertyPanel;
class PropertySheet;

class PropertyDialog : public IDocumentPropertyWindow {
public:
    explicit PropertyDialog(QWidget* parent);
    ~PropertyDialog() override;

    // ---- IDocumentPropertyWindow ----
    void BeginUpdate(IPropOwner* owner) override;
    bool IsOwner(IPropOwner* owner) const override;
    void SetOwner(IPropOwner* owner) override;
    bool HasTab(int type) const override;
    void AddTab(const DocumentPropertyTab& tab) override;
    IPropEditor* GetEditor() override;
    void RefreshOwnerTabs() override;
    bool Run(int page, int item) override;

    void SetDesign(CDesign* design);
    // Called once the dialog is shown and running (tests answer it here).
    void SetShownHandler(std::function<void(QDialog&, PropertyPanel&)> handler) { m_shown = std::move(handler); }
    // The dialog while it runs (null otherwise).
    QDialog* GetShownDialog() const { return m_dialog; }
    PropertyPanel* GetShownPanel() const { return m_panel; }

private:
    QWidget* m_parent;
    std::unique_ptr<PropertySheet> m_sheet;
    QDialog* m_dialog = nullptr;
    PropertyPanel* m_panel = nullptr;
    std::function<void(QDialog&, PropertyPanel&)> m_shown;
};

} // namespace qtdesktop

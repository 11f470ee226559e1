#pragma once
// PropertyPanel: a property sheet's pages (PropertyPane) over a line that
// gives the reason of the last refused edit. An edit of a row, typed into
// its fields or chosen in the dialog of a button row (ChangeButtonRow), is
// either applied at once as the host's property-change command (the
// property window: one undo step per edit) or, in a dialog, checked and
// kept until OK applies every kept edit (ApplyKeptEdits). A refused edit
// changes nothing and shows its reason; the applied handler hears of each
// edit applied or refused.
#include <functional>
#include <vector>

#include <QWidget>

#include "qtdesktop/PropertySheet.h"

class QLabel;

namespace qtdesktop {

class PropertyPane;

class PropertyPanel : public QWidget {
public:
    enum class Mode { kApplyAtOnce, kKeepUntilOK };
    // `ok` false: refused with `reason` (empty: cancelled).
    using AppliedHandler = std::function<void(bool ok, const AString& reason)>;

    PropertyPanel(PropertySheet& sheet, Mode mode, QWidget* parent = nullptr);
    void SetAppliedHandler(AppliedHandler handler) { m_applied = std::move(handler); }
    // Shows the sheet's tabs and rows as they are now (the reason line stays).
    void ShowSheet();
    // Shows nothing (the sheet's servers are gone).
    void Clear();
    PropertyPane* GetPane() const { return m_pane; }
    QLabel* GetReasonLabel() const { return m_reason; }
    // The reason of the last refused edit ("" after one that was applied).
    QString GetReason() const;

    // ---- kept edits (kKeepUntilOK) ----
    const std::vector<PropertySheet::RowEdit>& GetKeptEdits() const { return m_kept; }
    // Applies the kept edits; false, with the reason shown, when one is refused.
    bool ApplyKeptEdits();

private:
    void OnEdit(const PropertySheet::RowEdit& edit);
    void ShowReason(const AString& reason);

    PropertySheet& m_sheet;
    Mode m_mode;
    PropertyPane* m_pane = nullptr;
    QLabel* m_reason = nullptr;
    std::vector<PropertySheet::RowEdit> m_kept;
    AppliedHandler m_applied;
};

} // namespace qtdesktop

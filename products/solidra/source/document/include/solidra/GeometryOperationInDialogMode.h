#pragma once
// Creation of a primitive or a transformation from the property dialog:
// for a drawing mode the hub gives a fresh command-data record, a "Command"
// tab shows the operation's rows and, when the record carries part
// attributes, an "Attribute" tab shows the part's. OK validates the record
// and runs its command through the design; End (at OK, Cancel or when the
// document ends the mode) frees the dialog and everything made for it.
//
// With mouse point entry the record, the servers and the dialog object are
// made all the same, but the dialog is not shown.
//
// The tabs are CGeometryPropTabs holding the design's variables: texts
// typed into them, the previews and the command at OK read their
// expressions with those names.
#include <functional>
#include <memory>

#include "halvane/AString.h"

class CGeometryData;
class COperationProperty;
class CPartProperty;
class CSolidraManager;
class CSolidraPropEditor;

class CGeometryOperationInDialogMode {
public:
    static constexpr int kCommandTab = 20;
    static constexpr int kAttributeTab = 19;

    CGeometryOperationInDialogMode(CSolidraPropEditor* propEditor, CSolidraManager* hub);
    virtual ~CGeometryOperationInDialogMode();
    CGeometryOperationInDialogMode(const CGeometryOperationInDialogMode&) = delete;
    CGeometryOperationInDialogMode& operator=(const CGeometryOperationInDialogMode&) = delete;

    // False (and nothing made) for a mode without a dialog-mode record.
    bool Start(int drawMode, bool show);
    // False keeps the dialog open (the validation reported why).
    bool Commit();
    void End();
    // The document's end of the drawing mode (cancelled), called when the
    // dialog closes; it ends this run in turn through End.
    void SetEndDrawingMode(std::function<void(bool cancelled)> end) { m_endDrawingMode = std::move(end); }
    // What F3 in the dialog does: the switch to point entry.
    void SetSwitchToPointEntry(std::function<void()> pointEntry) { m_pointEntry = std::move(pointEntry); }

    bool IsRunning() const { return m_pData != nullptr; }
    CGeometryData* GetData() const { return m_pData.get(); }
    CPartProperty* GetPartProperty() const { return m_pPartProperty.get(); }
    COperationProperty* GetOperationProperty() const { return m_pOperationProperty.get(); }

private:
    void AddTab(int tabType, const AString& name);

    CSolidraPropEditor* m_pPropEditor;
    CSolidraManager* m_pHub;
    std::unique_ptr<CGeometryData> m_pData;
    std::unique_ptr<CPartProperty> m_pPartProperty;
    std::unique_ptr<COperationProperty> m_pOperationProperty;
    std::function<void(bool cancelled)> m_endDrawingMode;
    std::function<void()> m_pointEntry;
};

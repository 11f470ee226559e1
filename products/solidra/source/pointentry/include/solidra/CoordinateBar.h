#pragma once
// C3DCoordinateBar: the typed point entry of a design editor, nine panes of
// the desktop's status bar: three labelled number fields, an
// absolute/relative selector, a coordinate-system selector (cartesian X, Y,
// Z; cylindrical R, Phi, Z; spherical Rho, Theta, Phi) and the model's
// length unit. Fields show and take coordinates of the working coordinate
// system, lengths in the model's unit and angles in degrees; in relative
// mode they are offsets from the active view's reference point. The bar's
// point is a C3DPosition attached to the design's hub.
//
// A typed entry is read on Tab, Shift+Tab and Enter. An entry that refers
// to a variable, does not parse or carries a unit of the wrong kind is
// never stored: Tab and Shift+Tab beep and keep the focus; Enter reports why
// through the expression-message list. After a stored entry the bar hands
// its point to its typed-point sink (the GUI manager), which passes it on
// to the running GUI operation.
#include <memory>
#include <vector>

#include "desktop/IDesktop.h"
#include "halvane/Value.h"
#include "solidra/Position3D.h"
#include "winsys/Window.h"

class CSolidraManager;
class ISolidra;

// The messages of one entry: problems found while reading typed values, and
// the bar's own reports. The desktop shows what is left in it.
class CExpressionMessageList {
public:
    struct Report {
        int kind = 0;
        AString text;
        int first = 0;
        int second = 0;
    };
    static constexpr int kErrorKind = 16;

    void Add(int kind, const AString& text, int first = 0, int second = 0) { m_reports.push_back({kind, text, first, second}); }
    size_t Count() const { return m_reports.size(); }
    void Clear() { m_reports.clear(); }
    const std::vector<Report>& Reports() const { return m_reports; }

private:
    std::vector<Report> m_reports;
};

// Where a typed point goes once the bar has stored it: the GUI manager
// implements it and passes the point to the active GUI operation.
class ITypedPointSink {
public:
    enum Action {
        kPreview,  // Tab, Shift+Tab: shown, not taken
        kCommit,   // Enter: the operation's next point
        kReference // Ctrl+Enter, or Enter with Ctrl held: the active view's reference point
    };
    virtual ~ITypedPointSink() = default;
    // The bar's point, its coordinate kind and that kind's working-CS
    // triple (the values the user typed, made absolute).
    virtual void OnTypedPoint(const C3DPosition& point, int kind, const Value& a, const Value& b, const Value& c,
                              Action action) = 0;
};

// What the bar asks of the active view (through the GUI manager).
class C3DCoordinateBar;

class ICoordinateBarSite {
public:
    virtual ~ICoordinateBarSite() = default;
    // The active view's reference point in working coordinates (model
    // length units); false without an active view (the origin is taken).
    virtual bool GetReferencePoint(CPos3D& working) = 0;
    // The active view manager's grid type (0 rectangular, 1 polar).
    virtual int GetGridType() = 0;
    virtual void Beep(UINT style) = 0;
    // The bars that show the cursor's point while a GUI operation takes
    // points: each is told every point (a bar adds itself when given the
    // site, and takes itself away when it goes or gets another site).
    virtual void AddCursorBar(C3DCoordinateBar* bar) { (void)bar; }
    virtual void RemoveCursorBar(C3DCoordinateBar* bar) { (void)bar; }
};

// A number field of the bar: an edit control with a selection and a caret,
// posting its four commands (Enter, Escape, Shift+Tab, Tab) to the notify
// window.
class CStatusEdit : public winsys::Window {
public:
    enum CommandIndex { kEnter, kEscape, kShiftTab, kTab };
    CStatusEdit(int controlID, const int commands[4], HWND notify);

    void SetSel(int start, int end);
    void GetSel(int& start, int& end) const;
    void SelectAll() { SetSel(0, -1); }
    // The text becomes `text` with the caret behind it.
    void ReplaceText(const std::wstring& text);
    int GetCommand(int index) const { return index >= 0 && index < 4 ? m_commands[index] : 0; }
    HWND GetNotifyWindow() const { return m_notify; }
    // The command a key posts in the field (Return, Escape, Tab, Shift+Tab), or 0.
    int CommandOfKey(int key, unsigned modifiers) const;
    // Posts the command of the key to the notify window; false when the key
    // has no command or there is no notify window.
    bool OnKey(int key, unsigned modifiers);

private:
    int m_commands[4];
    HWND m_notify;
    int m_selStart = 0;
    int m_selEnd = 0;
};

class C3DCoordinateBar {
public:
    // Pane and control ids.
    static constexpr int kFieldIDs[3] = {47127, 47128, 47129};
    static constexpr int kLabelIDs[3] = {47132, 47133, 47134};
    static constexpr int kSystemSelectorID = 47130;
    static constexpr int kModeSelectorID = 47131;
    static constexpr int kUnitPaneID = 47135;
    // Commands of the fields.
    static constexpr int kCtrlEnterCommand = 47005;
    static constexpr int kEnterCommand = 47006;
    static constexpr int kEscapeCommand = 47007;
    static constexpr int kShiftTabCommand = 47008;
    static constexpr int kTabCommand = 47009;
    static constexpr const wchar_t* kVariablesRefused = L"Can not accept variables in coordinate bar entry.";
    static constexpr const wchar_t* kUnitRefused = L"Can not accept a unit of another kind in coordinate bar entry.";

    explicit C3DCoordinateBar(ISolidra* editor);
    virtual ~C3DCoordinateBar();
    C3DCoordinateBar(const C3DCoordinateBar&) = delete;
    C3DCoordinateBar& operator=(const C3DCoordinateBar&) = delete;

    // The services the GUI manager gives the bar (each may be null).
    void SetSite(ICoordinateBarSite* site);
    // The site went away first: the bar no longer reaches it.
    void ForgetSite() { m_site = nullptr; }
    void SetTypedPointSink(ITypedPointSink* sink) { m_sink = sink; }
    void SetMessageList(CExpressionMessageList* list) { m_messages = list ? list : &m_ownMessages; }
    CExpressionMessageList& GetMessageList() const { return *m_messages; }

    // Builds the nine panes in the status bar (nothing with a null status
    // bar or when already created).
    void Create(int enterID, int escapeID, int shiftTabID, int tabID, HWND notify, IStatusBar* statusBar);
    void Destroy();
    bool IsCreated() const { return m_created; }
    bool DisableFields(bool disable);

    // Shows a position (a cursor point): false when it equals the bar's point.
    bool SetPosition(const C3DPosition& position, bool show);
    const C3DPosition& GetPosition() const { return m_point; }
    // Tab and Shift+Tab: store the typed point, move the focus.
    bool NextField();
    bool PreviousField();
    // Enter (action kCommit, or kReference with Ctrl held) and Ctrl+Enter (kReference).
    bool Accept(ITypedPointSink::Action action = ITypedPointSink::kCommit);
    // A key pressed in the view while a GUI operation takes points.
    bool TakeKey(int fieldIndex, int key, unsigned modifiers = 0);

    void OnCoordinateSystemChanged();
    void OnInputModeChanged();
    void SwitchToRelative();
    void ClearRelativeFields();
    void SetCartesianSystem() { SetSystem(C3DPosition::kCartesian); }
    void SetCylindricalSystem() { SetSystem(C3DPosition::kCylindrical); }

    CStatusEdit* GetFocusedField() const;
    void CollectWindows(std::vector<HWND>& windows) const;

    int GetKind() const { return m_kind; }
    bool IsRelative() const { return m_relative != 0; }
    CStatusEdit* GetField(int index) const;
    winsys::Window* GetSystemSelector() const { return m_systemSelector.get(); }
    winsys::Window* GetModeSelector() const { return m_modeSelector.get(); }
    // The label of a field for the kind and mode now ("X:", "dR:", "Theta:").
    AString GetLabel(int index) const;
    // The name of the model's length unit the fields' lengths are in.
    AString GetUnitText() const;

private:
    enum class Entry { kNext, kPrevious, kAccept };
    bool ReadTypedPoint(Entry entry);
    Value ReadField(int index);
    void ReadFields(Value values[3]);
    bool IsAngleField(int index) const;
    void ShowNumber(int index, double number);
    double ShownNumber(int index, const Value& value) const;
    void ShowValues(const Value values[3]);
    void ShowPoint();
    void AbsoluteToRelative(const Value in[3], Value out[3]) const;
    void RelativeToAbsolute(const Value in[3], Value out[3]) const;
    void Convert(const Value in[3], Value out[3], double sign, bool snap) const;
    void UpdateLabels();
    void SetSystem(int kind);
    void Deliver(ITypedPointSink::Action action);
    CSolidraManager* Hub() const;

    ISolidra* m_editor;
    bool m_created = false;
    std::vector<std::unique_ptr<CStatusEdit>> m_fields;
    std::unique_ptr<winsys::Window> m_systemSelector;
    std::unique_ptr<winsys::Window> m_modeSelector;
    IStatusBar* m_statusBar = nullptr;
    C3DPosition m_point;
    int m_kind = C3DPosition::kCartesian;
    int m_relative = 0;
    ICoordinateBarSite* m_site = nullptr;
    ITypedPointSink* m_sink = nullptr;
    CExpressionMessageList m_ownMessages;
    CExpressionMessageList* m_messages = &m_ownMessages;
};

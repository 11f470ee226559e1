#pragma once
// Command routing: a command target answers commands (menu items, toolbar
// buttons, accelerators: WM_COMMAND with a command id) and their update
// requests (enable, check, text of the item, asked at idle time) through
// its message map, a table per class chained to its base class's table:
//
//   BEGIN_MESSAGE_MAP(CMyDoc, CDocument)
//       ON_COMMAND(47044, OnDeselectAll)
//       ON_UPDATE_COMMAND_UI(47044, OnUpdateDeselectAll)
//       ON_COMMAND_RANGE(47144, 47245, OnUserPrimitive)
//   END_MESSAGE_MAP()
//
// OnCmdMsg finds the first entry of the class or a base class; windows,
// documents and applications route a command on to the next target
// (frame, view, document, application).
#include "mfc/Afx.h"

class CCmdTarget;
class CCmdUI;

// The notification codes of OnCmdMsg.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

enum class AfxSig { kEnd, kCommand, kCommandRange, kUpdate, kUpdateRange };

struct AFX_MSGMAP_ENTRY {
    AfxSig kind;
    UINT firstID;
    UINT lastID;
    void (*handler)(CCmdTarget* target, UINT id, CCmdUI* ui);
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// The state an update handler sets for one command's item.
class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_nID(id) {}
    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE) { m_enabled = on != 0; m_enableChanged = true; }
    virtual void SetCheck(int check = 1) { m_check = check; m_checkChanged = true; }
    virtual void SetText(const CString& text) { m_text = text; m_textChanged = true; }

    UINT m_nID;
    bool m_enabled = true;
    bool m_enableChanged = false;
    int m_check = 0;
    bool m_checkChanged = false;
    CString m_text;
    bool m_textChanged = false;
    // Set by a target that handled the update.
    bool m_handled = false;
};

class CCmdTarget : public CObject {
    DECLARE_DYNAMIC(CCmdTarget)
public:
    CCmdTarget() = default;
    ~CCmdTarget() override = default;

    // Runs the command (code CN_COMMAND) or its update handler (code
    // CN_UPDATE_COMMAND_UI with the CCmdUI in `extra`); true when an entry handled it.
    virtual BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo);
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }
    static const AFX_MSGMAP* GetThisMessageMap();

protected:
    // Looks the command up in this object's map chain only.
    BOOL DispatchFromMap(UINT id, int code, void* extra);
};

#define DECLARE_MESSAGE_MAP()                                     \
protected:                                                        \
    static const AFX_MSGMAP* GetThisMessageMap();                 \
    const AFX_MSGMAP* GetMessageMap() const override;             \
                                                                  \
public:

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                       \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                  \
    {                                                                                \
        using ThisClass [[maybe_unused]] = theClass;                                                \
        using TheBaseClass = baseClass;                                              \
        static const AFX_MSGMAP_ENTRY entries[] = {
#define ON_COMMAND(id, memberFxn)                                                                   \
    {AfxSig::kCommand, UINT(id), UINT(id),                                                           \
     [](CCmdTarget* t, UINT, CCmdUI*) { (static_cast<ThisClass*>(t)->*(&ThisClass::memberFxn))(); }},
#define ON_COMMAND_RANGE(firstID, lastID, memberFxn)                                                 \
    {AfxSig::kCommandRange, UINT(firstID), UINT(lastID),                                             \
     [](CCmdTarget* t, UINT id, CCmdUI*) { (static_cast<ThisClass*>(t)->*(&ThisClass::memberFxn))(id); }},
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                          \
    {AfxSig::kUpdate, UINT(id), UINT(id),                                                            \
     [](CCmdTarget* t, UINT, CCmdUI* ui) { (static_cast<ThisClass*>(t)->*(&ThisClass::memberFxn))(ui); }},
#define ON_UPDATE_COMMAND_UI_RANGE(firstID, lastID, memberFxn)                                       \
    {AfxSig::kUpdateRange, UINT(firstID), UINT(lastID),                                              \
     [](CCmdTarget* t, UINT, CCmdUI* ui) { (static_cast<ThisClass*>(t)->*(&ThisClass::memberFxn))(ui); }},
#define END_MESSAGE_MAP()                                                    \
    {AfxSig::kEnd, 0, 0, nullptr}                                            \
    }                                                                        \
    ;                                                                        \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, entries}; \
    return &map;                                                             \
    }

#pragma once
// The host's property window (or property dialog) as a module's document
// fills it with the properties of the selection: the document begins a
// fill, adds its tabs, adds the property servers of the selection to them
// through the window's editor, then asks for the tabs to be shown again.
// The host implements it; the servers stay the module's.
#include "halvane/AString.h"

class IPropEditor;
class IPropOwner;

// A tab of the host's property window or dialog, made once per window and
// shared by every server of its kind.
struct DocumentPropertyTab {
    int type = 0;  // 19 "Attribute", 20 "Command", 21 "Segment", 22 "Coord System", 23 "Plane", 24 "Point", 25 "List"
    AString name;
    int variableSearchFlags = 1; // bit 0 first flag, bit 1 second flag
    bool basePropertyTypes = false; // the dialog's "Attribute" tab: the base property types and flags 3 and 6
    bool designSecondVariables = false; // "Plane" and "Point" of the window, when the desktop offers them
};

class IDocumentPropertyWindow {
public:
    virtual ~IDocumentPropertyWindow() = default;
    virtual void BeginUpdate(IPropOwner* owner) = 0;
    virtual bool IsOwner(IPropOwner* owner) const = 0;
    virtual void SetOwner(IPropOwner* owner) = 0;
    virtual bool HasTab(int type) const = 0;
    virtual void AddTab(const DocumentPropertyTab& tab) = 0;
    // What the servers add their properties to.
    virtual IPropEditor* GetEditor() = 0;
    virtual void RefreshOwnerTabs() = 0;
    // Runs the dialog (page and item); true on OK.
    virtual bool Run(int page, int item) = 0;
};

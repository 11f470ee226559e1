#pragma once
// The servers of the "Coord System" tab (type 22), one per selected
// coordinate system, keeping only its id and looking the system up anew on
// every request: CCSProperty for the global system and the base of
// CRelativeCSProperty (origin, X axis and a point on the Y axis) and
// CFaceCSProperty (attached to a face of a part).
//
// Rows: "Type" (Global, Relative or Face) and "Name", both read-only for
// the global system, which shows nothing else and is never changed; then,
// for a system with a reference, "Reference CS" (the systems not built on
// this one); then the kind's rows: "Origin", "X Axis", "Y Point" or "Axis"
// (X or Y).
//
// An edit is one change of the host's property-change command. A new name
// is made unique (an empty one becomes the kind's default name); a record
// whose values the system cannot take is refused and the edit answers
// false, so that the host takes back what it had done already.
#include <memory>
#include <vector>

#include "ventari/PropList.h"

class CCSData;
class CSolidraManager;
class ICoordinateSystem;
class IGeometryOperation;

class CCSProperty : public IPropServer {
public:
    static constexpr int kCoordSystemTab = 22;

    CCSProperty(int csID, CSolidraManager* owner) : m_owner(owner), m_csID(csID) {}
    ~CCSProperty() override;
    int GetCSID() const { return m_csID; }
    CSolidraManager* GetOwner() const { return m_owner; }

    // ---- IPropServer ----
    int GetPropType() const override { return kCoordSystemTab; }
    AString GetTabName() const override { return L"Coord System"; }
    void GetPropsForTab(PropList& list, const PropContext* context, int tabType) override;
    bool SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType) override;
    // The system's name, empty once it is gone.
    AString GetName() const override;
    bool HasProp(const AString& name) const override;

    bool MatchProp(const Property& property, int tabType, PropFlag& flags) const;
    virtual void FillProps(PropList& list);
    // The kind's rows applied to the system's operation; false: nothing changed or refused.
    virtual bool ChangeTypeProps(const std::vector<const Property*>& rows) { return false; }
    // A new record of the kind for the owner (null for the global system).
    virtual std::unique_ptr<CCSData> CreateCommandData() const;
    virtual AString GetTypeName() const { return L"Global"; }

    ICoordinateSystem* GetCoordinateSystem() const;
    ICoordinateSystem* GetCoordinateSystemForEdit() const { return GetCoordinateSystem(); }
    bool IsGlobal() const;
    void AddCommonCSProps(PropList& list) const;
    std::vector<AString> GetUsableCSNames() const;
    bool ChangeReferenceCS(TarvexCommand* command, const AString& name, bool regenerate);
    bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& rows, int tabType);

private:
    CSolidraManager* m_owner;
    int m_csID;
};

class CRelativeCSProperty : public CCSProperty {
public:
    using CCSProperty::CCSProperty;
    void FillProps(PropList& list) override;
    bool ChangeTypeProps(const std::vector<const Property*>& rows) override;
    std::unique_ptr<CCSData> CreateCommandData() const override;
    AString GetTypeName() const override { return L"Relative"; }
};

class CFaceCSProperty : public CCSProperty {
public:
    using CCSProperty::CCSProperty;
    void FillProps(PropList& list) override;
    bool ChangeTypeProps(const std::vector<const Property*>& rows) override;
    std::unique_ptr<CCSData> CreateCommandData() const override;
    AString GetTypeName() const override { return L"Face"; }
};

// The server of a coordinate system by its kind (null for a local system or a missing one).
std::unique_ptr<CCSProperty> CreateCSProperty(int csID, CSolidraManager* owner);

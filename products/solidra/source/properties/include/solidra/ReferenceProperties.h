#pragma once
// The servers of the model's reference objects, one per selected object,
// each keeping only the object's id and looking it up anew on every request:
//
// | class                   | tab          | rows                                                          |
// | CPlaneProperty          | 23 "Plane"   | Name, Coordinate System (read-only), Color, Root point, Normal |
// | CPointOperationProperty | 24 "Point"   | Name, Coordinate System (read-only), Color, Position           |
// | CEntityListProperty     | 25 "List"    | Name, List Type, Objects (both read-only)                      |
//
// A plane of a coordinate system shows its rows read-only and no "Color".
// The built-in list of all objects shows only its name and type, read-only;
// "Objects" names the listed parts that exist, joined by ", ".
//
// An edit is one change of the host's property-change command: a new name
// is made unique (an empty one becomes the default name); a record the
// object cannot take (a zero normal, a colour outside 0..255) refuses the
// whole edit, which answers false so that the host takes back what it had
// done already.
#include <memory>

#include "ventari/PropList.h"

class CSolidraManager;
class IGeometryEntityListOperation;
class IPlane3DDefinition;
class IPoint3DDefinition;

// What the three share: the object's id, the owner, the tab and the row matching.
class CReferenceObjectProperty : public IPropServer {
public:
    CReferenceObjectProperty(int objectID, CSolidraManager* owner) : m_objectID(objectID), m_owner(owner) {}
    int GetObjectID() const { return m_objectID; }
    CSolidraManager* GetOwner() const { return m_owner; }

    // ---- IPropServer ----
    void GetPropsForTab(PropList& list, const PropContext* context, int tabType) override;
    bool HasProp(const AString& name) const override;

    bool MatchProp(const Property& property, int tabType, PropFlag& flags) const;
    virtual void FillProps(PropList& list) = 0;

protected:
    // The applied rows of the changes, for this server's tab.
    static std::vector<const Property*> AppliedRows(const PropChangeList& changes);

private:
    int m_objectID;
    CSolidraManager* m_owner;
};

class CPlaneProperty : public CReferenceObjectProperty {
public:
    static constexpr int kPlaneTab = 23;
    using CReferenceObjectProperty::CReferenceObjectProperty;

    int GetPropType() const override { return kPlaneTab; }
    AString GetTabName() const override { return L"Plane"; }
    bool SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType) override;
    AString GetName() const override;
    void FillProps(PropList& list) override;

    IPlane3DDefinition* GetPlane() const;
    IPlane3DDefinition* GetPlaneForEdit() const { return GetPlane(); }
    bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& rows, int tabType);
};

class CPointOperationProperty : public CReferenceObjectProperty {
public:
    static constexpr int kPointTab = 24;
    using CReferenceObjectProperty::CReferenceObjectProperty;

    int GetPropType() const override { return kPointTab; }
    AString GetTabName() const override { return L"Point"; }
    bool SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType) override;
    AString GetName() const override;
    void FillProps(PropList& list) override;

    IPoint3DDefinition* GetPoint() const;
    IPoint3DDefinition* GetPointForEdit() const { return GetPoint(); }
    bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& rows, int tabType);
};

class CEntityListProperty : public CReferenceObjectProperty {
public:
    static constexpr int kListTab = 25;
    using CReferenceObjectProperty::CReferenceObjectProperty;

    int GetPropType() const override { return kListTab; }
    AString GetTabName() const override { return L"List"; }
    bool SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType) override;
    AString GetName() const override;
    void FillProps(PropList& list) override;

    IGeometryEntityListOperation* GetList() const;
    IGeometryEntityListOperation* GetListForEdit() const { return GetList(); }
    // The built-in list of all objects, shown read-only.
    bool IsBuiltInList() const;
    bool ChangeProp(TarvexCommand* command, const Property* row, int tabType);
};

#pragma once
// CPolylineSegmentProperty: one segment of one polyline operation on the
// "Segment" tab (type 21). It keeps the operation's id and the segment's
// index and looks the operation up anew on every request.
//
// Rows: "Segment Type" (Line, 3 Point Arc, Spline, Center Point Arc); the
// segment's points "Point1", "Point2", ... or, for a centre-point arc,
// "Start Point", "Center Point", "Angle" and "Plane" (XY, YZ, ZX); and for
// every type but a line "Number of Segments".
//
// An edit replaces the operation's parameters with an edited copy in one
// change, when the copy validates. An edit of a centre-point arc applies
// its arc row alone.
//
// The server's name is "<part>:CreatePolyline:<n>:Segment<k>", n one more
// than the occurrence of the polyline in the part's history and k the
// segment's index from 0 (Polyline1:CreatePolyline:2:Segment0).
#include "ventari/PropList.h"

class CPolylineParameters;
class CSolidraManager;
class IPolylineOperation;

class CPolylineSegmentProperty : public IPropServer {
public:
    static constexpr int kSegmentTab = 21;

    CPolylineSegmentProperty(IPolylineOperation* operation, unsigned segmentIndex, CSolidraManager* owner);
    IPolylineOperation* GetPolylineOperation() const;
    int GetOperationID() const { return m_operationID; }
    unsigned GetSegmentIndex() const { return m_segmentIndex; }
    CSolidraManager* GetOwner() const { return m_owner; }

    // ---- IPropServer ----
    int GetPropType() const override { return kSegmentTab; }
    AString GetTabName() const override { return L"Segment"; }
    void GetPropsForTab(PropList& list, const PropContext* context, int tabType) override;
    bool SetProps(const PropChangeList& changes, TarvexCommand* command, int tabType) override;
    AString GetName() const override;
    bool HasProp(const AString& name) const override;

    bool MatchProp(const Property& property, int tabType, PropFlag& flags) const;
    void FillProps(PropList& list) const;
    bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& rows, int tabType);

private:
    bool ChangeArcProp(TarvexCommand* command, const Property& row, const CPolylineParameters& current);

    unsigned m_segmentIndex;
    int m_operationID;
    CSolidraManager* m_owner;
};

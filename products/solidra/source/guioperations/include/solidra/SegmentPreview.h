#pragma once
// CSegmentPreview: outlines of chosen segments of polylines (a polyline
// operation's id and a segment index), drawn over the model in black solid
// lines of width 2, so that a segment selected in the history tree shows in
// every view. Each view keeps its own copy of the selected segments; the
// outline is built afresh at every repaint from the polyline as it is, so a
// segment or polyline that is gone draws nothing.
#include <memory>
#include <set>
#include <utility>
#include <vector>

class CPolylineSegment;
class CRubberBand;
class CSolidraManager;
class IDraw3DDevice;
class IPolylineOperation;
class vgl_DrawFun;

class CSegmentPreview {
public:
    // (polyline operation id, segment index).
    using Segment = std::pair<int, int>;

    explicit CSegmentPreview(CSolidraManager* hub);
    virtual ~CSegmentPreview();
    CSegmentPreview(const CSegmentPreview&) = delete;
    CSegmentPreview& operator=(const CSegmentPreview&) = delete;

    void AddSegment(const Segment& segment) { m_segments.insert(segment); }
    void RemoveSegment(int operationID, int index) { m_segments.erase({operationID, index}); }
    // With `clear` the set is emptied first.
    void SetSegments(const std::vector<Segment>& segments, bool clear);
    void Clear() { m_segments.clear(); }
    bool IsEmpty() const { return m_segments.empty(); }
    const std::set<Segment>& GetSegments() const { return m_segments; }

    void Draw(IDraw3DDevice* device);

private:
    void DrawSegments(vgl_DrawFun& fun);
    void DrawSegment(vgl_DrawFun& fun, IPolylineOperation& polyline, CPolylineSegment& segment);

    std::set<Segment> m_segments;
    std::unique_ptr<CRubberBand> m_rubberBand;
    CSolidraManager* m_hub;
};

// The measure results on a real design in millimetres: the lines for the
// selection (parts, faces, edges, vertices and pairs of them) and for the
// positions of a running operation.
#include <algorithm>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "geomkernel/PolylineParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/MeasureData.h"
#include "solidra/SolidraDataManager.h"

// Measures a 1 mm cube and a bent wire and compares the lines of CMeasureData with exact texts.
// While it holds no positions the lines describe the data manager's selection; after AddPosition
// they describe the reference point and the positions of an operation, until Clear. Tests
// therefore set the selection through Data() or add positions, then read Results. Vertices and
// faces are found by their geometry, because the kernel gives the ids.
class MeasureDataTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        // A 1 mm cube away from the origin, and a wire of lengths 4 and 3.
        ASSERT_TRUE(MakeBox(m_design, L"Cube", Mm(5), Mm(5), Mm(5), Mm(1), Mm(1), Mm(1)));
        ASSERT_TRUE(MakeShape(m_design, L"Trace", [](CGeometryManager& m, int u) {
            CPolylineParameters p(&m, u);
            CPolylineParameters::CreateFromPoints(p, u, {CPos3D(0, 20, 0), CPos3D(4, 20, 0), CPos3D(4, 23, 0)},
                                                  {{0, 0}, {0, 1}});
            return m.GetGeomOperationsManager()->CreatePolyline(p);
        }));
        // Making the parts may have left one selected, and the tests count on an empty start: the
        // check after Clear expects no lines.
        Data().ClearSelection();
    }
    CSolidraDataManager& Data() { return *HubOf(m_design).GetDataManager(); }
    IBody* Body(const AString& name) { return HubOf(m_design).GetBody(nullptr, HubOf(m_design).FindPartByName(name)->GetID()); }
    int PartID(const AString& name) { return HubOf(m_design).FindPartByName(name)->GetID(); }
    std::vector<AString> Results(const CMeasureData& data)
    {
        // The stale line proves that GetResults replaces what the vector held; if it appended, the
        // exact comparisons would fail.
        std::vector<AString> lines{L"stale"};
        data.GetResults(lines);
        return lines;
    }
    // The cube's vertex at a point, its faces with a normal along an axis.
    int VertexAt(const CPos3D& p)
    {
        std::vector<VertexHandle> vertices;
        Body(L"Cube")->GetVertexHandles(vertices);
        for (const VertexHandle& v : vertices)
            if (v->GetPosition().DistanceTo(p) < 1e-9)
                return int(v->GetID());
        // -1 tells that no vertex lies within 1e-9 of the point.
        return -1;
    }
    std::vector<int> FacesAlongZ()
    {
        std::vector<FaceHandle> faces;
        Body(L"Cube")->GetFaceHandles(faces);
        std::vector<int> ids;
        for (const FaceHandle& f : faces) {
            CPos3D root;
            CVec3D normal;
            // The absolute value takes the face whose normal points up as well as the one pointing
            // down, so the cube gives two. GetPlane has to succeed first, as it fills in the
            // normal.
            if (f->GetPlane(root, normal) && std::fabs(std::fabs(normal.z()) - 1) < 1e-9)
                ids.push_back(int(f->GetID()));
        }
        return ids;
    }

    CDesign* m_design = nullptr;
};

TEST_F(MeasureDataTest, PartsGiveLengthOrVolumeAndArea)
{
    CMeasureData data(&HubOf(m_design));
    // The cube gives 1 * 1 * 1 and six faces of 1; the wire runs from (0, 20, 0) by 4 and then by
    // 3, so 7, and has a length line in place of volume and area.
    Data().SelectPartList({PartID(L"Cube"), PartID(L"Trace")});
    // Two parts: no pair results.
    EXPECT_EQ(Results(data),
              (std::vector<AString>{L"Volume(Cube) = 1mm^3", L"Area(Cube) = 6mm^2", L"Length(Trace) = 7mm"}));
}

TEST_F(MeasureDataTest, TwoVerticesGiveTheirPositionsDistancesAndAngle)
{
    CMeasureData data(&HubOf(m_design));
    const int a = VertexAt(CPos3D(5, 5, 5)), b = VertexAt(CPos3D(6, 5, 6));
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    CEntityIDList list;
    list.AddVertex(a);
    list.AddVertex(b);
    Data().SelectEntities(list, true, true, true, false);
    const std::vector<AString> lines = Results(data);
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], AString::Format(L"Position1(Vertex_%d) = [5, 5, 5]mm", a));
    EXPECT_EQ(lines[1], AString::Format(L"Position2(Vertex_%d) = [6, 5, 6]mm", b));
    // From (5, 5, 5) to (6, 5, 6) the differences are 1, 0 and 1, so the distance is the square
    // root of 2.
    EXPECT_EQ(lines[2], L"Distance = 1.41421356237mm");
    EXPECT_EQ(lines[3], L"X Distance = 1mm");
    EXPECT_EQ(lines[4], L"Y Distance = 0mm");
    EXPECT_EQ(lines[5], L"Z Distance = 1mm");
    EXPECT_EQ(lines[6].substr(0, 19), L"Angle(P2O - P1O) = ");
    EXPECT_EQ(lines[6].substr(lines[6].size() - 3), L"deg");
}

TEST_F(MeasureDataTest, TwoParallelFacesGiveTheirClearanceAndAZeroAngle)
{
    CMeasureData data(&HubOf(m_design));
    const std::vector<int> faces = FacesAlongZ();
    ASSERT_EQ(faces.size(), 2u);
    CEntityIDList list;
    list.AddFace(faces[0]);
    list.AddFace(faces[1]);
    Data().SelectEntities(list, true, true, true, false);
    const std::vector<AString> lines = Results(data);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].substr(0, 5), L"Area(");
    EXPECT_EQ(lines[2], L"Minimum Distance = 1mm");
    EXPECT_EQ(lines[3], L"Angle = 0deg");
    // A third item: no pair results.
    list.AddBody(PartID(L"Trace"));
    Data().SelectEntities(list, true, true, true, false);
    // Two areas and the wire's length make three lines; the distance and the angle went with the
    // third item.
    EXPECT_EQ(Results(data).size(), 3u);
}

TEST_F(MeasureDataTest, PositionsOfARunningOperationAreLabelledByHowTheySnapped)
{
    CMeasureData data(&HubOf(m_design));
    data.SetReferencePoint([] { return CPos3D(1, 2, 3); });
    const int vertex = VertexAt(CPos3D(6, 6, 6));
    CGeometryPosition cursor;
    cursor.SetAttached(vertex, CGeometryPosition::kOnVertex, 0, 0);
    data.AddPosition(cursor, false);
    std::vector<AString> lines = Results(data);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], L"Position1(Reference) = [1, 2, 3]mm");
    EXPECT_EQ(lines[1], AString::Format(L"Position2(Vertex_%d) = [6, 6, 6]mm", vertex));
    // The differences from (1, 2, 3) to (6, 6, 6) are 5, 4 and 3; 25 + 16 + 9 = 50, whose root is
    // 7.07. Before a click the reference is the first point.
    EXPECT_EQ(lines[2], L"Distance = 7.07106781187mm");

    // The first click fixes a second point; the cursor then moves it, and a later click replaces the first.
    CGeometryPosition absolute, moved;
    absolute.SetAbsolute(Mm(5), Mm(6), Mm(6));
    moved.SetAbsolute(Mm(6), Mm(6), Mm(8));
    // true marks a click, false a cursor move. The click adds (5, 6, 6) after the vertex, the move
    // puts (6, 6, 8) in its place, and the distance from (6, 6, 6) is 2.
    data.AddPosition(absolute, true);
    data.AddPosition(moved, false);
    lines = Results(data);
    EXPECT_EQ(lines[0], AString::Format(L"Position1(Vertex_%d) = [6, 6, 6]mm", vertex));
    EXPECT_EQ(lines[1], L"Position2(Current) = [6, 6, 8]mm");
    EXPECT_EQ(lines[2], L"Distance = 2mm");
    data.AddPosition(absolute, true);
    EXPECT_EQ(Results(data)[0], L"Position1(Last) = [5, 6, 6]mm");

    // Quadrant points of an edge at U = 0.25 and 0.75; U = 0.3 is a plain position.
    std::vector<EdgeHandle> edges;
    Body(L"Cube")->GetEdgeHandles(edges);
    const int edge = int(edges.at(0)->GetID());
    for (const auto& [u, label] : {std::pair<double, const wchar_t*>{0.25, L"OneQuadrant"},
                                   {0.75, L"ThreeQuadrant"}}) {
        CGeometryPosition onEdge;
        onEdge.SetAttached(edge, CGeometryPosition::kOnEdge, u, 0);
        data.AddPosition(onEdge, false);
        // The coordinates are left out of the comparison, as which edge comes first is up to the
        // kernel.
        const AString start = AString::Format(L"Position2(%ls_%d) = [", label, edge);
        EXPECT_EQ(Results(data)[1].substr(0, start.size()), start);
    }
    CGeometryPosition plain;
    plain.SetAttached(edge, CGeometryPosition::kOnEdge, 0.3, 0);
    data.AddPosition(plain, false);
    EXPECT_EQ(Results(data)[1].substr(0, 20), L"Position2(Current) =");

    // Between modes the results describe the selection again.
    data.Clear();
    EXPECT_TRUE(Results(data).empty());
}

TEST_F(MeasureDataTest, APositionThatNoLongerEvaluatesMeasuresNothing)
{
    CMeasureData data(&HubOf(m_design));
    CGeometryPosition gone;
    // No vertex has this id. No reference point is set either, so the remaining line shows the
    // origin.
    gone.SetAttached(987654, CGeometryPosition::kOnVertex, 0, 0);
    data.AddPosition(gone, false);
    // The reference line only: no line for the lost point and no distances from it.
    EXPECT_EQ(Results(data), (std::vector<AString>{L"Position1(Reference) = [0, 0, 0]mm"}));
}

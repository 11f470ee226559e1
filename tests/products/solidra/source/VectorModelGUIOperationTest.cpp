// The GUI operations that act on the selection along a drawn vector (face
// moves, sweeps), the bond wire's pad geometry and profile, the equation
// curve's preview, and the boundary line a caller has the user click on
// faces: on the real kernel, driven by injected events.
#include <memory>
#include <vector>

#include "DialogRecordsSupport.h"
#include "DrawingTestSupport.h"
#include "geomkernel/GeometryPosition.h"
#include "solidra/BondwireGUIOperation.h"
#include "solidra/BoundaryLineGUIOperation.h"
#include "solidra/EquationCurveGUIOperation.h"
#include "solidra/GUIOperationView.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/VectorModelGUIOperations.h"
#include "ventari/ScriptArgInfo.h"

using namespace scripttest;

namespace {
constexpr int kVectorModelEscape = 0x1B;

class VectorModelTest : public DrawingTest {
protected:
    CSolidraManager& Hub() { return HubOf(m_design); }
    void Box(const wchar_t* name, const wchar_t* x, const wchar_t* y, const wchar_t* z, const wchar_t* d)
    {
        CallResult made =
            Call(m_object, L"CreateBox", {CreateBoxParameters(x, y, z, d, d, d), NewPartAttributes(name)});
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    }
    int FaceAt(const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        CallResult r = Call(m_object, L"GetFaceIDAtPosition", {Block(L"Parameters", {{L"BodyName", S(part)},
                                                                                      {L"XPosition", S(x)},
                                                                                      {L"YPosition", S(y)},
                                                                                      {L"ZPosition", S(z)}})});
        EXPECT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        return r.value.vt == VT_I4 ? r.value.lVal : -1;
    }
    double Volume(const wchar_t* part)
    {
        CallResult r = Call(m_object, L"GetObjectVolume", {S(part)});
        EXPECT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        return r.value.vt == VT_R8 ? r.value.dblVal : -1;
    }
    void SelectFaces(const std::vector<int>& faces)
    {
        CEntityIDList list;
        for (int face : faces)
            list.AddFace(face);
        Hub().GetDataManager()->AddEntitiesToSelection(list, true);
    }
    void Typed(double x, double y, double z) { Gui().TakeTypedPoint(Mm(x), Mm(y), Mm(z), true); }
    // Two 2 mm cubes, A from the origin and B from (4, 0, 0).
    void TwoCubes()
    {
        Box(L"A", L"0mm", L"0mm", L"0mm", L"2mm");
        Box(L"B", L"4mm", L"0mm", L"0mm", L"2mm");
    }
    size_t Posted(int id) const { return size_t(MessageCount(7, id)); }
};
} // namespace

// ---- move faces ----

TEST_F(VectorModelTest, MovingFacesOfTwoBodiesByTheDrawnVectorMovesEachOnItsBody)
{
    TwoCubes();
    SelectFaces({FaceAt(L"A", L"1mm", L"1mm", L"2mm"), FaceAt(L"B", L"5mm", L"1mm", L"2mm")});
    Doc().StartDrawOperation(31, true);
    EXPECT_EQ(Prompt(), L"Input the first point of move vector");
    Click(0, 0);
    EXPECT_EQ(Prompt(), L"Input the second point of move vector");
    Typed(0, 0, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0) << "the second point commits";
    EXPECT_NEAR(Volume(L"A"), 12, 1e-6);
    EXPECT_NEAR(Volume(L"B"), 12, 1e-6);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"MoveFaces"), AString::npos) << line.ToUtf8();
    std::vector<ScriptArgInfo> recorded;
    Executor().GetLastCommand()->GetScriptArguments(recorded);
    ASSERT_EQ(recorded.size(), 2u);
    const std::string stored = Stored();
    ASSERT_TRUE(Executor().Undo());
    EXPECT_NEAR(Volume(L"A"), 8, 1e-6);

    // The recorded line replayed on the same cubes gives the same design.
    CloseDesign();
    OpenDesign();
    TwoCubes();
    CallResult replayed =
        Call(m_object, L"MoveFaces", {ScriptArgToVariant(recorded[0]), ScriptArgToVariant(recorded[1])});
    ASSERT_EQ(replayed.hr, S_OK) << AString(replayed.description).ToUtf8();
    EXPECT_EQ(Executor().GetScriptLines().back(), line);
    EXPECT_TRUE(Stored() == stored);
}

TEST_F(VectorModelTest, MovingFacesWithoutAFaceOrAfterEscapeChangesNothing)
{
    TwoCubes();
    const std::string before = Stored();
    const std::vector<uint32_t> image = m_view->Image();
    // No face selected: the vector is drawn, nothing runs.
    Doc().StartDrawOperation(31, true);
    Click(0, 0);
    Typed(0, 0, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Stored() == before);
    // Escape after the first point.
    SelectFaces({FaceAt(L"A", L"1mm", L"1mm", L"2mm")});
    Doc().StartDrawOperation(31, true);
    Click(0, 0);
    Move(2, 3);
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_TRUE(Stored() == before);
    EXPECT_TRUE(m_view->Image() == image);
}

// ---- sweep along a vector ----

TEST_F(VectorModelTest, ASweepWithoutProfilesIsRefusedAndAClonedSweepDrawsAgain)
{
    TwoCubes();
    Hub().GetDataManager()->ClearSelection();
    Doc().StartDrawOperation(28, true);
    Click(0, 0);
    Click(0, 3);
    auto* sweep = dynamic_cast<CSweepVectorGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(sweep);
    EXPECT_TRUE(sweep->IsFinished());
    EXPECT_EQ(sweep->Clone(m_view.get())->IsFinished(), false) << "a clone starts its vector again";
    const size_t before = Desktop().GetMessageWindow().AllPosted().size();
    CSweepVectorData dialog(&Hub());
    EXPECT_FALSE(Gui().InitOperationFromData(dialog, true, true));
    EXPECT_GT(Desktop().GetMessageWindow().AllPosted().size(), before) << "the refusal is reported";
    EXPECT_EQ(Gui().GetDrawMode(), 28) << "the operation waits for another record";
    EXPECT_TRUE(sweep->GetRecord().GetSelections().empty());
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));

    // A face move keeps its vector in a clone.
    SelectFaces({FaceAt(L"A", L"1mm", L"1mm", L"2mm")});
    Doc().StartDrawOperation(31, true);
    Click(0, 0);
    auto* move = dynamic_cast<CMoveFacesGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(move);
    auto copy = move->Clone(m_view.get());
    EXPECT_EQ(dynamic_cast<CMoveFacesGUIOperation&>(*copy).GetNumEntered(), 1);
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
}

// ---- bond wire ----


TEST_F(VectorModelTest, TheBondWireTakesItsPadFromThePointsAndDrawsItsProfileOnceARecordCame)
{
    EXPECT_EQ(Gui().GetBondwireH2().GetValue(), 0) << "no bond wire running";
    const std::vector<uint32_t> image = m_view->Image();
    Doc().StartDrawOperation(34, true);
    Typed(0, 0, 1);
    Typed(3, 4, 0);
    auto* wire = dynamic_cast<CBondwireGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(wire);
    EXPECT_NEAR(Hub().ValueToLength(Gui().GetBondwireH2()), 1, 1e-12) << "the first pad is 1 mm higher";
    EXPECT_TRUE(wire->GetProfilePoints().empty()) << "only the vector line before the dialog's record";
    const std::vector<uint32_t> vectorOnly = m_view->Image();

    ASSERT_TRUE(Gui().InitOperationFromData(*BondwireDialogRecord(Hub(), 0.025, 6, 0.2), false, false));
    const CBondwireParameters& own = wire->GetWireParameters();
    EXPECT_NEAR(Hub().ValueToLength(own.zPadPos), 1, 1e-12);
    EXPECT_NEAR(Hub().ValueToLength(own.xDir), 3, 1e-12);
    EXPECT_NEAR(Hub().ValueToLength(own.yDir), 4, 1e-12);
    EXPECT_NEAR(Hub().ValueToLength(own.zDir), 0, 1e-12) << "the direction lies in the grid plane";
    EXPECT_NEAR(Hub().ValueToLength(own.distance), 5, 1e-12);
    EXPECT_EQ(own.GetAxis(), 2);
    const std::vector<CPos3D> profile = wire->GetProfilePoints();
    ASSERT_EQ(profile.size(), 4u);
    EXPECT_TRUE(profile.front().IsEqual(CPos3D(0, 0, 1), 1e-12)) << "from the first pad";
    EXPECT_TRUE(profile.back().IsEqual(CPos3D(3, 4, 0), 1e-12)) << "to the second";
    EXPECT_FALSE(m_view->Image() == vectorOnly) << "the profile is drawn";

    // Only the diameter changed: no new preview before the final confirmation.
    EXPECT_FALSE(wire->CanInitFromData(*BondwireDialogRecord(Hub(), 0.05, 6, 0.2)));
    EXPECT_TRUE(wire->CanInitFromData(*BondwireDialogRecord(Hub(), 0.025, 6, 0.3)));
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_TRUE(m_view->Image() == image) << "vector and profile erased bit for bit";
}

// ---- equation curve ----


TEST_F(VectorModelTest, TheEquationCurvePreviewFollowsItsRecord)
{
    const std::vector<uint32_t> image = m_view->Image();
    Doc().StartDrawOperation(36, true);
    auto* curve = dynamic_cast<CEquationCurveGUIOperation*>(m_view->GetGUIOperation());
    ASSERT_TRUE(curve);
    const std::vector<uint32_t> started = m_view->Image();
    // An empty range draws nothing.
    ASSERT_TRUE(Gui().InitOperationFromData(*CurveDialogRecord(Hub(), L"0.001*_t", 0), false, false));
    EXPECT_TRUE(curve->GetCurvePoints().empty());
    EXPECT_TRUE(m_view->Image() == started);
    // A range draws the curve the kernel evaluates: x = 0.001 t m.
    ASSERT_TRUE(Gui().InitOperationFromData(*CurveDialogRecord(Hub(), L"0.001*_t", 3), false, false));
    const std::vector<CPos3D> points = curve->GetCurvePoints();
    ASSERT_EQ(points.size(), 10u);
    EXPECT_NEAR(points.back().x(), 3, 1e-6);
    EXPECT_NEAR(points.back().y(), 6, 1e-6);
    EXPECT_FALSE(m_view->Image() == started);
    // The letter case of an expression is no change.
    EXPECT_FALSE(curve->CanInitFromData(*CurveDialogRecord(Hub(), L"0.001*_T", 3)));
    EXPECT_TRUE(curve->CanInitFromData(*CurveDialogRecord(Hub(), L"0.001*_t", 2)));
    // Moves and clicks are not the curve's.
    Click(2, 2);
    EXPECT_EQ(Gui().GetDrawMode(), 36);
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_TRUE(m_view->Image() == image);
}

// ---- boundary line ----

namespace {
class BoundaryLineTest : public VectorModelTest {
protected:
    // Drawing mode 19 on the faces with the count, as the document starts it.
    CBoundaryLineGUIOperation* Start(const std::vector<int>& faces, int count)
    {
        Doc().StartSelectionOperation(19, true);
        Gui().SetBoundaryLineFaces(faces);
        Gui().SetBoundaryLinePointCount(count);
        return dynamic_cast<CBoundaryLineGUIOperation*>(m_view->GetGUIOperation());
    }
    std::vector<CGeometryPosition> Handed()
    {
        std::vector<CGeometryPosition> positions;
        Hub().GetBoundaryLinePoints(positions);
        return positions;
    }
};
} // namespace

TEST_F(BoundaryLineTest, ClicksOnTheFacePlaneMakeTheLineAndOthersAreRefused)
{
    Box(L"Pad", L"0mm", L"0mm", L"0mm", L"2mm");
    const int top = FaceAt(L"Pad", L"1mm", L"1mm", L"2mm");
    Gui().SetGridPlane(1);
    Gui().SetMovementModeState(0);
    CBoundaryLineGUIOperation* line = Start({top}, 2);
    ASSERT_TRUE(line);
    EXPECT_EQ(Prompt(), L"Enter the vertex");
    // One planar face parallel to XY: the grid plane and movement follow it.
    EXPECT_TRUE(line->HasChangedGridPlane());
    EXPECT_EQ(Gui().GetGridPlane(), 0);
    EXPECT_EQ(Gui().GetMovementMode(), 1);
    CPos3D reference;
    ASSERT_TRUE(Gui().GetReferencePoint(reference));
    EXPECT_NEAR(reference.z(), 2, 1e-9) << "the reference point is on the face";

    const size_t refusals = Posted(169);
    Typed(0.5, 0.5, 0);
    EXPECT_EQ(Posted(169), refusals + 1) << "a point off the face's plane";
    EXPECT_TRUE(line->GetPositions().empty());
    Typed(0.5, 0.5, 2);
    ASSERT_EQ(line->GetPositions().size(), 1u);
    Typed(1.5, 1.5, 2);
    EXPECT_EQ(Gui().GetDrawMode(), 0) << "two points complete the line";
    EXPECT_TRUE(Hub().IsBoundaryLineEntered());
    const std::vector<CGeometryPosition> handed = Handed();
    ASSERT_EQ(handed.size(), 2u);
    CPos3D first, second;
    ASSERT_TRUE(Hub().GetGeometryManager()->GetMainInstance()->ResolvePositionEntity(first, handed[0], false));
    ASSERT_TRUE(Hub().GetGeometryManager()->GetMainInstance()->ResolvePositionEntity(second, handed[1], false));
    EXPECT_TRUE(first.IsEqual(CPos3D(0.5, 0.5, 2), 1e-6)) << "in click order";
    EXPECT_TRUE(second.IsEqual(CPos3D(1.5, 1.5, 2), 1e-6));
    EXPECT_EQ(Gui().GetGridPlane(), 1) << "the grid plane of before is back";
    EXPECT_EQ(Gui().GetMovementMode(), 0);
}

TEST_F(BoundaryLineTest, FacesThatDoNotAlignAndCountsOfNoneOrOne)
{
    Box(L"Pad", L"0mm", L"0mm", L"0mm", L"2mm");
    const int top = FaceAt(L"Pad", L"1mm", L"1mm", L"2mm");
    const int front = FaceAt(L"Pad", L"1mm", L"0mm", L"1mm");
    Gui().SetGridPlane(0);
    Gui().SetMovementModeState(0);

    // A face whose normal is -Y aligns the XZ plane.
    CBoundaryLineGUIOperation* line = Start({front}, 1);
    ASSERT_TRUE(line);
    EXPECT_EQ(Gui().GetGridPlane(), 2);
    EXPECT_EQ(Gui().GetMovementMode(), 3);
    // A count of one completes on the first accepted click; no band was drawn.
    Typed(1, 0, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(Handed().size(), 1u);
    EXPECT_EQ(Gui().GetGridPlane(), 0);

    // Two planar faces: no alignment; a click on either plane is taken.
    Hub().ClearBoundaryLine();
    line = Start({top, front}, 2);
    ASSERT_TRUE(line);
    EXPECT_FALSE(line->HasChangedGridPlane());
    EXPECT_EQ(line->GetFacePlanes().size(), 2u);
    Typed(1, 1, 2);
    Typed(1, 0, 0.5);
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_EQ(Handed().size(), 2u);

    // A count of none: every event is ignored and only Escape ends the mode.
    Hub().ClearBoundaryLine();
    const std::vector<uint32_t> image = m_view->Image();
    line = Start({top}, 0);
    ASSERT_TRUE(line);
    Typed(1, 1, 2);
    Move(1, 1);
    EXPECT_EQ(Gui().GetDrawMode(), 19);
    EXPECT_EQ(line->GetStage(), 0);
    EXPECT_TRUE(Gui().OnKeyDown(kVectorModelEscape));
    EXPECT_EQ(Gui().GetDrawMode(), 0);
    EXPECT_FALSE(Hub().IsBoundaryLineEntered()) << "nothing handed over";
    EXPECT_EQ(Gui().GetGridPlane(), 0);
    EXPECT_TRUE(m_view->Image() == image);
}

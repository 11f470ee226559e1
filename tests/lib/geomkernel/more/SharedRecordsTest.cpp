// The smaller shared records: transforms, polyline lists, kernel entity
// lists, validation options and message actions, cache records, sweep
// annotations and stitch results, analysis data, mesh words and the
// referenced datasets of a parts copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "TestSupport.h"
#include "geomkernel/BaseTransfAnimatable3D.h"
#include "geomkernel/BaseTransfDrawing3D.h"
#include "geomkernel/BoundingBoxCacheRecord.h"
#include "geomkernel/CartesianXForm.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/MeshWords.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "geomkernel/PolylineList.h"
#include "geomkernel/ReferencedDatasetMap.h"
#include "geomkernel/SweepAnnotationInfo.h"
#include "geomkernel/ValidationOptions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "halvane/Message.h"

namespace {
// The tolerance is needed because the cosine of 90 degrees comes out as about 6e-17 in floating
// point, so exact comparison of rotated points would fail.
void ExpectNear(const CPos3D& a, const CPos3D& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-12);
    EXPECT_NEAR(a.y(), b.y(), 1e-12);
    EXPECT_NEAR(a.z(), b.z(), 1e-12);
}
} // namespace

TEST(CartesianXFormTest, FramesTranslationsRotationsAndPivotedInversion)
{
    CartesianXForm frame;
    CPos3D out;
    // A newly built transform is the identity.
    frame.TransformPoint(CPos3D(3, 4, 5), out);
    ExpectNear(out, CPos3D(3, 4, 5));
    // The third argument picks the direction of the local Y axis, not X: with Z as the axis, the
    // point (1, 0, 0) lands on (0, 1, 0).
    ASSERT_TRUE(frame.SetFromOriginAxisAndPoint(CPos3D(0, 0, 0), CUnitVector3D(0, 0, 1), CPos3D(1, 0, 0)));
    frame.TransformPoint(CPos3D(1, 0, 0), out);
    ExpectNear(out, CPos3D(0, 1, 0));
    // Mind the argument order: the inverse takes the result first and the source second, the
    // reverse of TransformPoint.
    frame.InverseTransformPoint(out, CPos3D(0, 1, 0));
    ExpectNear(out, CPos3D(1, 0, 0));
    ASSERT_TRUE(frame.SetFromOriginAxisAndPoint(CPos3D(1, 2, 3), CUnitVector3D(0, 0, 1), CPos3D(1, 0, 0)));
    // The origin given to the frame has to map to zero, which shows that the translation is
    // applied as well as the rotation.
    frame.TransformPoint(CPos3D(1, 2, 3), out);
    ExpectNear(out, CPos3D(0, 0, 0));
    // The point (0, 0, 2) lies on the axis itself, so it gives no perpendicular direction and no
    // frame can be built.
    EXPECT_FALSE(frame.SetFromOriginAxisAndPoint(CPos3D(0, 0, 0), CUnitVector3D(0, 0, 1), CPos3D(0, 0, 2)));

    // Translation (5, 7) then 90 degrees about Z: the inverse must undo both.
    CartesianXForm moved;
    moved.AppendTranslation(5, 7, 0);
    moved.AppendRotation(3, 90);
    // The steps apply in the order they were appended. (1, 0, 0) moves to (6, 7, 0), and the
    // quarter turn maps (x, y) to (-y, x), giving (-7, 6, 0). Rotating first would give (5, 8, 0).
    moved.TransformPoint(CPos3D(1, 0, 0), out);
    ExpectNear(out, CPos3D(-7, 6, 0));
    CPos3D back;
    moved.InverseTransformPoint(back, out);
    ExpectNear(back, CPos3D(1, 0, 0));

    // A matrix with a zero on the diagonal inverts through a row exchange.
    const double swapXY[16] = {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    double inverse[16];
    {
        AssertCapture capture;
        // The result comes first here too. Exchanging X and Y twice restores the start, so this
        // matrix is its own inverse and the loop below can compare with the input. The first pivot
        // is 0, so elimination without a row exchange would divide by zero.
        InvertMatrix(inverse, swapXY);
        EXPECT_TRUE(capture.Failures().empty());
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_DOUBLE_EQ(inverse[i], swapXY[i]);

    // Values closer than 0.01 to 0, 1 or -1 snap to it: 0.995 is 0.005 away from 1, and -1.009 is
    // 0.009 away from -1. The last pair shows that 0.01 itself is left alone.
    struct Snap {
        double in, out;
    } snaps[] = {{0.005, 0}, {0.995, 1}, {-1.009, -1}, {0.5, 0.5}, {0.01, 0.01}};
    for (Snap s : snaps) {
        // SnapUnitComponent changes its argument in place, so it works on a copy and the table
        // entry stays intact.
        double v = s.in;
        SnapUnitComponent(v);
        EXPECT_EQ(v, s.out);
    }
    double zero[3] = {0, 0, 0}, keep[3] = {9, 9, 9};
    // A vector of length zero cannot be normalised. The function returns 0 and leaves the output
    // as it was, so callers have to look at the result before using it.
    EXPECT_EQ(VectorNormalize(zero, keep), 0);
    EXPECT_EQ(keep[0], 9);
}

TEST(PolylineListTest, CopiesAreDeep)
{
    CPolylinelist two;
    for (int i = 0; i < 2; ++i) {
        auto* p = new CPolyline();
        p->push_back(CPos3D(i, 0, 0));
        two.push_back(p);
    }
    CPolylinelist list;
    list.push_back(new CPolyline());
    // CopyFrom appends (1 + 2 = 3 polylines), whereas Assign below replaces the contents and
    // leaves 2.
    list.CopyFrom(two);
    EXPECT_EQ(list.GetCount(), 3);
    list.Assign(two);
    EXPECT_EQ(list.GetCount(), 2);
    (*two[0])[0] = CPos3D(9, 9, 9);
    // The first point of the source was just overwritten with (9, 9, 9). The old value here shows
    // that the polylines themselves were copied, not just the pointers to them.
    EXPECT_EQ((*list[0])[0], CPos3D(0, 0, 0));
    CPolylinelist empty;
    empty.Clear();
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(ValidationOptionsTest, CoverageStreamsAndMessageActions)
{
    // The arguments are the check level and whether unclassified objects are ignored. A result
    // covers a request if its level is higher, as in these first two cases, or if the levels match
    // and it did not ignore what the request wants looked at. (2, true) therefore covers itself
    // but not (2, false).
    EXPECT_TRUE(ValidationOptions(3, false).Covers(ValidationOptions(2, true)));
    EXPECT_TRUE(ValidationOptions(3, false).Covers(ValidationOptions(2, false)));
    EXPECT_TRUE(ValidationOptions(2, true).Covers(ValidationOptions(2, true)));
    EXPECT_FALSE(ValidationOptions(2, true).Covers(ValidationOptions(2, false)));
    EXPECT_FALSE(ValidationOptions(1, false).Covers(ValidationOptions(2, false)));
    EXPECT_EQ(GetDefaultValidationOptions().entityCheckLevel, 2);

    io::CBlock block(L"Options");
    // The level is stored as a word, and Comprehensive reads back as 3. The block has no entry for
    // the flag, so the flag keeps the true it was constructed with.
    block.Add(L"EntityCheckLevel", AString(L"Comprehensive"));
    ValidationOptions read(0, true);
    EXPECT_EQ(read.DoDataExchange(block, true), io::kNoError);
    EXPECT_EQ(read.entityCheckLevel, 3);
    EXPECT_TRUE(read.ignoreUnclassifiedObjects);

    TarvexMessage message(1, 7, 5);
    // An invalid ID must not attach an action that points nowhere.
    SetMessageActionEntityID(message, id::invalidID);
    EXPECT_FALSE(message.HasAction());
    SetMessageActionEntityIDs(message, {12, 40});
    EXPECT_TRUE(message.HasAction());
    // Several IDs are joined with a semicolon; a single one carries no separator.
    EXPECT_EQ(message.GetActionParam1().ToUtf8(), "12;40");
    SetMessageActionEntityIDs(message, {7});
    EXPECT_EQ(message.GetActionParam1().ToUtf8(), "7");
}

TEST(CacheRecordsTest, InvalidRecordsStillGiveTheirValues)
{
    BoundingBoxCacheRecord box(CPos3D(1, 2, 3), CPos3D(4, 5, 6), true, false);
    CPos3D low, high;
    bool exact = false;
    // Get returns the validity flag, here false, but still fills its outputs. exact starts as
    // false, so its change to true shows that it was written.
    EXPECT_FALSE(box.Get(low, high, exact));
    EXPECT_EQ(high, CPos3D(4, 5, 6));
    EXPECT_TRUE(exact);
    int value = 0;
    EXPECT_TRUE(IntCacheRecord(7, true).Get(value));
    EXPECT_EQ(value, 7);
}

TEST(ObjectAnalysisDataTest, TextsJoinOnceAndFiguresListInOrder)
{
    ObjectAnalysisData data;
    data.AddErrorTexts(ObjectAnalysisData::kFaceMap, 4, L"Bad face", L"Self intersecting");
    // The name is already there and is dropped. The longer description is not contained in the
    // text so far, so it is added after a full stop, even though it begins with the same words.
    data.AddErrorTexts(ObjectAnalysisData::kFaceMap, 4, L"Bad face", L"Self intersecting face");
    // Sliver is new and joins the name with a plus sign. The description face already occurs
    // inside the stored text and is left out, so the test for duplicates looks for a substring,
    // not for a whole entry.
    data.AddErrorTexts(ObjectAnalysisData::kFaceMap, 4, L"Sliver", L"face");
    const EntityErrorData& entry = data.GetMap(ObjectAnalysisData::kFaceMap)[4];
    EXPECT_EQ(entry.name.ToUtf8(), "Bad face + Sliver");
    EXPECT_EQ(entry.description.ToUtf8(), "Self intersecting. Self intersecting face");

    EXPECT_FALSE(data.ReadLogFile(L"/nonexistent/analysis.log"));
    EXPECT_TRUE(data.logFileLines.empty());
    // The process ID in the name keeps test processes running side by side from using the same
    // file.
    const std::string path = (std::filesystem::temp_directory_path() / ("log_" + std::to_string(::getpid()))).string();
    {
        // The stream lives in its own scope so that it is closed, and its text written out, before
        // ReadLogFile opens the file.
        std::ofstream out(path);
        out << "first\nsecond\n";
    }
    EXPECT_TRUE(data.ReadLogFile(AString(path)));
    // The line break at the end of the file must not count as a third, empty line.
    EXPECT_EQ(data.logFileLines.size(), 2u);
    std::filesystem::remove(path);

    ObjectProperties properties;
    properties.AddFace(2.0, 1);
    properties.AddFace(1.0, 2);
    std::vector<std::pair<double, int>> listed;
    // Asking for 3 of 2 faces yields both. The order is ascending by size, so the face of 1.0, ID
    // 2, comes first.
    properties.ListFaces(3, listed);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].second, 2);
    // The last argument reverses the order, so the largest face leads. The list still holds two
    // entries from the call above, and the result has to replace them instead of following them.
    properties.ListFaces(1, listed, true);
    EXPECT_EQ(listed[0].second, 1);
}

TEST(MeshWordsTest, EventsAndStages)
{
    // Names are found by index, so adding an entry anywhere but at the end of the table would
    // shift the ones behind it.
    EXPECT_EQ(kMeshEventNames[15].ToUtf8(), "point coords reset");
    EXPECT_EQ(kMeshEventNames[16].ToUtf8(), "tet_moved");
    EXPECT_STREQ(kMeshProgressStages[5].name, "Applying MRLs");
    EXPECT_EQ(kMeshProgressStages[5].startPercent, 22);
    // Stage 4 ends at 18 and stage 5 starts at 22: the stages do not have to join up.
    EXPECT_EQ(kMeshProgressStages[4].endPercent, 18);
    EXPECT_EQ(MeshStageProgress(kMeshProgressStages[0], 50), 4);
    // The facet-to-face map of the abstract-model file has its size key.
    EXPECT_EQ(meshwords::kAbstractModelKeys[22].ToUtf8(), "facet_face_map_size");
}

TEST(ReferencedDatasetsTest, AddingAndMergingOnlyGrowSets)
{
    // Invented addresses that serve as map keys; nothing in this test dereferences them.
    auto* serverA = reinterpret_cast<IDatasetServer*>(0x10);
    auto* serverB = reinterpret_cast<IDatasetServer*>(0x20);
    CopyPartsReferences record;
    record.AddReferencedDatasets(serverA, {3, 7});
    record.AddReferencedDatasets(serverA, {7, 9});
    // An empty set still creates an entry for its server, and the merge carries that entry over.
    record.AddReferencedDatasets(serverB, {});
    ReferencedDatasetMap target{{serverA, {1, 3}}};
    // The record holds {3, 7, 9} for the first server. Merged into {1, 3} this gives {1, 3, 7, 9}:
    // the target's own entries stay and the shared 3 occurs once.
    record.MergeReferencedDatasetsInto(target);
    EXPECT_EQ(target[serverA], (std::set<int>{1, 3, 7, 9}));
    ASSERT_EQ(target.count(serverB), 1u);
    EXPECT_TRUE(target[serverB].empty());
    ReferencedDatasetMap unchanged{{serverA, {5}}};
    CopyPartsReferences().MergeReferencedDatasetsInto(unchanged);
    EXPECT_EQ(unchanged.size(), 1u);
}

TEST(SweepAnnotationKernelTest, GeneratorIDsAreWorkedOutCachedAndRenumberedOnce)
{
    INativeKernelFactory* factory = GetKernelFactory();
    ASSERT_NE(factory, nullptr);
    INativeKernel* kernel = factory->CreateKernel(0);
    IBody* box = kernel->MakeBlock(1, 1, 1, -1);
    ASSERT_NE(box, nullptr);
    {
        // The handles live in an inner scope so that they let go of faces and edges before the
        // body and the kernel are released at the end.
        std::vector<FaceHandle> faces;
        box->GetFaceHandles(faces);
        std::vector<EdgeHandle> edges;
        faces[0]->GetEdgeHandles(edges);
        ASSERT_EQ(edges.size(), 4u);
        // Two of the four edges get IDs, the larger one first. The expected {3, 7} shows that
        // edges without an ID are skipped and that the result is sorted.
        edges[0]->SetID(7);
        edges[1]->SetID(3);
        faces[1]->SetID(50); // a face with an ID is never worked out

        SweepAnnotationInfo info;
        std::vector<int> ids;
        // With false as the last argument the call looks at stored annotations and computes
        // nothing. The same call succeeds after the one with true, which shows that the computed
        // IDs were kept.
        EXPECT_FALSE(info.FindFaceGeneratorIDs(faces[0].get(), ids, false));
        ASSERT_TRUE(info.FindFaceGeneratorIDs(faces[0].get(), ids, true));
        EXPECT_EQ(ids, (std::vector<int>{3, 7}));
        ids.clear();
        EXPECT_TRUE(info.FindFaceGeneratorIDs(faces[0].get(), ids, false));
        EXPECT_FALSE(info.FindFaceGeneratorIDs(faces[1].get(), ids, true));
        // An edge whose faces have no annotations has no generators: faces' own IDs do not count.
        std::vector<EdgeHandle> allEdges;
        box->GetEdgeHandles(allEdges);
        std::vector<int> edgeIDs;
        EdgeHandle lone;
        // Searches for an edge that has no ID and does not border the annotated first face.
        for (auto& e : allEdges)
            if (e->GetID() == id::invalidID) {
                std::vector<IEditableFace*> adjacent;
                e->GetFaces(adjacent);
                bool touchesFirst = false;
                for (IEditableFace* f : adjacent) {
                    // No early exit from this loop: GetFaces hands out raw pointers, and each has
                    // to be released even after a match. IsSame is used because two pointers may
                    // stand for the same face.
                    touchesFirst = touchesFirst || f->IsSame(faces[0].get());
                    f->Release();
                }
                if (!touchesFirst) {
                    lone = e;
                    break;
                }
            }
        ASSERT_TRUE(lone);
        EXPECT_FALSE(info.FindEdgeGeneratorIDs(lone.get(), edgeIDs, true));

        // Face 3 -> 9 and edge 9 -> 12: each ID is mapped once, so 3 becomes 9.
        info.SetLegacyMaps({{3, 9}}, {{9, 12}}, {});
        ids.clear();
        ASSERT_TRUE(info.FindFaceGeneratorIDs(faces[0].get(), ids, false));
        // 7 is in neither map and stays. The order follows the renumbered entries and is not
        // sorted again, hence 9 before 7.
        EXPECT_EQ(ids, (std::vector<int>{9, 7}));
        AssertCapture capture;
        // The two maps send the same ID 1 to different targets, 2 and 3. That contradiction must
        // raise an assertion.
        info.SetLegacyMaps({{1, 2}}, {{1, 3}}, {});
        EXPECT_FALSE(capture.Failures().empty());
    }
    StitchResult result;
    result.secondBodies.push_back(box);
    IEditableBody* single = nullptr;
    EXPECT_TRUE(result.GetSingleBody(single));
    EXPECT_EQ(single, box);
    std::vector<IFace*> none;
    {
        AssertCapture capture;
        // There are no clusters, so index 0 is already out of range: the call asserts and returns
        // false.
        EXPECT_FALSE(result.GetCoincidentFaceCluster(0, none));
    }
    // The result still holds the box, which was made by this kernel, so it has to be cleared
    // before the kernel goes away.
    result.Clear(true);
    kernel->ReleaseKernel();
}


namespace {
class TestView : public IDrawingViewContext {
public:
    bool on = true;
    // A quarter turn about Z, which makes swapped or unsorted box coordinates easy to see.
    // GetObjectTransform gives it for any object ID.
    CTransf3D transform = CTransf3D::rotate_transf(constants::PI / 2, CVec3D(0, 0, 1));
    bool AreObjectTransformsOn() const override { return on; }
    bool GetObjectTransform(int, CTransf3D& t) const override
    {
        t = transform;
        return true;
    }
};
// Counts calls so that the test can tell whether each push was matched by a pop.
class TestRender : public IDrawingRenderContext {
public:
    int pushes = 0, pops = 0;
    void PushTransform(const double*) override { ++pushes; }
    void PopTransform() override { ++pops; }
};
class TestDrawing : public CBaseTransfDrawing3D {
public:
    int objectID = 5;
    bool DrawInObjectSpace(IDrawingRenderContext*, IDrawingViewContext*, int) override { return true; }
    int GetObjectID() override { return objectID; }
    // A flat box of 1 by 2 whose sides differ, so that the rotated extents can be told apart.
    bool GetBoundingBox(double low[3], double high[3]) override
    {
        low[0] = low[1] = low[2] = 0;
        high[0] = 1, high[1] = 2, high[2] = 0;
        return true;
    }
};
} // namespace

TEST(DrawingBaseTest, TransformsWrapTheDrawingAndBoxesTakeAllEightCorners)
{
    TestView view;
    TestRender render;
    TestDrawing drawing;
    EXPECT_TRUE(drawing.Draw(&render, &view, 0));
    EXPECT_EQ(render.pushes, 1);
    EXPECT_EQ(render.pops, 1);
    drawing.objectID = id::invalidID;
    drawing.Draw(&render, &view, 0);
    // The count stays at 1: without a valid object ID there is no transform to look up, so the
    // second Draw pushes nothing.
    EXPECT_EQ(render.pushes, 1);

    // 90 degrees about Z: the box (0,0,0)-(1,2,0) becomes (-2,0,0)-(0,1,0).
    double low[3], high[3];
    // Turning just the two given corners would yield (0, 0, 0) and (-2, 1, 0), where the low x
    // exceeds the high x. The limits have to be taken over all transformed corners.
    EXPECT_TRUE(drawing.GetGlobalBoundingBox(low, high, &view));
    EXPECT_NEAR(low[0], -2, 1e-12);
    EXPECT_NEAR(high[0], 0, 1e-12);
    EXPECT_NEAR(low[1], 0, 1e-12);
    EXPECT_NEAR(high[1], 1, 1e-12);

    view.on = false;
    EXPECT_TRUE(drawing.GetGlobalBoundingBox(low, high, &view));
    // With transforms switched off the box comes back in its own coordinates, so the high y is 2
    // again.
    EXPECT_EQ(high[1], 2);
}

namespace {
class TestAnimationDesign : public IAnimationDesign {
public:
    bool succeed = true;
    const void* askedFor = nullptr;
    Variable* variable = nullptr;
    bool GetVariableInfo(const void* object, const VariableValues&, VariableInfoMap& info) override
    {
        askedFor = object;
        // Written even when the call is about to report failure, so the test can tell whether the
        // caller lets half-made results through.
        info[variable] = VariableInfo(false, true, Value(0.0, 90), Value(1.0, 90), 4);
        return succeed;
    }
};
class TestAnimationView : public IAnimationViewContext {
public:
    IAnimationDesign* design = nullptr;
    int instanceObject = 0;
    IAnimationDesign* GetAnimationDesign() const override { return design; }
    // The address is what counts: the test compares it with the object that the design was asked
    // about.
    const void* GetDesignInstanceObject() const override { return &instanceObject; }
};
} // namespace

TEST(DrawingBaseTest, AnimatableFetchesTheVariationsValuesFromTheDesign)
{
    Variable w(L"w", Value(L"1", 90));
    TestAnimationDesign design;
    design.variable = &w;
    TestAnimationView view;
    CBaseTransfAnimatable3D animatable;
    VariableValues values;
    VariableInfoMap info;

    // A view whose design is not the module's gives nothing.
    EXPECT_EQ(animatable.GetDesignVariableValues(values, info, &view), nullptr);
    EXPECT_EQ(animatable.GetDesignVariableValues(values, info, nullptr), nullptr);
    EXPECT_TRUE(info.empty());

    // A failing design leaves the map alone but is still returned.
    view.design = &design;
    design.succeed = false;
    EXPECT_EQ(animatable.GetDesignVariableValues(values, info, &view), &design);
    // The design did add an entry before it returned false. The map is still empty, so the entry
    // must have gone somewhere else than the caller's map.
    EXPECT_TRUE(info.empty());
    EXPECT_EQ(design.askedFor, &view.instanceObject);

    design.succeed = true;
    EXPECT_EQ(animatable.GetDesignVariableValues(values, info, &view), &design);
    // Asserted first because info[&w] would quietly insert a default entry if the variable were
    // absent.
    ASSERT_EQ(info.count(&w), 1u);
    EXPECT_EQ(info[&w].m_steps, 4);

    // The animation state is the base's.
    std::vector<VariableValues> variations;
    long current = 0;
    // No variations have been set yet, so the call reports false.
    EXPECT_FALSE(animatable.GetAvailableVariations(variations, current));
    animatable.SetAvailableVariations({values, values}, 1);
    EXPECT_TRUE(animatable.GetAvailableVariations(variations, current));
    EXPECT_EQ(variations.size(), 2u);
    EXPECT_EQ(current, 1);
    VariableValues defaults, given, out;
    // The default is the text 3, which has to evaluate to the number 3.0 when it is read back.
    defaults.SetValue(&w, Value(L"3", 90));
    animatable.SetDefaultValues(defaults);
    EXPECT_TRUE(animatable.GetDefaultValues(out, given, nullptr));
    ASSERT_NE(out.GetValue(&w), nullptr);
    EXPECT_DOUBLE_EQ(out.GetValue(&w)->GetValue(), 3.0);
}

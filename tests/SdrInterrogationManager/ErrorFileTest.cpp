// The error file: every kind written and read back, warnings, pruning.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "ModelFixture.h"

namespace {

using modeltest::AddBox;
using modeltest::Env;
using modeltest::SetUpModel;

// Two boxes: body 1 with faces 10..15, body 2 with faces 20..25.
struct TwoBoxes {
    SdrModel model;
    modeltest::BoxBody a, b;
    TwoBoxes()
    {
        SetUpModel(model);
        // The boxes are one unit apart (x from 0 to 1 and from 2 to 3), and their face IDs do not
        // overlap, so an ID in the file tells which box it belongs to.
        a = AddBox(model, 1, CPos3D(0, 0, 0), CPos3D(1, 1, 1), 10, true);
        b = AddBox(model, 2, CPos3D(2, 0, 0), CPos3D(3, 1, 1), 20, true);
    }
};

// One record of every kind that the reader takes back.
void AddEveryKind(TwoBoxes& m)
{
    // Records are appended in order of their kind number, 1 to 16, and the file keeps that order,
    // so reordering them breaks the stored text below. Each is made with new and handed to the
    // model's list; none is deleted here.
    SdrModel& model = m.model;
    auto* k1 = new SdrSelfIntersectingFace;
    k1->SetFace(m.a.faces[0]);
    model.AppendError(k1);
    auto* k2 = new SdrSelfIntersectingBody;
    k2->SetBody(m.a.body);
    k2->SetFaces(m.a.faces[1], m.a.faces[2]);
    model.AppendError(k2);
    auto* k3 = new SdrIncompatibleFaceting;
    // Faces 13 and 24 lie on different boxes, and the body IDs 1 and 2 in the file line are
    // derived from them.
    k3->SetFaces(m.a.faces[3], m.b.faces[4]);
    model.AppendError(k3);
    auto* k4 = new SdrMisalignedEntity;
    // The two last values are the entity types. The pair 1, 1 is read back, whereas a record with
    // types 1, 2 is skipped by the reader in a later test.
    k4->Set(m.a.faces[5], m.b.faces[0], 1, 1);
    model.AppendError(k4);
    auto* k5 = new SdrNonManifoldEdge;
    k5->SetFace(m.b.faces[1]);
    // The coordinates mix zero, a negative, a small and a large value. They are written with 17
    // significant digits, which is enough for a double to come back unchanged.
    for (int i = 0; i < 3; ++i)
        k5->AddEdge(3 + i, CPos3D(i, 0.125, -1.5e-3), CPos3D(i + 1, 2.5, 1e5));
    model.AppendError(k5);
    auto* k6 = new SdrModelMeshIntersection;
    k6->SetType(2);
    // Each point gets different coordinates, so a swapped slot would show in the file: slot 2
    // becomes (0.5, -2, 1/3). These are stored with ten decimals, so 1/3 is rounded on the first
    // save, but the rounded value prints as the same text on the next.
    for (int k = 0; k < SdrModelMeshIntersection::kNumPoints; ++k)
        k6->SetPoint(k, CPos3D(k * 0.25, -k, 1.0 / (k + 1)));
    // The point and the triangle get no faces, edge 1 gets one and edge 2 gets two. The counts in
    // the file therefore read 0 1 2 0, and the IDs follow in the same order as 10 22 23.
    k6->AddFace(SdrModelMeshIntersection::kEdge1Faces, m.a.faces[0]);
    k6->AddFace(SdrModelMeshIntersection::kEdge2Faces, m.b.faces[2]);
    k6->AddFace(SdrModelMeshIntersection::kEdge2Faces, m.b.faces[3]);
    model.AppendError(k6);
    auto* k7 = new SdrTooManyIntersections;
    k7->SetCount(9);
    model.AppendError(k7);
    auto* k8 = new SdrMRLTooLarge;
    k8->Set(m.b.body, 1, 6, 0.333, 2, 7, 0.5, 0.01);
    k8->SetUnits("mm");
    model.AppendError(k8);
    auto* k9 = new SdrContactAreaChangeTooLarge;
    // The areas come before the triangle counts in this call, but the file line has the counts
    // first: 10 4, then 1.5 0.5.
    k9->Set(m.a.body, m.b.body, 1.5, 0.5, 10, 4, 0.002);
    k9->SetUnits("in");
    model.AppendError(k9);
    auto* k10 = new SdrVolumeMeshingFailure;
    k10->Set(true, 3);
    model.AppendError(k10);
    auto* k11 = new SdrEmptyTriangulation;
    // No body 7 exists in the model, yet this record is read back: the ID is kept as a number and
    // is not looked up.
    k11->mBodyId = 7;
    k11->mSheetBody = true;
    model.AppendError(k11);
    auto* k12 = new SdrFaceRecoveryWasIncomplete;
    k12->mFaceId = 11;
    k12->mBodyId = 1;
    // Only the two areas are set. The percentage in the file is worked out from them: (2 - 1.5) /
    // 2 gives 25.
    k12->mDefinedArea = 2;
    k12->mRecoveredArea = 1.5;
    model.AppendError(k12);
    auto* k13 = new SdrBodyHasTransparentTriangles;
    k13->mBodyId = 2;
    // The percentage is again derived, here as transparent over defined area: 0.5 / 6 gives 8.333.
    k13->mDefinedArea = 6;
    k13->mTransparentArea = 0.5;
    model.AppendError(k13);
    auto* k14 = new SdrNonManifoldVerticesOn2DBody;
    // The body is set by pointer and written as its ID, followed by the number of vertices. Each
    // vertex then has its own line with its edge count and position.
    k14->SetBody(m.a.body);
    k14->AddVertex(3, CPos3D(1, 2, 3));
    k14->AddVertex(1, CPos3D(-1, 0.5, 0));
    model.AppendError(k14);
    auto* k15 = new SdrIncompleteBodyRecovery;
    k15->mBodyId = 2;
    // Six different values, 0 to 7.5, so that a lost or exchanged one changes the line.
    for (int i = 0; i < 6; ++i)
        k15->mValues[i] = i * 1.5;
    model.AppendError(k15);
    auto* k16 = new SdrFacetSharedByTooManyBodies;
    k16->mFacetId = 4;
    // The number of bodies in the file, 3, is taken from these calls. Body 5 is not in the model,
    // so these IDs are plain numbers too.
    k16->AddBodyId(1);
    k16->AddBodyId(2);
    k16->AddBodyId(5);
    model.AppendError(k16);
}

// The file AddEveryKind's records make, the first marked a warning and a
// kind-6 record without faces added: the stored format, byte for byte.
const char* const kEveryKindFile =
    "BEGIN_WARN \n"
    "1 Face triangulation is self intersecting\n"
    "10 Face id\n"
    "END_WARN \n"
    "BEGIN_ERR \n"
    "2 The triangulation on two faces of this body are intersecting one another\n"
    "1 11 12 Body Face1 Face2 Ids\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "3 Two faces from different bodies are intersecting one another\n"
    "13 24 Face1 Face2 Id Bodyids 1 2\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "4 Two entities from different bodies are misaligned\n"
    "15 20 1 1 Entity1, entity2, typeof1 typeof2\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "5 An edge in the surface triangulation is non manifold\n"
    "21 3 Face1 N-NonManifold-Edges\n"
    "    3 0.0000000000000000e+00 1.2500000000000000e-01 -1.5000000000000000e-03  "
    " 1.0000000000000000e+00 2.5000000000000000e+00 1.0000000000000000e+05 NtriOnEdge From(x,y,z)"
    " To(x,y,z)\n"
    "    4 1.0000000000000000e+00 1.2500000000000000e-01 -1.5000000000000000e-03  "
    " 2.0000000000000000e+00 2.5000000000000000e+00 1.0000000000000000e+05 NtriOnEdge From(x,y,z)"
    " To(x,y,z)\n"
    "    5 2.0000000000000000e+00 1.2500000000000000e-01 -1.5000000000000000e-03  "
    " 3.0000000000000000e+00 2.5000000000000000e+00 1.0000000000000000e+05 NtriOnEdge From(x,y,z)"
    " To(x,y,z)\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "6 Intersection found in stitched model mesh\n"
    "2 0 1 2 0 # Itype nfaces of pt, e1, e2 and tri\n"
    "  0.0000000000e+00   0.0000000000e+00   1.0000000000e+00 XYZ Pt\n"
    "  2.5000000000e-01  -1.0000000000e+00   5.0000000000e-01 XYZ Ed1 Begin\n"
    "      0.5000000000  -2.0000000000e+00   3.3333333333e-01 XYZ Ed1 End\n"
    "  7.5000000000e-01  -3.0000000000e+00   2.5000000000e-01 XYZ Ed2 Begin\n"
    "  1.0000000000e+00  -4.0000000000e+00   2.0000000000e-01 XYZ Ed2 End\n"
    "  1.2500000000e+00  -5.0000000000e+00   1.6666666667e-01 XYZ Trivert1\n"
    "  1.5000000000e+00  -6.0000000000e+00   1.4285714286e-01 XYZ Trivert2\n"
    "  1.7500000000e+00  -7.0000000000e+00   1.2500000000e-01 XYZ Trivert3\n"
    "10 22 23 faces ids of faces containing pt, ed1, ed2 and tri respectively\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "7 Too many intersections found in model mesh\n"
    "9 Number of intersections not reported to error file\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "8 The Model Resolution Length specified for this object may be too large\n"
    "2 1.000000 6.000000 0.333000 2.000000 7.000000 0.500000 0.010000 mm bid, vol, surfarea,"
    " effthick bef and after MRL units\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "9 Two bodies show big change in common contact area in Fault Tolerant Meshing\n"
    "1 2 10 4 1.500000 0.500000 0.002000 in Bodyid1, bodyid2, NCommTriBef, NCommTriAft, CommAreaBef,"
    " CommAreaAft, EffectiveMRL MRL Units\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "10 Volume Mesh Generation Failed\n"
    "1 3 #aurelon/ver6_stitching_flag failure_mode_enum\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "11 Body has no surface triangles\n"
    "7 1 # Body has no surface triangles\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "12 Not all triangles on the face was recovered\n"
    "11 1 2.000000000000e+00 1.500000000000e+00 2.500000000000e+01 #fid, bid, area_def, area_rec"
    " error_percen\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "13 Body has transparent surface triangles\n"
    "2 6.000000000000e+00 5.000000000000e-01 8.333333333333e+00 #bid, area_def, area_rec,"
    " Error_percen\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "14 A vertex in the surface triangulation is non manifold\n"
    "1 2 #Body Num-NonManifold-Vertices\n"
    "    3 1.0000000000000000e+00 2.0000000000000000e+00 3.0000000000000000e+00 "
    " #NumModelEdgesOnVert v(x,y,z)\n"
    "    1 -1.0000000000000000e+00 5.0000000000000000e-01 0.0000000000000000e+00 "
    " #NumModelEdgesOnVert v(x,y,z)\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "15 Mesh body surface differs from the input geometry surfaces\n"
    "2 0.000000e+00 1.500000e+00 3.000000e+00 4.500000e+00 6.000000e+00 7.500000e+00# body_id"
    " planar_flag nfaces geom_area meshed_area error_percent planar and curved\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "16 Facet is shared by more than two bodies\n"
    "4 3 # facet_id, num_bodies\n"
    " 1  2  5  # bodyids sharing this facet\n"
    "END_ERR \n"
    "BEGIN_ERR \n"
    "6 Intersection found in stitched model mesh\n"
    "0 0 0 0 0 # Itype nfaces of pt, e1, e2 and tri\n"
    "  0.0000000000e+00   0.0000000000e+00   0.0000000000e+00 XYZ Pt\n"
    "  0.0000000000e+00   0.0000000000e+00   0.0000000000e+00 XYZ Ed1 Begin\n"
    "      0.0000000000   0.0000000000e+00   0.0000000000e+00 XYZ Ed1 End\n"
    "  0.0000000000e+00   0.0000000000e+00   0.0000000000e+00 XYZ Ed2 Begin\n"
    "  0.0000000000e+00   0.0000000000e+00   0.0000000000e+00 XYZ Ed2 End\n"
    "  0.0000000000e+00   0.0000000000e+00   0.0000000000e+00 XYZ Trivert1\n"
    "  0.0000000000e+00   0.0000000000e+00   0.0000000000e+00 XYZ Trivert2\n"
    "  0.0000000000e+00   0.0000000000e+00   0.0000000000e+00 XYZ Trivert3\n"
    "faces ids of faces containing pt, ed1, ed2 and tri respectively\n"
    "END_ERR \n";

class SdrErrorFile : public ::testing::Test {
protected:
    Env env;
};

TEST_F(SdrErrorFile, EveryKindRoundTrips)
{
    // Declared outside the block because the text has to outlive the model that wrote it. That
    // model is gone before the reader is built, so nothing can pass between them except the file.
    std::string first;
    {
        TwoBoxes m;
        AddEveryKind(m);
        m.model.AppendError(new SdrModelMeshIntersection); // without faces
        // Marking the record changes its BEGIN_ERR and END_ERR lines to BEGIN_WARN and END_WARN,
        // and it must come back with severity 2.
        m.model.FirstError()->MarkAsWarning();
        ASSERT_TRUE(m.model.SaveErrorFile(false));
        first = env.Read("no_name_yet.sdrerr");
    }
    // The reader needs the same boxes: face and body records hold IDs in the file, which are
    // looked up in the model that reads them.
    TwoBoxes n;
    ASSERT_TRUE(n.model.OpenAndReadErrorFile());
    // 16 kinds plus the extra intersection record without faces.
    EXPECT_EQ(n.model.GetErrorCount(), 17);
    EXPECT_EQ(n.model.FirstError()->GetSeverity(), 2);
    ASSERT_TRUE(n.model.SaveErrorFile(false));
    // Saving what was read and comparing the text covers all the stored fields without checking
    // them one by one. The comparison with the literal is needed as well, since a writer and a
    // reader changed together could still agree with each other.
    EXPECT_EQ(env.Read("no_name_yet.sdrerr"), first);
    EXPECT_EQ(first, kEveryKindFile);
    EXPECT_NE(first.find("BEGIN_WARN \n1 Face triangulation is self intersecting\n10 Face id\nEND_WARN \n"),
              std::string::npos);
    // The empty face lists of a kind-6 record leave the commentary alone on its line.
    EXPECT_NE(first.find("\nfaces ids of faces containing pt, ed1, ed2 and tri respectively\n"), std::string::npos);

    // Reading the same file twice holds every record twice.
    ASSERT_TRUE(n.model.OpenAndReadErrorFile());
    // Reading appends to the list and does not clear it: 17 + 17 = 34.
    EXPECT_EQ(n.model.GetErrorCount(), 34);
}

TEST_F(SdrErrorFile, RecordsThatCannotBeReadBackAreSkipped)
{
    TwoBoxes m;
    // A plain note has no kind of its own. It is written with -1, which the reader does not take
    // back.
    m.model.AppendError(new SdrError(L"just a note", 1));
    // Has a face but no edges, so its record states a count of zero.
    auto* nmeEmpty = new SdrNonManifoldEdge;
    nmeEmpty->SetFace(m.a.faces[0]);
    m.model.AppendError(nmeEmpty);
    auto* misaligned = new SdrMisalignedEntity;
    misaligned->Set(m.a.faces[0], m.b.faces[0], 1, 2);
    m.model.AppendError(misaligned);
    auto* gone = new SdrSelfIntersectingFace; // a face the reader's model does not hold
    m.model.AppendError(gone);
    // A valid record placed last on purpose: it is found only if the reader picks up again after
    // each record it skips.
    auto* good = new SdrTooManyIntersections;
    good->SetCount(3);
    m.model.AppendError(good);
    ASSERT_TRUE(m.model.SaveErrorFile(false));
    EXPECT_NE(env.Read("no_name_yet.sdrerr").find("BEGIN_ERR \n-1 just a note\nEND_ERR \n"), std::string::npos);
    // Empties the list in memory, so that the count below comes from the file alone.
    m.model.ClearErrors(true);
    ASSERT_TRUE(m.model.OpenAndReadErrorFile());
    ASSERT_EQ(m.model.GetErrorCount(), 1);
    // Kind 7 is the record with the count, the only one of the five that survives.
    EXPECT_EQ(m.model.FirstError()->GetErrorKind(), 7);
}

TEST_F(SdrErrorFile, EmptyListWritesNothingAndMissingFileFails)
{
    TwoBoxes m;
    // Nothing to save counts as success, but no file is made. Reading and removing then fail,
    // since both need the file to exist.
    EXPECT_TRUE(m.model.SaveErrorFile(true));
    EXPECT_FALSE(std::filesystem::exists(env.Path("no_name_yet.sdrerr")));
    EXPECT_FALSE(m.model.OpenAndReadErrorFile());
    EXPECT_FALSE(m.model.RemoveErrorFile());
}

TEST_F(SdrErrorFile, GarbledInputIsSkippedWithoutACrash)
{
    const char* garbage[] = {
        "BEGIN_ERR \n5 x\n10 2000000000 Face1\n",                   // a huge count, lines missing
        "BEGIN_ERR \n6 x\n1 999999 999999 -5 abc\n1 2 3\n",           // impossible face-list lengths
        "BEGIN_WARN \n16 x\n4 3 #\n 1 zz\n",                          // ids that are not numbers
        "BEGIN_ERR \n8 x\n1 1 1\n",                                   // a short record
        "BEGIN_ERR \n",                                               // cut off
        "\x01\x02 BEGIN_ERRx \n17 what\n",                            // an unknown kind
        ("BEGIN_ERR \n6 x\n1 1 0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n4242 \n"
         "END_ERR \n"), // a face the model does not hold
    };
    // What is read saves a file that reads back to the same records.
    auto readAndSave = [&](const std::string& text) {
        // Each call starts from a new model, so only the records in the given text can reach the
        // saved file.
        TwoBoxes m;
        FILE* f = std::fopen(env.Path("garbage").c_str(), "w");
        std::fputs(text.c_str(), f);
        // The file is closed before it is opened for reading, because the text may still be in the
        // stream's buffer until then.
        std::fclose(f);
        f = std::fopen(env.Path("garbage").c_str(), "r");
        // Records that make no sense are no read failure: the result is true for each of these
        // inputs.
        EXPECT_TRUE(m.model.ReadErrorFile(f));
        std::fclose(f);
        f = std::fopen(env.Path("saved").c_str(), "w");
        m.model.SaveErrorsToFile(f, false);
        std::fclose(f);
        return env.Read("saved");
    };
    for (const char* text : garbage) {
        // The garbage itself cannot be the expected text, since parts of it are dropped. The first
        // pass reduces it to what the reader accepts, and the second must leave that unchanged. If
        // nothing was accepted, an empty file has to stay empty.
        const std::string saved = readAndSave(text);
        EXPECT_EQ(readAndSave(saved), saved) << text;
    }
}

TEST_F(SdrErrorFile, PruningKeepsWhatThePartsSay)
{
    TwoBoxes m;
    AddEveryKind(m);
    // Both kinds are made warnings to show that the mark alone does not decide: the kinds
    // themselves differ in whether RemoveWarnings may take them.
    for (SdrError* e = m.model.FirstError(); e; e = m.model.NextError(e))
        if (e->GetErrorKind() == 3 || e->GetErrorKind() == 7)
            e->MarkAsWarning();
    m.model.RemoveWarnings(); // the kind-7 warning goes, the kind-3 warning stays
    EXPECT_EQ(m.model.GetErrorCount(), 15);
    // With false, the list is not emptied completely: the kind-3 warning stays. The other tests
    // pass true to clear it all.
    m.model.ClearErrors(false);
    ASSERT_EQ(m.model.GetErrorCount(), 1);
    EXPECT_EQ(m.model.FirstError()->GetErrorKind(), 3);
    AddEveryKind(m);
    EXPECT_TRUE(m.model.DropFixedErrors()); // kinds 1, 2, 3, 5 go; the file is saved
    // Indexed directly by the kind number, so 17 entries cover kinds 1 to 16 and entry 0 stays
    // unused. A plain note with kind -1 must not be in the list here.
    int kinds[17] = {};
    for (SdrError* e = m.model.FirstError(); e; e = m.model.NextError(e))
        ++kinds[e->GetErrorKind()];
    EXPECT_EQ(kinds[1] + kinds[2] + kinds[3] + kinds[5], 0);
    // The kept warning plus 16 new records make 17. Kinds 1, 2 and 5 lose one each and kind 3
    // loses two, the old warning and the new record, which leaves 12.
    EXPECT_EQ(m.model.GetErrorCount(), 12);
    EXPECT_TRUE(std::filesystem::exists(env.Path("no_name_yet.sdrerr")));

    // While this variable is set, RemoveErrorFile leaves the file in place and returns false. The
    // checks up to the unsetenv do not end the test when they fail, so the variable is not left
    // behind for later tests.
    setenv("SaveSdrErrFile", "1", 1);
    EXPECT_FALSE(m.model.RemoveErrorFile());
    EXPECT_TRUE(std::filesystem::exists(env.Path("no_name_yet.sdrerr")));
    unsetenv("SaveSdrErrFile");
    EXPECT_TRUE(m.model.RemoveErrorFile());
    EXPECT_FALSE(std::filesystem::exists(env.Path("no_name_yet.sdrerr")));
}

// A name given (after the model) is the file the model writes, reads and
// removes in its working folder; a name that is no plain file name is refused
// and the one before stays.
TEST_F(SdrErrorFile, ANameGivenIsTheFileWrittenReadAndRemoved)
{
    // The name belongs to the model and can be changed after it is built; until then the default
    // name applies.
    TwoBoxes m;
    EXPECT_EQ(m.model.GetErrorFileName(), "no_name_yet.sdrerr");
    // Covers the empty name, the two directory names, a climb out of the folder, an absolute path
    // and a subfolder. The default name is checked again afterwards, because a refusal must not
    // alter it.
    for (const char* refused : {"", ".", "..", "../head.sdrerr", "/tmp/head.sdrerr", "sub/head.sdrerr"})
        EXPECT_FALSE(m.model.SetErrorFileName(refused)) << refused;
    EXPECT_EQ(m.model.GetErrorFileName(), "no_name_yet.sdrerr");
    ASSERT_TRUE(m.model.SetErrorFileName("head.sdrerr"));
    AddEveryKind(m);
    ASSERT_TRUE(m.model.SaveErrorFile(false));
    EXPECT_TRUE(std::filesystem::exists(env.Path("head.sdrerr")));
    // The default name must not appear as well: the new name replaces it and is not an additional
    // copy.
    EXPECT_FALSE(std::filesystem::exists(env.Path("no_name_yet.sdrerr")));
    m.model.ClearErrors(true);
    ASSERT_TRUE(m.model.OpenAndReadErrorFile());
    // 16 here, one for each kind, as the extra intersection record of the round-trip test is not
    // added.
    EXPECT_EQ(m.model.GetErrorCount(), 16);
    EXPECT_TRUE(m.model.RemoveErrorFile());
    EXPECT_FALSE(std::filesystem::exists(env.Path("head.sdrerr")));
}

} // namespace

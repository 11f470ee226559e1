// The interrogation manager's analyser queries on a design, through the
// geometry-analyser link and the analyser program beside the test programs.
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

#include "GeometryCoreTestSupport.h"
#include "SdrInterrogationManager/SdrGeometryAnalyzerHelper.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "brixel/IBody.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryAnalyzerLink.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "ventari/ProgressMonitor.h"

namespace {

namespace fs = std::filesystem;

// Utility functions whose programs are in a folder of the test's own.
class ScriptedUtilities : public CTestUtilityFunctions {
public:
    explicit ScriptedUtilities(const fs::path& folder) : m_folder(folder) {}
    AString GetInstallDir() override { return AString::FromUtf8(m_folder.string()); }
    // Writes the analyser as a shell script with the body.
    void WriteAnalyzer(const std::string& body)
    {
        const fs::path file = m_folder / "Quiravel";
        std::ofstream(file) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(file, fs::perms::owner_all);
    }

private:
    fs::path m_folder;
};

// Aborts at its first poll.
class AbortingMonitor : public CProgressMonitor {
public:
    bool CheckForAbort() override
    {
        CProgressMonitor::CheckForAbort();
        return true;
    }
};

class FixedSettings : public AnalyzerSettingsSource {
public:
    explicit FixedSettings(const char* text) : m_text(text) {}
    void GetAnalyzerSettings(AString& text) override { text = AString::FromUtf8(m_text); }

private:
    std::string m_text;
};

// The run files left in the temporary folder.
std::set<std::string> RunFiles(const fs::path& folder)
{
    static const std::set<std::string> kinds = {".v62qx", ".sm3", ".sdr", ".sdrerr", ".sld",
                                                ".pnt",   ".plk", ".lin", ".hyd",    ".fac"};
    std::set<std::string> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (kinds.count(entry.path().extension().string()))
            found.insert(entry.path().filename().string());
    return found;
}

class AnalyserQueries : public GeometryCoreTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        SetGeometryAnalyzerMaker(&MakeSdrGeometryAnalyzer);
        // Two overlapping boxes whose tops and bottoms are 5e-5 mm apart.
        a = CreateBox(0, 0, 0, 10, 10, 10);
        b = CreateBox(5, 2, 5e-5, 10, 10, 10);
        ASSERT_TRUE(a && b);
        im = mgr->GetMainInstance()->GetInterrogationManager();
        tempDir = fs::path(utilities.GetTempDir().ToUtf8());
        filesBefore = RunFiles(tempDir);
    }
    void TearDown() override
    {
        SetGeometryAnalyzerMaker(nullptr);
        GeometryCoreTest::TearDown();
    }
    std::vector<int> Parts() const { return {a->GetID(), b->GetID()}; }
    // The ids of the top (z max) faces of both boxes.
    std::pair<int, int> TopFaces() const
    {
        int top[2] = {-1, -1};
        int k = 0;
        for (CPart* p : {a, b}) {
            double best = -1e300;
            std::vector<FaceHandle> faces;
            BodyOf(p)->GetFaceHandles(faces);
            for (auto& f : faces) {
                CPos3D lo, hi;
                f->GetBoundingBox(lo, hi);
                if (f->IsPlanar() && lo.z() > best) {
                    best = lo.z();
                    top[k] = f->GetID();
                }
            }
            ++k;
        }
        return {top[0], top[1]};
    }

    CPart* a = nullptr;
    CPart* b = nullptr;
    CGeomInterrogationManager* im = nullptr;
    fs::path tempDir;
    std::set<std::string> filesBefore;
};

TEST_F(AnalyserQueries, OverlappingBoxesAreAnalysedEndToEnd)
{
    SdrErrorTextsByKind texts;
    AString errorText;
    CProgressMonitor monitor;
    ASSERT_EQ(im->RunSurfaceMeshAnalysisOfParts(Parts(), nullptr, texts, errorText, &monitor, nullptr), 1);
    EXPECT_TRUE(im->GetLastAnalyzerRunStatus().Succeeded());
    EXPECT_EQ(monitor.GetMinorMessage(), AString(L"Processing ") + BodyOf(a)->GetName() + L", " + BodyOf(b)->GetName());
    EXPECT_TRUE(monitor.GetRefreshEventsFilter());
    // The tops and the bottoms are misaligned: one text each, of kind 4.
    ASSERT_EQ(texts.size(), 1u);
    ASSERT_EQ(texts.count(4), 1u);
    EXPECT_EQ(texts[4].size(), 2u);
    const auto [topA, topB] = TopFaces();
    const AString expected = AString(L"<") + BodyOf(a)->GetName() + AString::Format(L">: Face%d , <", topA) +
                             BodyOf(b)->GetName() + AString::Format(L">: Face%d", topB);
    EXPECT_TRUE(texts[4][0] == expected || texts[4][1] == expected) << texts[4][0].ToUtf8();
    // The error file's own text, every line ended by CR LF.
    EXPECT_NE(errorText.find(L"BEGIN_ERR"), AString::npos);
    EXPECT_NE(errorText.find(L"\r\n"), AString::npos);
    EXPECT_EQ(RunFiles(tempDir), filesBefore);

    // The same run for the faces to align: both pairs are candidates.
    std::vector<FaceAlignmentPair> pairs(1);
    AString text;
    EXPECT_EQ(im->RunSurfaceMeshAnalysis(Parts(), nullptr, pairs, text, nullptr, nullptr), 3);
    std::set<std::pair<int, int>> found;
    for (size_t i = 1; i < pairs.size(); ++i) {
        found.insert({pairs[i].faceId1, pairs[i].faceId2});
        EXPECT_EQ(pairs[i].value, 0.0);
    }
    EXPECT_TRUE(found.count({topA, topB}) || found.count({topB, topA}));
    EXPECT_EQ(RunFiles(tempDir), filesBefore);

    // The text handed back gives the same pairs without a run.
    std::vector<FaceAlignmentPair> again;
    EXPECT_EQ(im->CollectFacesToAlignFromText(Parts(), again, text), 0);
    EXPECT_EQ(again.size(), 2u);
    std::vector<FaceAlignmentPair> none;
    EXPECT_EQ(im->CollectFacesToAlignFromText(Parts(), none, AString()), 0);
    EXPECT_TRUE(none.empty());
}

TEST_F(AnalyserQueries, FailedAndAbortedAnalysersAreReportedAsSuch)
{
    const fs::path folder = fs::path(TarvGetPrivateTempDirectory().ToUtf8()) / "analyser_programs";
    fs::create_directories(folder);
    ScriptedUtilities scripted(folder);
    im->SetUtilityFunctions(&scripted);
    SdrErrorTextsByKind texts;
    AString errorText;

    // A program that ends with exit code 3 after leaving an error file: the
    // query answers as always; the run's status says it failed.
    scripted.WriteAnalyzer("printf 'BEGIN_ERROR\\n11\\n' > \"$1.sdrerr\"\nexit 3");
    EXPECT_EQ(im->RunSurfaceMeshAnalysisOfParts(Parts(), nullptr, texts, errorText, nullptr, nullptr), 1);
    EXPECT_TRUE(im->GetLastAnalyzerRunStatus().started);
    EXPECT_EQ(im->GetLastAnalyzerRunStatus().exitCode, 3);
    EXPECT_FALSE(im->GetLastAnalyzerRunStatus().Succeeded());
    EXPECT_NE(errorText.find(L"BEGIN_ERROR"), AString::npos);
    EXPECT_EQ(RunFiles(tempDir), filesBefore);

    // An abort kills a program that would run for a long time.
    scripted.WriteAnalyzer("sleep 30");
    AbortingMonitor monitor;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(im->RunSurfaceMeshAnalysisOfParts(Parts(), nullptr, texts, errorText, &monitor, nullptr), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(im->GetLastAnalyzerRunStatus().aborted);
    EXPECT_GE(monitor.GetPollCount(), 1);
    EXPECT_TRUE(errorText.empty());

    // The settings text is beside the model file while the program runs.
    scripted.WriteAnalyzer("test -f \"$1.sm3\" || exit 6\ngrep -q AspectRatio \"$1.v62qx\" || exit 7\n: > \"$1.sdrerr\"");
    FixedSettings settings("AspectRatio 5\n");
    EXPECT_EQ(im->RunSurfaceMeshAnalysisOfParts(Parts(), nullptr, texts, errorText, nullptr, &settings), 1);
    EXPECT_TRUE(im->GetLastAnalyzerRunStatus().settingsWritten);
    EXPECT_TRUE(im->GetLastAnalyzerRunStatus().Succeeded());
    // Error files that are not error files fail a run that ended well: text
    // outside a record, a record cut short, a kind line without its number.
    for (const char* garbage : {"printf 'garbage\\n' > \"$1.sdrerr\"",
                                "printf 'BEGIN_ERR \\n1 Self\\n5 Face id\\n' > \"$1.sdrerr\"",
                                "printf 'BEGIN_WARN \\nkind\\nEND_WARN \\n' > \"$1.sdrerr\"",
                                // Binary bytes with a NUL first (random bytes, as before, began with
                                // one now and then and read as an empty file).
                                "printf '\\000\\377\\376BEGIN_ERROR\\001\\n\\033[0m\\200' > \"$1.sdrerr\""}) {
        scripted.WriteAnalyzer(garbage);
        SdrErrorTextsByKind none;
        EXPECT_EQ(im->RunSurfaceMeshAnalysisOfParts(Parts(), nullptr, none, errorText, nullptr, nullptr), 1);
        EXPECT_EQ(im->GetLastAnalyzerRunStatus().exitCode, 0) << garbage;
        EXPECT_TRUE(im->GetLastAnalyzerRunStatus().errorFileMalformed) << garbage;
        EXPECT_FALSE(im->GetLastAnalyzerRunStatus().Succeeded()) << garbage;
        std::vector<FaceAlignmentPair> pairs(2);
        EXPECT_EQ(im->RunSurfaceMeshAnalysis(Parts(), nullptr, pairs, errorText, nullptr, nullptr), 2) << garbage;
        EXPECT_FALSE(im->GetLastAnalyzerRunStatus().Succeeded()) << garbage;
    }
    // A missing program does not start: the list keeps what it held.
    fs::remove(folder / "Quiravel");
    std::vector<FaceAlignmentPair> pairs(1);
    EXPECT_EQ(im->RunSurfaceMeshAnalysis(Parts(), nullptr, pairs, errorText, nullptr, nullptr), 1);
    EXPECT_FALSE(im->GetLastAnalyzerRunStatus().started);
    EXPECT_FALSE(im->GetLastAnalyzerRunStatus().Succeeded());
    EXPECT_EQ(RunFiles(tempDir), filesBefore);
    im->SetUtilityFunctions(nullptr);
}

TEST_F(AnalyserQueries, ErrorFilesBecomeTextsByKind)
{
    // An error file about the design's bodies, written by the mesh model.
    const auto [topA, topB] = TopFaces();
    const int bodyA = BodyOf(a)->GetID();
    const std::string file = (tempDir / "texts.sdrerr").string();
    {
        SdrInterrogationManager frontEnd;
        std::vector<IBody*> bodies{BodyOf(a), BodyOf(b)};
        ASSERT_TRUE(frontEnd.DefineAbstractModel(bodies));
        SdrModel* model = frontEnd.GetModel();
        model->mErrorFileName = file;
        auto* nme1 = new SdrNonManifoldEdge;
        nme1->SetFace(model->FindFace(topA));
        nme1->AddEdge(3, CPos3D(0, 0, 0), CPos3D(1, 0, 0));
        nme1->AddEdge(1, CPos3D(1, 0, 0), CPos3D(2, 0, 0));
        model->AppendError(nme1);
        auto* self = new SdrSelfIntersectingFace;
        self->SetFace(model->FindFace(topB));
        model->AppendError(self);
        auto* nme2 = new SdrNonManifoldEdge;
        nme2->SetFace(model->FindFace(topB));
        nme2->AddEdge(3, CPos3D(0, 0, 0), CPos3D(1, 0, 0));
        model->AppendError(nme2);
        auto* warning = new SdrSelfIntersectingFace;
        warning->SetFace(model->FindFace(topA));
        warning->MarkAsWarning();
        model->AppendError(warning);
        auto* meshing = new SdrVolumeMeshingFailure;
        meshing->Set(true, 2);
        model->AppendError(meshing);
        auto* recovery = new SdrFaceRecoveryWasIncomplete;
        recovery->mFaceId = topA;
        recovery->mBodyId = bodyA;
        recovery->mDefinedArea = 4.0;
        recovery->mRecoveredArea = 3.0;
        model->AppendError(recovery);
        auto* empty = new SdrEmptyTriangulation;
        empty->mBodyId = bodyA;
        model->AppendError(empty);
        model->AppendError(new SdrIncompleteBodyRecovery);
        ASSERT_TRUE(model->SaveErrorFile(true));
    }
    SdrErrorTextsByKind texts;
    AString errorText;
    ASSERT_EQ(im->ReadModelAnalysisResults(texts, errorText, AString::FromUtf8(file)), 0);
    const AString labelA = AString(L"<") + BodyOf(a)->GetName() + L">: ";
    const AString labelB = AString(L"<") + BodyOf(b)->GetName() + L">: ";
    ASSERT_EQ(texts[5].size(), 2u);
    EXPECT_EQ(texts[5][0], labelA + AString::Format(L"Face%d has 2 NonManifold-Edges", topA));
    EXPECT_EQ(texts[5][1], labelB + AString::Format(L"Face%d has 1 NonManifold-Edges", topB));
    // The warning of kind 1 is left out.
    ASSERT_EQ(texts[1].size(), 1u);
    EXPECT_EQ(texts[1][0], labelB + AString::Format(L"Face%d", topB));
    EXPECT_EQ(texts[10][0], AString(L"Fault tolerant mesher failure. Error in Recovery module."));
    EXPECT_EQ(texts[12][0], labelA + AString::Format(L"Face%d The surface has unrecovered area of 25%%", topA));
    EXPECT_EQ(texts[11][0], AString(L"<") + BodyOf(a)->GetName() + L">  Failed to create surface triangles");
    ASSERT_EQ(texts[15].size(), 1u);
    EXPECT_TRUE(texts[15][0].empty());
    EXPECT_NE(errorText.find(L"\r\n"), AString::npos);

    // A file that is not an error file.
    const std::string junk = (tempDir / "junk.sdrerr").string();
    std::ofstream(junk) << "not an error file\n";
    SdrErrorTextsByKind fromJunk;
    EXPECT_EQ(im->ReadModelAnalysisResults(fromJunk, errorText, AString::FromUtf8(junk)), 4);
    EXPECT_TRUE(fromJunk.empty());
    fs::remove(junk);
    // A file that does not open.
    SdrErrorTextsByKind none;
    EXPECT_EQ(im->ReadModelAnalysisResults(none, errorText, L"/nonexistent/x.sdrerr"), 2);
    EXPECT_TRUE(none.empty());
    EXPECT_TRUE(errorText.empty());
}

TEST_F(AnalyserQueries, WithoutUtilityFunctionsNothingRuns)
{
    CGeomInterrogationManager bare(nullptr, nullptr);
    AssertCapture asserts;
    SdrErrorTextsByKind texts;
    AString errorText;
    std::vector<FaceAlignmentPair> pairs;
    EXPECT_EQ(bare.RunSurfaceMeshAnalysisOfParts(Parts(), nullptr, texts, errorText, nullptr, nullptr), 0);
    EXPECT_EQ(bare.RunSurfaceMeshAnalysis(Parts(), nullptr, pairs, errorText, nullptr, nullptr), 0);
    EXPECT_TRUE(asserts.Contains("m_utilFuncs"));
    EXPECT_EQ(RunFiles(tempDir), filesBefore);
}

TEST_F(AnalyserQueries, WithoutAnInstalledAnalyserEveryQueryFails)
{
    SetGeometryAnalyzerMaker(nullptr);
    SdrErrorTextsByKind texts;
    std::vector<FaceAlignmentPair> pairs;
    AString errorText;
    EXPECT_EQ(im->RunSurfaceMeshAnalysis(Parts(), nullptr, pairs, errorText, nullptr, nullptr), 0);
    EXPECT_EQ(errorText, AString(kNoGeometryAnalyzerText));
    EXPECT_FALSE(im->GetLastAnalyzerRunStatus().ran);
    errorText.clear();
    EXPECT_EQ(im->RunSurfaceMeshAnalysisOfParts(Parts(), nullptr, texts, errorText, nullptr, nullptr), 1);
    EXPECT_FALSE(im->GetLastAnalyzerRunStatus().Succeeded());
    EXPECT_EQ(errorText, AString(kNoGeometryAnalyzerText));
    errorText.clear();
    EXPECT_EQ(im->ReadModelAnalysisResults(texts, errorText, L"/nonexistent/x.sdrerr"), 2);
    EXPECT_EQ(errorText, AString(kNoGeometryAnalyzerText));
    EXPECT_EQ(im->CollectFacesToAlignFromText(Parts(), pairs, L"anything"), 0);
    EXPECT_TRUE(pairs.empty());
    EXPECT_TRUE(texts.empty());
    EXPECT_EQ(RunFiles(tempDir), filesBefore);
}

} // namespace

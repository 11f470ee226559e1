// The object-analysis results and contact sets kept per design, and the
// hub's analysis runs, on designs made through the editor on the real
// kernel: overlapping boxes, deletion undone and redone.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "SdrInterrogationManager/SdrGeometryAnalyzerHelper.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/HealingOptions.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "geometrycore/GeometryAnalyzerLink.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "solidra/ObjectAnalysisDataManager.h"
#include "ventari/ProgressMonitor.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraEditor.h"
#include "solidra/SolidraManager.h"
#include "desktop/CommandExecutor.h"

using namespace scripttest;

namespace {
class ObjectAnalysisTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        // P and Q overlap; R touches Q on the plane x = 20mm.
        ASSERT_TRUE(MakeBox(m_design, L"P", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10)));
        ASSERT_TRUE(MakeBox(m_design, L"Q", Mm(5), Mm(0), Mm(0), Mm(15), Mm(10), Mm(10)));
        ASSERT_TRUE(MakeBox(m_design, L"R", Mm(20), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10)));
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        ShellTest::TearDown();
    }
    CSolidraManager& Hub() { return HubOf(m_design); }
    CObjectAnalysisDataManager& Analysis() { return *Hub().GetObjectAnalysisManager(); }
    int ID(const wchar_t* name) { return Hub().FindPartByName(name)->GetID(); }
    int FaceOf(const wchar_t* name, size_t n)
    {
        std::vector<FaceHandle> faces;
        Hub().FindPartByName(name)->GetCurrentBody()->GetFaceHandles(faces);
        return faces.at(n)->GetID();
    }
    void Select(const std::vector<int>& parts)
    {
        CEntityIDList list;
        for (int id : parts)
            list.AddBody(id);
        Hub().GetDataManager()->AddEntitiesToSelection(list, true);
    }
    // The analyser program in the desktop's installation folder, where the
    // module's analyser link looks for it.
    void InstallAnalyser()
    {
        const std::filesystem::path install(PathOf("install").ToUtf8());
        std::filesystem::create_directories(install);
        std::filesystem::create_symlink(QUIRAVEL_PROGRAM, install / "Quiravel");
    }
    CGeomInterrogationManager& Interrogation()
    {
        return *Hub().GetGeometryManager()->GetMainInstance()->GetInterrogationManager();
    }
    int BodyOfFace(int face) { return Hub().GetGeometryManager()->GetMainInstance()->GetBodyIDOfFace(face); }
    void Delete(const wchar_t* names)
    {
        CallResult r = Call(m_object, L"Delete", {Block(L"Selections", {{L"Selections", S(names)}})});
        ASSERT_EQ(r.hr, S_OK) << r.description;
    }
    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};
} // namespace

TEST_F(ObjectAnalysisTest, AnalysesTheChosenPartsAndKeepsTheLatestResult)
{
    AnalysisOptions options;
    Select({ID(L"Q")});
    Hub().RunObjectAnalysis(options);
    EXPECT_FALSE(Analysis().GetResult(ID(L"P")));
    ASSERT_TRUE(Analysis().GetResult(ID(L"Q")));
    EXPECT_FALSE(Analysis().GetResult(ID(L"Q"))->hasErrors) << "overlapping parts are each a sound body";

    Hub().RunObjectAnalysisOfAllParts(options);
    for (const wchar_t* name : {L"P", L"Q", L"R"})
        ASSERT_TRUE(Analysis().GetResult(ID(name))) << std::wstring(name);

    // A newer result replaces the older one; a failed analysis keeps it.
    ObjectAnalysisData marked;
    marked.resultCode = 7;
    Analysis().StoreResult(ID(L"P"), marked);
    EXPECT_EQ(Analysis().GetResult(ID(L"P"))->resultCode, 7);
    ObjectAnalysisParameters missing(Hub().GetGeometryManager(), 999999);
    EXPECT_FALSE(Analysis().AnalyzeObject(missing, nullptr));
    EXPECT_TRUE(Analysis().RemoveResult(ID(L"P")));
    EXPECT_FALSE(Analysis().RemoveResult(ID(L"P")));
}

TEST_F(ObjectAnalysisTest, ContactsSharingAFaceMergeAndShrinkWithTheirParts)
{
    CObjectAnalysisDataManager& a = Analysis();
    const int p = ID(L"P"), q = ID(L"Q"), r = ID(L"R");
    const int p1 = FaceOf(L"P", 0), q1 = FaceOf(L"Q", 0), q2 = FaceOf(L"Q", 1), r1 = FaceOf(L"R", 0);
    a.RecordContacts({p, q}, {{p1, q1}}, L"first");
    a.RecordContacts({q, r}, {{q1, r1}}, L"second");
    ASSERT_EQ(a.m_objectSetNames, (std::vector<AString>{L"P , Q", L"Q , R"}));
    EXPECT_EQ(a.m_contactTexts.size(), 2u);
    const int ip = a.GetIndexOfObject(p), iq = a.GetIndexOfObject(q), ir = a.GetIndexOfObject(r);
    EXPECT_EQ(ip, 1);
    EXPECT_EQ(ir, 3);
    EXPECT_EQ(a.GetObjectOfIndex(iq), q);
    ASSERT_EQ(a.m_contactGroups.size(), 1u) << "the {P, Q} group was absorbed";
    const auto& [key, group] = *a.m_contactGroups.begin();
    EXPECT_EQ(key, (std::set<int>{ip, iq, ir}));
    EXPECT_EQ(*group, (CObjectAnalysisDataManager::ContactGroup{{{ip, p1}, {iq, q1}, {ir, r1}}}));

    // An unrelated P-Q contact, then R is deleted: its record shrinks into
    // the existing {P, Q} group. Undo brings R back but not its contacts.
    a.RecordContacts({p, q}, {{FaceOf(L"P", 1), q2}}, L"third");
    Delete(L"R");
    ASSERT_FALSE(Hub().FindPartByName(L"R"));
    ASSERT_EQ(a.m_contactGroups.size(), 1u);
    EXPECT_EQ(a.m_contactGroups.begin()->first, (std::set<int>{ip, iq}));
    EXPECT_EQ(a.m_contactGroups.begin()->second->size(), 2u);
    EXPECT_TRUE(a.m_contactGroups.begin()->second->count({{ip, p1}, {iq, q1}}));
    EXPECT_EQ(a.GetIndexOfObject(r), ir) << "a deleted part keeps its index";
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    ASSERT_TRUE(Hub().FindPartByName(L"R"));
    EXPECT_EQ(a.m_contactGroups.size(), 1u);

    // Aligning p1 drops the first record with it; the group stays listed.
    EXPECT_TRUE(a.RemoveContactsWithFace(p1));
    EXPECT_FALSE(a.RemoveContactsWithFace(p1));
    EXPECT_TRUE(a.RemoveContactsWithFace(q2));
    ASSERT_EQ(a.m_contactGroups.size(), 1u);
    EXPECT_TRUE(a.m_contactGroups.begin()->second->empty());

    // A two-part group goes with either part; clearing restarts the indices.
    a.RecordContacts({q, r}, {{q2, r1}}, L"fourth");
    EXPECT_TRUE(a.RemoveObjectFromContacts(q));
    EXPECT_EQ(a.m_contactGroups.count({iq, ir}), 0u);
    a.ClearContacts();
    EXPECT_TRUE(a.m_objectSetNames.empty() && a.m_contactTexts.empty() && a.m_contactFaces.empty());
    a.RecordContacts({r}, {}, L"fifth");
    EXPECT_EQ(a.GetIndexOfObject(r), 1);
    EXPECT_FALSE(a.RemoveObjectFromContacts(p)) << "P has no index";
}

TEST_F(ObjectAnalysisTest, DeletingAPartForgetsItsResultsAndEditingKeepsThem)
{
    AnalysisOptions options;
    Hub().RunObjectAnalysisOfAllParts(options);
    const int p = ID(L"P"), r = ID(L"R");
    Analysis().m_featureTolerances[r] = FeatureTolerances(1, 2, 3);
    // Moving P edits it: its result stays.
    CallResult moved = Call(m_object, L"Move",
                            {Block(L"Selections", {{L"Selections", S(L"P")}, {L"NewPartsModelFlag", S(L"Model")}}),
                             Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"1mm")},
                                                            {L"TranslateVectorY", S(L"0mm")},
                                                            {L"TranslateVectorZ", S(L"0mm")}})});
    ASSERT_EQ(moved.hr, S_OK) << moved.description;
    EXPECT_TRUE(Analysis().GetResult(p));
    Delete(L"R");
    EXPECT_FALSE(Analysis().GetResult(r));
    EXPECT_FALSE(Analysis().m_featureTolerances.count(r));
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_FALSE(Analysis().GetResult(r)) << "undo brings the part back, not its old analysis";
    ASSERT_TRUE(m_design->GetExecutor().Redo());
    EXPECT_FALSE(Hub().FindPartByName(L"R"));
    EXPECT_TRUE(Analysis().GetResult(p));
}

TEST_F(ObjectAnalysisTest, ContactAnalysisOfOverlappingBoxesRecordsTheirMisalignedFaces)
{
    // The module installed the analyser when the desktop started it.
    ASSERT_EQ(GetGeometryAnalyzerMaker(), &MakeSdrGeometryAnalyzer);
    InstallAnalyser();
    // A and B overlap; their tops and bottoms are 5e-5 mm apart.
    ASSERT_TRUE(MakeBox(m_design, L"A", Mm(0), Mm(40), Mm(0), Mm(10), Mm(10), Mm(10)));
    ASSERT_TRUE(MakeBox(m_design, L"B", Mm(5), Mm(42), Mm(5e-5), Mm(10), Mm(10), Mm(10)));
    Select({ID(L"A")});
    Hub().ContactAnalysis();
    EXPECT_TRUE(Analysis().m_contactTexts.empty()) << "one part: nothing runs";

    Select({ID(L"A"), ID(L"B")});
    Hub().ContactAnalysis();
    EXPECT_TRUE(Interrogation().GetLastAnalyzerRunStatus().Succeeded());
    CObjectAnalysisDataManager& a = Analysis();
    ASSERT_EQ(a.m_objectSetNames, (std::vector<AString>{L"A , B"}));
    ASSERT_EQ(a.m_contactTexts.size(), 1u);
    const std::string log = a.m_contactTexts[0].ToUtf8();
    EXPECT_EQ(log.rfind("\r\nContact Analysis results for Objects A , B\r\n", 0), 0u) << log;
    EXPECT_NE(log.find("BEGIN_ERR"), std::string::npos) << log;
    // The tops and the bottoms: two records of A and B, none merged.
    const int ia = a.GetIndexOfObject(ID(L"A")), ib = a.GetIndexOfObject(ID(L"B"));
    ASSERT_EQ(a.m_contactGroups.size(), 1u);
    EXPECT_EQ(a.m_contactGroups.begin()->first, (std::set<int>{ia, ib}));
    const auto& records = *a.m_contactGroups.begin()->second;
    ASSERT_EQ(records.size(), 2u);
    for (const auto& record : records) {
        ASSERT_EQ(record.size(), 2u);
        EXPECT_EQ(BodyOfFace(record.at(ia)), ID(L"A"));
        EXPECT_EQ(BodyOfFace(record.at(ib)), ID(L"B"));
    }
    EXPECT_EQ(a.m_contactFaces.size(), 4u);
}

TEST_F(ObjectAnalysisTest, BodyStatisticsAreCachedUntilACommandReportsThePart)
{
    DefeatureSettings* p = Analysis().GetObjectProperties(ID(L"P"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->numFaces, 6);
    EXPECT_EQ(p->numEdges, 12);
    EXPECT_EQ(p->numVertices, 8);
    EXPECT_NEAR(p->volume, 1000.0, 1e-6) << "model units: mm";
    EXPECT_NEAR(p->surfaceArea, 600.0, 1e-6);
    EXPECT_NEAR(p->boxLow.x(), 0.0, 1e-6);
    EXPECT_NEAR(p->boxHigh.x(), 10.0, 1e-6);
    ASSERT_EQ(p->faceAreas.size(), 6u);
    for (const auto& [face, area] : p->faceAreas) {
        EXPECT_EQ(BodyOfFace(face), ID(L"P"));
        EXPECT_NEAR(area, 100.0, 1e-6);
    }
    ASSERT_EQ(p->edgeLengths.size(), 12u);
    for (const auto& [edge, length] : p->edgeLengths)
        EXPECT_NEAR(length, 10.0, 1e-6);
    EXPECT_EQ(Analysis().GetObjectProperties(ID(L"P")), p) << "cached";
    Analysis().GetObjectProperties(ID(L"Q"));

    // Scaling P edits it: its statistics are measured afresh; Q's stay.
    CallResult scaled = Call(m_object, L"Scale",
                             {Block(L"Selections", {{L"Selections", S(L"P")}, {L"NewPartsModelFlag", S(L"Model")}}),
                              Block(L"ScaleParameters", {{L"ScaleX", S(L"2")}, {L"ScaleY", S(L"2")},
                                                         {L"ScaleZ", S(L"2")}})});
    ASSERT_EQ(scaled.hr, S_OK) << scaled.description;
    EXPECT_FALSE(Analysis().RemoveObjectProperties(ID(L"P"))) << "the edit dropped them";
    EXPECT_TRUE(Analysis().RemoveObjectProperties(ID(L"Q")));
    EXPECT_NEAR(Analysis().GetObjectProperties(ID(L"P"))->volume, 8000.0, 1e-6);
}

// Three parts, pairwise: A and B overlap, their tops and bottoms 5e-5 mm
// apart; C touches B (on x = 15 mm, 2 mm higher up); A and C are 5 mm apart. With a maximum clearance of 0
// the touching pair still counts.
TEST_F(ObjectAnalysisTest, PairwiseSurfaceMeshAnalysisTakesThePairsWithinTheClearance)
{
    InstallAnalyser();
    ASSERT_TRUE(MakeBox(m_design, L"A", Mm(0), Mm(40), Mm(0), Mm(10), Mm(10), Mm(10)));
    ASSERT_TRUE(MakeBox(m_design, L"B", Mm(5), Mm(42), Mm(5e-5), Mm(10), Mm(10), Mm(10)));
    ASSERT_TRUE(MakeBox(m_design, L"C", Mm(15), Mm(40), Mm(2), Mm(10), Mm(10), Mm(10)));
    const int a = ID(L"A"), b = ID(L"B"), c = ID(L"C");
    const auto key = [](int x, int y) { return std::vector<int>{std::min(x, y), std::max(x, y)}; };
    Select({c, a, b});
    Hub().SurfaceMeshAnalysis(true, 0.0);
    CObjectAnalysisDataManager& m = Analysis();
    std::vector<std::vector<int>> keys;
    for (const auto& [k, text] : m.m_meshAnalysisTexts)
        keys.push_back(k);
    std::vector<std::vector<int>> expected = {{a}, {b}, {c}, key(a, b), key(b, c)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(m.m_meshAnalysisErrors.size(), expected.size());
    // The near-coincident faces are errors of the pair A, B, not of A
    // alone, and the pair's report names them as contacts.
    const auto errorCount = [&](const std::vector<int>& k) {
        size_t n = 0;
        for (const auto& [kind, texts] : m.m_meshAnalysisErrors.at(k))
            n += texts.size();
        return n;
    };
    EXPECT_EQ(errorCount({a}), 0u);
    EXPECT_GT(errorCount(key(a, b)), 0u);
    EXPECT_NE(m.m_meshAnalysisTexts.at(key(a, b)).ToUtf8().find("BEGIN_ERR"), std::string::npos);
    ASSERT_EQ(m.m_contactGroups.count({m.GetIndexOfObject(a), m.GetIndexOfObject(b)}), 1u);
    EXPECT_EQ(m.m_contactGroups.at({m.GetIndexOfObject(a), m.GetIndexOfObject(b)})->size(), 2u);

    // Deleting B forgets every result it is in.
    Delete(L"B");
    keys.clear();
    for (const auto& [k, text] : m.m_meshAnalysisTexts)
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::vector<int>>{{std::min(a, c)}, {std::max(a, c)}}));
    EXPECT_EQ(m.m_meshAnalysisErrors.size(), 2u);
    EXPECT_FALSE(m.RemoveSurfaceMeshResults(b));
    EXPECT_TRUE(m.RemoveSurfaceMeshResults(a));
}

TEST_F(ObjectAnalysisTest, AnAbortedSurfaceMeshAnalysisStoresNothingMore)
{
    InstallAnalyser();
    CProgressMonitor monitor;
    monitor.RequestAbort();
    Analysis().SurfaceMeshAnalysis({ID(L"P"), ID(L"Q")}, &monitor, 0, nullptr, true, 1.0);
    EXPECT_TRUE(Analysis().m_meshAnalysisTexts.empty());
    // Without the analyser program a run is no finding: nothing is stored.
    std::filesystem::remove(std::filesystem::path(PathOf("install").ToUtf8()) / "Quiravel");
    Analysis().SurfaceMeshAnalysis({ID(L"P")}, nullptr, 0, nullptr, false, 0.0);
    EXPECT_FALSE(Interrogation().GetLastAnalyzerRunStatus().Succeeded());
    EXPECT_TRUE(Analysis().m_meshAnalysisTexts.empty());
}

TEST_F(ObjectAnalysisTest, TheLastMeshAnalysisIsReadFromTheDesignsRecord)
{
    EXPECT_FALSE(Hub().HasLastMeshAnalysis());
    Hub().LoadLastMeshAnalysis();
    EXPECT_EQ(Analysis().m_lastMeshAnalysisValue, 0);
    EXPECT_EQ(Analysis().m_lastMeshAnalysisStatus, 2);

    // An error file the analyser wrote about A and B, kept by the design.
    InstallAnalyser();
    ASSERT_TRUE(MakeBox(m_design, L"A", Mm(0), Mm(40), Mm(0), Mm(10), Mm(10), Mm(10)));
    ASSERT_TRUE(MakeBox(m_design, L"B", Mm(5), Mm(42), Mm(5e-5), Mm(10), Mm(10), Mm(10)));
    const int p = ID(L"A"), q = ID(L"B");
    Analysis().SurfaceMeshAnalysis({p, q}, nullptr, 0, nullptr, true, 0.0);
    const std::vector<int> pair = {std::min(p, q), std::max(p, q)};
    ASSERT_TRUE(Analysis().m_meshAnalysisTexts.count(pair));
    const std::string file = PathOf("last.sdrerr").ToUtf8();
    {
        std::ofstream out(file, std::ios::binary);
        // As the analyser writes it: its lines end in a line feed alone.
        std::string text = Analysis().m_meshAnalysisTexts.at(pair).ToUtf8();
        std::erase(text, '\r');
        out << text;
    }
    Analysis().ClearContacts();
    m_design->SetAnalysisRecord(47001, AString::FromUtf8(file), 3);
    ASSERT_TRUE(Hub().HasLastMeshAnalysis());
    Hub().LoadLastMeshAnalysis();
    CObjectAnalysisDataManager& a = Analysis();
    EXPECT_EQ(a.m_lastMeshAnalysisStatus, 0);
    EXPECT_EQ(a.m_lastMeshAnalysisValue, 3);
    EXPECT_FALSE(a.m_lastMeshAnalysisErrors.empty());
    EXPECT_EQ(a.m_lastMeshAnalysisErrors, a.m_meshAnalysisErrors.at(pair));
    EXPECT_EQ(a.m_lastMeshAnalysisText, a.m_meshAnalysisTexts.at(pair));
    // Its contacts are recorded: the two near-coincident face pairs.
    ASSERT_EQ(a.m_contactGroups.size(), 1u);
    EXPECT_EQ(a.m_contactGroups.begin()->second->size(), 2u);

    // A record whose file is gone: its own status, no texts, no contacts.
    // The host tells the editor that the mesh status changed.
    a.ClearContacts();
    m_design->SetAnalysisRecord(47001, PathOf("gone.sdrerr"), 1);
    auto* receiver = static_cast<IMesh3DStatusReceiver*>(
        EditorOf(m_design).GetInterface(CSolidraEditor::kMeshStatusInterface));
    ASSERT_TRUE(receiver);
    receiver->OnMeshStatus();
    EXPECT_EQ(a.m_lastMeshAnalysisValue, 1);
    EXPECT_EQ(a.m_lastMeshAnalysisStatus, 2);
    EXPECT_TRUE(a.m_lastMeshAnalysisErrors.empty());
    EXPECT_TRUE(a.m_contactGroups.empty());
}

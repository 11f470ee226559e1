// The object-analysis results and contact sets kept per design, and the
// hub's analysis runs, on designs made through the editor on the real
// kernel: overlapping boxes, deletion undone and redone.
#include <filesystem>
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
    // The analyser program in the desktop's installation folder.
    const std::filesystem::path install(PathOf("install").ToUtf8());
    std::filesystem::create_directories(install);
    std::filesystem::create_symlink(QUIRAVEL_PROGRAM, install / "Quiravel");
    const GeometryAnalyzerMaker before = GetGeometryAnalyzerMaker();
    SetGeometryAnalyzerMaker(&MakeSdrGeometryAnalyzer);
    // A and B overlap; their tops and bottoms are 5e-5 mm apart.
    ASSERT_TRUE(MakeBox(m_design, L"A", Mm(0), Mm(40), Mm(0), Mm(10), Mm(10), Mm(10)));
    ASSERT_TRUE(MakeBox(m_design, L"B", Mm(5), Mm(42), Mm(5e-5), Mm(10), Mm(10), Mm(10)));
    Select({ID(L"A")});
    Hub().ContactAnalysis();
    EXPECT_TRUE(Analysis().m_contactTexts.empty()) << "one part: nothing runs";

    Select({ID(L"A"), ID(L"B")});
    Hub().ContactAnalysis();
    SetGeometryAnalyzerMaker(before);
    EXPECT_TRUE(
        Hub().GetGeometryManager()->GetMainInstance()->GetInterrogationManager()->GetLastAnalyzerRunStatus().Succeeded());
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
        EXPECT_EQ(Hub().GetGeometryManager()->GetMainInstance()->GetBodyIDOfFace(record.at(ia)), ID(L"A"));
        EXPECT_EQ(Hub().GetGeometryManager()->GetMainInstance()->GetBodyIDOfFace(record.at(ib)), ID(L"B"));
    }
    EXPECT_EQ(a.m_contactFaces.size(), 4u);
}

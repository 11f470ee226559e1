// Object analysis on the real kernel: a sound sample body reports nothing;
// the same file with one vertex moved off its edges reports that vertex by
// its ID.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GeometryCoreTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/ObjectAnalysisData.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"

namespace {
const char* kWedge = "/usr/share/opencascade/data/occ/wedge_ok.brep";

std::string ReadText(const char* path)
{
    // A file that cannot be opened gives an empty string here, not an error, so the caller checks
    // that the file exists first.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

class ObjectAnalysisTest : public GeometryCoreTest {
protected:
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }
    // Imports the file unchecked: the faulty bodies are what is analysed.
    IPart* Import(const std::string& file)
    {
        std::vector<IPart*> parts;
        Command([&] {
            CNativeBodyParameters p(mgr, AString::FromUtf8(file));
            p.checkModel = false;
            std::vector<int> systems;
            return Ops()->ImportNativeBodies(p, parts, systems, nullptr, false);
        });
        // The command's own result is not looked at: a failed import shows up as a count other
        // than one, and so does a file with several bodies. Both give null.
        return parts.size() == 1 ? parts.front() : nullptr;
    }
};

TEST_F(ObjectAnalysisTest, TheCheckerReportsTheFaultyEntitiesOfABody)
{
    if (!std::filesystem::exists(kWedge))
        GTEST_SKIP() << "no sample " << kWedge;
    const std::string sound = ReadText(kWedge);
    std::string moved = sound;
    // A vertex record in the BREP text: the tolerance 1e-07, then the point (8, 0, 0). Raising z
    // to 0.5 exceeds that tolerance by far, so the edges no longer meet the vertex.
    const std::string vertex = "Ve\n1e-07\n8 0 0\n";
    // Without a match, replace() would get npos as its position and throw.
    ASSERT_NE(moved.find(vertex), std::string::npos);
    moved.replace(moved.find(vertex), vertex.size(), "Ve\n1e-07\n8 0 0.5\n");
    const std::string movedFile = TestFilePath("moved_vertex.brep");
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the import reads it.
    std::ofstream(movedFile) << moved;

    struct Case {
        std::string file;
        bool faulty;
    };
    for (const Case& c : {Case{kWedge, false}, Case{movedFile, true}}) {
        SCOPED_TRACE(c.file);
        IPart* part = Import(c.file);
        ASSERT_NE(part, nullptr);
        ObjectAnalysisParameters parameters(mgr, part->GetID());
        ObjectAnalysisData data;
        // True means that the analysis ran, for the faulty body too; the verdict on the body is in
        // data.
        ASSERT_TRUE(Ops()->AnalyzeObject(data, parameters));
        EXPECT_EQ(data.hasErrors, c.faulty);
        EXPECT_EQ(data.resultCode, c.faulty ? 1 : 0);
        if (!c.faulty) {
            EXPECT_FALSE(data.hasFaceOrEdgeErrors);
            for (int map : {ObjectAnalysisData::kFirstMap, ObjectAnalysisData::kEdgeMap, ObjectAnalysisData::kFaceMap})
                EXPECT_TRUE(data.GetMap(map).empty());
            EXPECT_TRUE(data.generalErrors.empty());
            continue;
        }
        // The moved vertex is reported, by the ID it has in the part's body.
        const std::vector<int> vertices = VertexIDsOf(BodyOf(dynamic_cast<CPart*>(part)));
        // With an empty map the loop below would check nothing and pass.
        ASSERT_FALSE(data.GetMap(ObjectAnalysisData::kFirstMap).empty());
        for (const auto& [id, error] : data.GetMap(ObjectAnalysisData::kFirstMap)) {
            EXPECT_NE(std::find(vertices.begin(), vertices.end(), id), vertices.end()) << id;
            EXPECT_FALSE(error.name.empty());
        }
    }
}

TEST_F(ObjectAnalysisTest, APartWithoutBodyIsNotAnalysed)
{
    ObjectAnalysisParameters parameters(mgr, 4242);
    ObjectAnalysisData data;
    // Declared ahead of the call so that it is alive while AnalyzeObject runs.
    AssertCapture asserts;
    EXPECT_FALSE(Ops()->AnalyzeObject(data, parameters));
    // hasErrors is false here although nothing was analysed, so it counts only after AnalyzeObject
    // has returned true.
    EXPECT_FALSE(data.hasErrors);
}

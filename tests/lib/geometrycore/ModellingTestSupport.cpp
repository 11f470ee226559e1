/*
 * Turns a design into text and back, so that tests can compare whole designs as strings.
 * SaveAndLoad writes the fixture's manager, parses that text into a second manager with its own
 * undo recorder, and expects the same text again. That second manager stays with the fixture until
 * the next load or TearDown.
 */
#include "ModellingTestSupport.h"

#include "geomkernel/RectangleParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"

Value Mm(double mm)
{
    // The number is passed in metres: Mm(4) holds 0.004 with the millimetre as its unit.
    return Value(mm / 1000, Units::kMillimeter);
}

void ModellingOperationTest::TearDown()
{
    loadedUndo.reset();
    if (loaded)
        DestroyGeometryManager(loaded);
    loaded = nullptr;
    GeometryCoreTest::TearDown();
}

std::string ModellingOperationTest::DesignText(CGeometryManager& manager)
{
    io::CBlock design(L"Design");
    if (!manager.Write(design))
        return std::string();
    return io::BlockToText(design);
}

CGeometryManager* ModellingOperationTest::SaveAndLoad()
{
    const std::string text = DesignText(*mgr);
    EXPECT_FALSE(text.empty());
    io::CBlock design;
    AString error;
    EXPECT_TRUE(io::BlockFromText(text, design, error)) << error.ToUtf8();
    // A second load in one test replaces the first.
    if (loaded)
        DestroyGeometryManager(loaded);
    loaded = nullptr;
    loadedUndo = std::make_unique<CUndoStepRecorder>();
    loaded = NewManager(*loadedUndo);
    if (!loaded)
        return nullptr;
    const io::ReadError status = loaded->LoadGeometryCoreDefault(design, VariableValues());
    EXPECT_EQ(status, io::kNoError);
    EXPECT_EQ(DesignText(*loaded), text);
    // After a failed load the caller gets null, but the manager stays in the member for TearDown
    // to destroy; differing text only records a test failure.
    return status == io::kNoError ? loaded : nullptr;
}

IBody* ModellingOperationTest::PartBodyIn(CGeometryManager& manager, int partID)
{
    return manager.GetMainInstance()->GetPartBody(partID);
}

std::string ModellingOperationTest::ModelTextWithoutIDServer(CGeometryManager& manager)
{
    std::string text = DesignText(manager);
    const size_t start = text.find("IDServer {");
    // Without the block, end is npos too and the text stays whole. The cut ends at the first
    // closing brace: "a IDServer { 7 } b" loses 14 characters from position 2.
    const size_t end = start == std::string::npos ? start : text.find('}', start);
    if (end != std::string::npos)
        text.erase(start, end - start + 1);
    return text;
}

std::set<int> IDSet(const std::vector<int>& ids)
{
    // Duplicates collapse, so {3, 3, 5} equals {5, 3}; compare sizes separately where counts
    // matter.
    return std::set<int>(ids.begin(), ids.end());
}

CGeomOperationsManager* LocalEditTest::Ops() const
{
    return mgr->GetGeomOperationsManager();
}

CPart* LocalEditTest::Sheet()
{
    CPart* sheet = nullptr;
    undo->RunCommand(*mgr, [&] {
        CRectangleParameters p(mgr, mm);
        p.SetValues(MM(0), MM(0), MM(0), MM(4), MM(2), 2);
        p.SetIsCovered(true);
        // A null result or a failed cast makes the command answer false, and Sheet then returns
        // null.
        return (sheet = dynamic_cast<CPart*>(Ops()->CreateRectangle(p))) != nullptr;
    });
    return sheet;
}

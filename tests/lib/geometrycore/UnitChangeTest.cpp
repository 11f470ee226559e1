// A design whose part sizes are expressions over plain-number, length and
// angle variables, with units written inside them, through changes of the
// model unit with and without rescaling, undo and redo, and a save and load,
// on the real kernel; and paths of several changes, after which a size
// depends on the rescalings made, not on the path.
#include "GeometryCoreTestSupport.h"

#include <cmath>
#include <numbers>

#include "brixel/IBody.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {

constexpr double kInch = 25.4; // mm

struct SizedBox {
    const wchar_t* x;
    const wchar_t* y;
    const wchar_t* z;
    double volume;         // mm³, before and after a change without rescaling
    double rescaledVolume; // mm³, after mm to inches with rescaling
};

// n = 4, h = 3mm, a = 30deg. With rescaling every length written becomes
// 25.4 times as long ("2mm+3mm" becomes 5in, "1in" 25.4in); h keeps its 3mm.
const double kCos30 = std::cos(std::numbers::pi / 6);
const SizedBox kBoxes[] = {
    {L"n", L"h", L"2*h", 4 * 3 * 6, 4 * kInch * 3 * 6},
    {L"h+1", L"h/1mm", L"2mm+3mm", 4 * 3 * 5, (3 + kInch) * 3 * 5 * kInch},
    {L"n*cos(a)", L"(h+1)mm", L"10", 4 * kCos30 * 4 * 10, 4 * kCos30 * kInch * (3 + kInch) * 10 * kInch},
    {L"1in", L"h+1in", L"2*a/1deg", kInch * (3 + kInch) * 60, kInch * kInch * (3 + kInch * kInch) * 60 * kInch},
};

// The volumes of the parts in mm³, whatever the model's unit.
std::vector<double> Volumes(CGeometryManager& manager, const std::vector<CPart*>& of)
{
    const double unit = Units::ConvertToSI(1.0, manager.GetModelUnits()) * 1000;
    std::vector<double> volumes;
    for (CPart* part : of) {
        IBody* body = manager.GetMainInstance()->GetPartBody(part->GetID());
        volumes.push_back(body ? body->GetVolume() * unit * unit * unit : -1);
    }
    return volumes;
}

// A fixture that saves a design and loads it into a second manager.
class ReloadingTest : public GeometryCoreTest {
protected:
    // Writes `design` as text, loads the text into the fixture's second
    // manager (the one loaded before is destroyed) and maps `parts` onto it.
    CGeometryManager* Reload(CGeometryManager& design, const VariableValues& values, std::vector<CPart*>& parts)
    {
        io::CBlock saved(L"Design");
        EXPECT_TRUE(design.Write(saved));
        io::CBlock reread;
        AString error;
        EXPECT_TRUE(io::BlockFromText(io::BlockToText(saved), reread, error)) << error.ToUtf8();
        if (loaded)
            DestroyGeometryManager(loaded);
        loadedUndo = std::make_unique<CUndoStepRecorder>();
        loaded = NewManager(*loadedUndo);
        EXPECT_EQ(loaded->LoadGeometryCoreDefault(reread, values), io::kNoError);
        for (CPart*& part : parts)
            part = loaded->GetGeomOperationsManager()->FindPart(part->GetID());
        return loaded;
    }
};

class UnitChangeTest : public ReloadingTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        space.AddVariables({&n, &h, &a});
        VariableValues values;
        values.CopyVarValuesFrom({&n, &h, &a});
        mgr->SetMainInstanceVariableValues(values);
        for (const SizedBox& box : kBoxes) {
            CPart* part = nullptr;
            undo->RunCommand(*mgr, [&] {
                const int mm = Units::kMillimeter;
                CBoxParameters p(mgr, mm);
                p.SetValues(Value(0.0, mm), Value(0.0, mm), Value(0.0, mm), Value(box.x, mm), Value(box.y, mm),
                            Value(box.z, mm));
                part = dynamic_cast<CPart*>(mgr->GetGeomOperationsManager()->CreateBox(p));
                return part != nullptr;
            });
            ASSERT_NE(part, nullptr) << AString(box.x).ToUtf8();
            parts.push_back(part);
        }
    }

    void ExpectVolumes(const std::vector<double>& volumes, bool rescaled) const
    {
        ASSERT_EQ(volumes.size(), std::size(kBoxes));
        for (size_t i = 0; i < volumes.size(); ++i) {
            const double expected = rescaled ? kBoxes[i].rescaledVolume : kBoxes[i].volume;
            EXPECT_NEAR(volumes[i], expected, expected * 1e-9) << AString(kBoxes[i].x).ToUtf8();
        }
    }

    Variable n{L"n", Value(L"4", 90)};
    Variable h{L"h", Value(L"3mm", 90)};
    Variable a{L"a", Value(L"30deg", 90)};
    VariableNameSpace space;
    std::vector<CPart*> parts;
};

TEST_F(UnitChangeTest, SizesKeepTheirSizeWithoutRescalingAndScaleWithIt)
{
    ExpectVolumes(Volumes(*mgr, parts), false);
    for (bool rescale : {false, true}) {
        SCOPED_TRACE(rescale ? "rescaled" : "converted");
        ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return mgr->SetModelUnits(Units::kInch, rescale); }));
        EXPECT_EQ(mgr->GetModelUnits(), Units::kInch);
        ExpectVolumes(Volumes(*mgr, parts), rescale);

        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(mgr->GetModelUnits(), Units::kMillimeter);
        ExpectVolumes(Volumes(*mgr, parts), false);
        ASSERT_TRUE(undo->Redo(*mgr));
        ExpectVolumes(Volumes(*mgr, parts), rescale);
        ASSERT_TRUE(undo->Undo(*mgr));
    }
}

// A part kept only as the source of its clone (deleted from the top level)
// is rescaled with the rest: the clone, made from it, gets its new size at
// once, as a reload of the design gives it.
TEST_F(UnitChangeTest, ACloneOfADeletedSourceIsRescaledWithTheModel)
{
    CGeomOperationsManager* ops = mgr->GetGeomOperationsManager();
    IPart* clone = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return (clone = ops->ClonePart(parts[0]->GetID())) != nullptr; }));
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return ops->DeletePart(parts[0]->GetID()); }));
    ASSERT_NE(ops->FindPart(parts[0]->GetID(), true), nullptr) << "the source stays as an operand of the clone";
    std::vector<CPart*> clones{dynamic_cast<CPart*>(clone)};
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return mgr->SetModelUnits(Units::kInch, true); }));
    const std::vector<double> volumes = Volumes(*mgr, clones);
    EXPECT_NEAR(volumes[0], kBoxes[0].rescaledVolume, kBoxes[0].rescaledVolume * 1e-9);
    VariableValues values;
    values.CopyVarValuesFrom({&n, &h, &a});
    CGeometryManager* reloaded = Reload(*mgr, values, clones);
    EXPECT_EQ(Volumes(*reloaded, clones), volumes);
    EXPECT_EQ(StoredModelText(*reloaded), StoredModelText(*mgr));
}

TEST_F(UnitChangeTest, AConvertedDesignSavedAndLoadedKeepsItsSizes)
{
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return mgr->SetModelUnits(Units::kMeter, false); }));
    VariableValues values;
    values.CopyVarValuesFrom({&n, &h, &a});
    std::vector<CPart*> loadedParts = parts;
    CGeometryManager* reloaded = Reload(*mgr, values, loadedParts);
    EXPECT_EQ(reloaded->GetModelUnits(), Units::kMeter);
    ExpectVolumes(Volumes(*reloaded, loadedParts), false);
}

// The size of a box edge after a path of model-unit changes depends only on
// the text typed in the first unit u and on K, the product of the factors of
// the changes made with rescaling: in mm, fixed + inUnit * u + K * (scaled +
// scaledInUnit * u). Variables (h = 3mm, w = 2) keep their sizes; numbers
// typed directly, and a plain-number result read in the value's unit, scale.
struct PathSize {
    const wchar_t* text; // empty: the plain number 3 in u
    double fixed, inUnit, scaled, scaledInUnit;
};
const PathSize kPathSizes[] = {
    {L"", 0, 0, 0, 3},         {L"w", 0, 0, 0, 2},    {L"h", 3, 0, 0, 0},     {L"2*h", 6, 0, 0, 0},
    {L"h+1mm", 3, 0, 1, 0},    {L"h+1", 3, 0, 0, 1},  {L"w*h", 6, 0, 0, 0},   {L"h/1mm", 0, 3, 0, 0},
    {L"(h+1)mm", 3, 0, 1, 0},  {L"h+1cm-0.1", 3, 0, 10, -0.1},
};

struct UnitStep {
    int units;
    bool rescale;
};
struct UnitPath {
    const char* name;
    int start;
    std::vector<UnitStep> steps;
};

class UnitChangePathTest : public ReloadingTest {
protected:
    void SetUp() override
    {
        GeometryCoreTest::SetUp();
        space.AddVariables({&h, &w});
        values.CopyVarValuesFrom({&h, &w});
    }

    // A design started in `units` with one box per size: the size along x,
    // h along y and z.
    std::vector<CPart*> MakeDesign(CGeometryManager& manager, CUndoStepRecorder& recorder, int units)
    {
        manager.SetMainInstanceVariableValues(values);
        EXPECT_TRUE(recorder.RunCommand(manager, [&] { return manager.SetModelUnits(units, false); }));
        std::vector<CPart*> made;
        for (const PathSize& size : kPathSizes) {
            const Value x = *size.text ? Value(size.text, units) : Value(Units::ConvertToSI(3, units), units);
            CPart* part = nullptr;
            recorder.RunCommand(manager, [&] {
                const Value zero(0.0, units);
                CBoxParameters p(&manager, units);
                p.SetValues(zero, zero, zero, x, Value(L"h", units), Value(L"h", units));
                part = dynamic_cast<CPart*>(manager.GetGeomOperationsManager()->CreateBox(p));
                return part != nullptr;
            });
            EXPECT_NE(part, nullptr) << AString(size.text).ToUtf8();
            made.push_back(part);
        }
        return made;
    }

    static void ExpectSizes(const std::vector<double>& volumes, int start, double k)
    {
        const double u = Units::ConvertToSI(1.0, start) * 1000;
        ASSERT_EQ(volumes.size(), std::size(kPathSizes));
        for (size_t i = 0; i < volumes.size(); ++i) {
            const PathSize& s = kPathSizes[i];
            const double expected = (s.fixed + s.inUnit * u + k * (s.scaled + s.scaledInUnit * u)) * 9;
            EXPECT_NEAR(volumes[i], expected, expected * 1e-9) << (*s.text ? AString(s.text).ToUtf8() : "3");
        }
    }

    Variable h{L"h", Value(L"3mm", 90)};
    Variable w{L"w", Value(L"2", 90)};
    VariableNameSpace space;
    VariableValues values;
};

TEST_F(UnitChangePathTest, SizesDependOnTheRescalingsNotOnThePath)
{
    const int mm = Units::kMillimeter, cm = Units::kCentimeter, in = Units::kInch;
    const UnitPath paths[] = {
        {"mm, in, mm rescaled", mm, {{in, false}, {mm, true}}},
        {"mm, in rescaled, mm rescaled", mm, {{in, true}, {mm, true}}},
        {"mm, in rescaled, mm", mm, {{in, true}, {mm, false}}},
        {"mm, in, mm", mm, {{in, false}, {mm, false}}},
        {"in, mm rescaled", in, {{mm, true}}},
        {"in, mm", in, {{mm, false}}},
        {"mm, cm, in", mm, {{cm, false}, {in, false}}},
        {"mm, cm rescaled, in", mm, {{cm, true}, {in, false}}},
        {"mm, cm, in rescaled", mm, {{cm, false}, {in, true}}},
        {"mm, cm rescaled, in rescaled", mm, {{cm, true}, {in, true}}},
        {"mm, in, cm rescaled, mm rescaled, in", mm, {{in, false}, {cm, true}, {mm, true}, {in, false}}},
    };
    for (const UnitPath& path : paths) {
        SCOPED_TRACE(path.name);
        CUndoStepRecorder recorder;
        CGeometryManager* design = NewManager(recorder);
        const std::vector<CPart*> parts = MakeDesign(*design, recorder, path.start);
        ExpectSizes(Volumes(*design, parts), path.start, 1);
        double k = 1;
        int units = path.start;
        for (const UnitStep& step : path.steps) {
            ASSERT_TRUE(recorder.RunCommand(*design, [&] { return design->SetModelUnits(step.units, step.rescale); }));
            if (step.rescale)
                k *= Units::ConvertToSI(1.0, step.units) / Units::ConvertToSI(1.0, units);
            units = step.units;
            ExpectSizes(Volumes(*design, parts), path.start, k);
        }
        const std::string stored = StoredModelText(*design);

        // Saved and loaded: the same sizes and the same stored design.
        std::vector<CPart*> loadedParts = parts;
        CGeometryManager* reloaded = Reload(*design, values, loadedParts);
        ExpectSizes(Volumes(*reloaded, loadedParts), path.start, k);
        EXPECT_EQ(StoredModelText(*reloaded), stored);

        // Every change undone gives the first sizes back, redone the last.
        for (size_t i = 0; i < path.steps.size(); ++i)
            ASSERT_TRUE(recorder.Undo(*design));
        EXPECT_EQ(design->GetModelUnits(), path.start);
        ExpectSizes(Volumes(*design, parts), path.start, 1);
        for (size_t i = 0; i < path.steps.size(); ++i)
            ASSERT_TRUE(recorder.Redo(*design));
        ExpectSizes(Volumes(*design, parts), path.start, k);
        EXPECT_EQ(StoredModelText(*design), stored);
        DestroyGeometryManager(design);
    }
}

} // namespace

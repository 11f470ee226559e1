// A design whose part sizes are expressions over plain-number, length and
// angle variables, with units written inside them, through changes of the
// model unit with and without rescaling, undo and redo, and a save and load,
// on the real kernel.
#include "GeometryCoreTestSupport.h"

#include <cmath>
#include <numbers>

#include "brixel/IBody.h"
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

// n = 4, h = 3mm, a = 30deg. With rescaling a number in the model's unit
// becomes a number of inches ("2mm+3mm" becomes 5in); h keeps its 3mm.
const double kCos30 = std::cos(std::numbers::pi / 6);
const SizedBox kBoxes[] = {
    {L"n", L"h", L"2*h", 4 * 3 * 6, 4 * kInch * 3 * 6},
    {L"h+1", L"h/1mm", L"2mm+3mm", 4 * 3 * 5, (3 + kInch) * 3 * 5 * kInch},
    {L"n*cos(a)", L"(h+1)mm", L"10", 4 * kCos30 * 4 * 10, 4 * kCos30 * kInch * (3 + kInch) * 10 * kInch},
    {L"1in", L"h+1in", L"2*a/1deg", kInch * (3 + kInch) * 60, kInch * kInch * (3 + kInch) * 60 * kInch},
};

class UnitChangeTest : public GeometryCoreTest {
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

    // The volumes of the parts in mm³, whatever the model's unit.
    std::vector<double> Volumes(CGeometryManager& manager, const std::vector<CPart*>& of) const
    {
        const double unit = Units::ConvertToSI(1.0, manager.GetModelUnits()) * 1000;
        std::vector<double> volumes;
        for (CPart* part : of) {
            IBody* body = manager.GetMainInstance()->GetPartBody(part->GetID());
            volumes.push_back(body ? body->GetVolume() * unit * unit * unit : -1);
        }
        return volumes;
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

TEST_F(UnitChangeTest, AConvertedDesignSavedAndLoadedKeepsItsSizes)
{
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return mgr->SetModelUnits(Units::kMeter, false); }));
    io::CBlock design(L"Design");
    ASSERT_TRUE(mgr->Write(design));
    io::CBlock reread;
    AString error;
    ASSERT_TRUE(io::BlockFromText(io::BlockToText(design), reread, error)) << error.ToUtf8();

    CUndoStepRecorder otherUndo;
    CGeometryManager* loaded = NewManager(otherUndo);
    VariableValues values;
    values.CopyVarValuesFrom({&n, &h, &a});
    EXPECT_EQ(loaded->LoadGeometryCoreDefault(reread, values), io::kNoError);
    EXPECT_EQ(loaded->GetModelUnits(), Units::kMeter);
    std::vector<CPart*> loadedParts;
    for (CPart* part : parts)
        loadedParts.push_back(loaded->GetGeomOperationsManager()->FindPart(part->GetID()));
    ExpectVolumes(Volumes(*loaded, loadedParts), false);
    DestroyGeometryManager(loaded);
}

} // namespace

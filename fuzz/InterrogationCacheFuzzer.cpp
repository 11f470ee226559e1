// Reading a stored interrogation cache ("InterrogationCache.tmp" beside a
// design) and the block value encoders: any text is read as a block, taken
// as the cache of a one-box model and as values of every encoded kind; the
// queries then answer and the cache is written again. Nothing crashes,
// hangs or leaks, whatever the block holds.
#include <memory>

#include "FuzzSupport.h"
#include "brixel/KernelQueryRecords.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/GeomCoreReplayUtils.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/TestGeometryUIManager.h"
#include "geometrycore/TestUtilityFunctions.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {

// One box is built once and then asked for its volume, bounding box and body check through an
// interrogation manager made anew for each input. DoDataExchangeCache and the other exchange calls
// go both ways, with false writing into a block and true reading from it. Seeds fills a block by
// writing, and the fuzz entry reads the parsed input in the same order of steps: signature, cache,
// queries, cache written out, then the separate values. The cache must be read before the queries,
// or they would run without the stored entries.
constexpr int kMM = Units::kMillimeter;

// One box in a fresh manager, kept for the whole run (the kernel work is
// what costs); each input reads into a fresh interrogation manager.
class Model {
public:
    Model() : m_previousMessages(SetDesktopMessageManager(&m_messages))
    {
        // The cast gives null both when no manager is made and when it is of another class, so the
        // one check below covers both.
        m_manager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
        fuzz::Require(m_manager != nullptr, "the kernel library loads");
        m_manager->Initialize(&m_undo, kMM, id::invalidID, &m_ui, &m_utilities);
        m_manager->SetInstanceValues(VariableValues());
        // The box is made as a recorded command, and the callback's result tells the recorder
        // whether a part came out of it.
        m_undo.RunCommand(*m_manager, [&] {
            CBoxParameters p(m_manager, kMM);
            p.SetValues(Value(0.0, kMM), Value(0.0, kMM), Value(0.0, kMM), Value(0.01, kMM), Value(0.02, kMM),
                        Value(0.005, kMM));
            IPart* part = m_manager->GetGeomOperationsManager()->CreateBox(p);
            // The ID carries the outcome out of the callback: a null part leaves it invalid, and
            // the check after the command stops the run there.
            m_partID = part ? part->GetID() : id::invalidID;
            return part != nullptr;
        });
        fuzz::Require(m_partID != id::invalidID, "the box is made");
    }
    CGeometryManagerInstance* Instance() const { return m_manager->GetMainInstance(); }
    int PartID() const { return m_partID; }

private:
    CRecordingMessageManager m_messages;
    IMessageManager* m_previousMessages;
    CTestGeometryUIManager m_ui;
    CTestUtilityFunctions m_utilities;
    CUndoStepRecorder m_undo;
    CGeometryManager* m_manager = nullptr;
    int m_partID = id::invalidID;
};

Model& TheModel()
{
    // Built on the first call, from Seeds or from an input, and shared by later calls, so no input
    // may change the part.
    static Model model;
    return model;
}

std::vector<fuzz::Seed> Seeds()
{
    Model& m = TheModel();
    CGeomInterrogationManager gim(m.Instance()->GetNativeKernel(), m.Instance());
    gim.SetModelSignature(L"fuzz");
    double volume = 0, area = 0;
    CPos3D low, high;
    // The queries come before the write so that the manager has results to put in the cache.
    gim.BodyProperties(m.PartID(), volume, area);
    gim.GetBodyBoundingBox(m.PartID(), low, high, true);
    gim.CheckBody(m.PartID(), 30, nullptr);
    io::CBlock cache(L"InterrogationCache");
    gim.DoDataExchangeCache(cache, false);
    using namespace GeomCoreReplayUtils;
    MotionParameters motion;
    LINE line;
    CPlane3D plane;
    CTransf3D transform;
    // These values go into the same block as the cache, under the names the fuzz entry asks for,
    // so one seed reaches both kinds of reader.
    DoDataExchangeMotionParameters(cache, false, L"Motion", motion);
    DoDataExchangeLine(cache, false, L"Line", line);
    DoDataExchangePlane(cache, false, L"Plane", plane);
    DoDataExchangeTransform(cache, false, L"Transform", transform);
    return {{"cache", io::BlockToText(cache)}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    io::CBlock block;
    AString error;
    if (!io::BlockFromText(fuzz::Text(data, size), block, error))
        return 0;
    // Set only after the text has parsed, so the early return above cannot leave asserts switched
    // off.
    IgnoreAllAsserts_G = true;
    Model& m = TheModel();
    CGeomInterrogationManager gim(m.Instance()->GetNativeKernel(), m.Instance());
    gim.SetModelSignature(L"fuzz");
    // The cache reader gets its own copy, which keeps the parsed block unchanged for the value
    // readers further down.
    io::CBlock cache = block;
    gim.DoDataExchangeCache(cache, true);
    double volume = 0, area = 0;
    CPos3D low, high;
    int failed = 0;
    gim.BodyProperties(m.PartID(), volume, area);
    // The flag here and the 40 below differ from the true and 30 used in Seeds, so a seed's cache
    // is also queried with other arguments than it was filled with.
    gim.GetBodyBoundingBox(m.PartID(), low, high, false);
    gim.CheckBody(m.PartID(), 40, &failed);
    io::CBlock again(L"InterrogationCache");
    gim.DoDataExchangeCache(again, false);

    using namespace GeomCoreReplayUtils;
    io::CBlock values = block;
    MotionParameters motion;
    LINE line;
    CPlane3D plane;
    CTransf3D transform;
    std::vector<int> ids;
    std::vector<uint16_t> shorts;
    std::vector<bool> flags;
    int unit = kMM, enumValue = 0;
    DoDataExchangeMotionParameters(values, true, L"Motion", motion);
    DoDataExchangeLine(values, true, L"Line", line);
    DoDataExchangePlane(values, true, L"Plane", plane);
    DoDataExchangeTransform(values, true, L"Transform", transform);
    // Every name is tried with all five readers whatever its value holds, so mismatched kinds are
    // covered too. The loop walks the parsed block while the readers work on the copy, so nothing
    // they do to it can disturb the iteration.
    for (const io::CBlock_item& item : block) {
        DoDataExchangeIDList(values, true, item.Name(), ids);
        DoDataExchangeShortList(values, true, item.Name(), shorts);
        DoDataExchangeBoolList(values, true, item.Name(), flags);
        DoDataExchangeLengthUnit(values, true, item.Name(), unit);
        DoDataExchangeShortEnum(values, true, item.Name(), enumValue);
    }
    IgnoreAllAsserts_G = false;
    return 0;
}

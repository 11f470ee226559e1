// Loading a stored design's "GeometryCore" block on the real kernel: any text
// is read as a block and loaded into a fresh geometry manager, which then
// stores the design again. A block of copied parts ("ToplevelParts" at its
// top) is pasted instead, pasted over the model and both undone. Loading and
// pasting refuse what they cannot use and never crash, hang or leak.
#include <memory>

#include "FuzzSupport.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/ReferencedDatasetMap.h"
#include "geomkernel/SolidraIDMap.h"
#include "brixel/IBody.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/TestGeometryUIManager.h"
#include "geometrycore/TestUtilityFunctions.h"
#include "geometrycore/UndoStepRecorder.h"
#include "halvane/Message.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {

constexpr int kMM = Units::kMillimeter;

// The number goes in as metres while kMM names the unit: MM(10) passes 0.01. Expression texts such
// as "w+5mm" carry their own units and do not go through here.
Value MM(double v)
{
    return Value(v / 1000.0, kMM);
}

// A manager with the editor's stand-ins, its messages kept, the design
// variable w = 10mm in scope; the undo steps go before the manager.
class Session {
public:
    // The recording message manager is installed in the initialiser list, before the geometry
    // manager exists, so messages from its creation are already kept. The one it replaces is
    // remembered for the destructor.
    Session() : m_previousMessages(SetDesktopMessageManager(&m_messages))
    {
        m_scope.AddVariable(&m_w);
        // The variation gives w the same 10 mm as its definition, so "w/2" comes to 5 mm and "2*w"
        // to 20 mm. The manager receives it after Initialize.
        m_variation.SetValue(&m_w, MM(10));
        m_manager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(false, 0));
        fuzz::Require(m_manager != nullptr, "the kernel library loads");
        m_manager->Initialize(m_undo.get(), kMM, id::invalidID, &m_ui, &m_utilities);
        m_manager->SetInstanceValues(m_variation);
    }
    ~Session()
    {
        // The recorder is a member and would otherwise live until after this body, and so outlast
        // the manager whose steps it holds. The previous message manager comes back last, so that
        // messages sent during the teardown still reach m_messages, and no pointer to it stays
        // behind once the session is gone.
        m_undo.reset();
        DestroyGeometryManager(m_manager);
        SetDesktopMessageManager(m_previousMessages);
    }
    CGeometryManager& Manager() { return *m_manager; }
    CUndoStepRecorder& Undo() { return *m_undo; }
    const VariableValues& Variation() const { return m_variation; }

private:
    // Members are destroyed in reverse order, so the scope and the variation, which were given the
    // address of m_w, go before the variable itself.
    CRecordingMessageManager m_messages;
    IMessageManager* m_previousMessages;
    Variable m_w{L"w", MM(10)};
    VariableNameSpace m_scope;
    VariableValues m_variation;
    CTestGeometryUIManager m_ui;
    CTestUtilityFunctions m_utilities;
    std::unique_ptr<CUndoStepRecorder> m_undo = std::make_unique<CUndoStepRecorder>();
    // Owned by the session, but released through DestroyGeometryManager and not by delete.
    CGeometryManager* m_manager = nullptr;
};

// Only the position and size along x vary; y runs from 0 to 20 mm and z from 0 to 5 mm. Creation
// goes through the undo recorder, and the command answers false when no part was made.
void CreateBox(Session& s, const Value& x, const Value& sx)
{
    s.Undo().RunCommand(s.Manager(), [&] {
        CBoxParameters p(&s.Manager(), kMM);
        p.SetValues(x, MM(0), MM(0), sx, MM(20), MM(5));
        return s.Manager().GetGeomOperationsManager()->CreateBox(p) != nullptr;
    });
}

// The text has the form the fuzz target parses with BlockFromText, so a stored design can serve
// directly as an input.
std::string StoredDesign(Session& s)
{
    io::CBlock design(L"Design");
    s.Manager().Write(design);
    return io::BlockToText(design);
}

// A box duplicated along a line as new parts and around an axis into
// itself, mirrored, cloned, and a second box offset.
void AddCloneSeed(std::vector<fuzz::Seed>& seeds)
{
    Session s;
    CreateBox(s, MM(0), MM(10));
    CreateBox(s, MM(50), MM(10));
    CGeomOperationsManager* ops = s.Manager().GetGeomOperationsManager();
    std::vector<IPart*> parts;
    ops->GetParts(parts, false);
    if (parts.size() < 2)
        return;
    // Commands name their part by ID, so the number is taken once and shared by the operations
    // below.
    const int box = parts[0]->GetID();
    const Value count(3.0, Units::kNoUnits);
    s.Undo().RunCommand(s.Manager(), [&] {
        CDuplicateAlongLineParameters p(&s.Manager(), box, kMM);
        // The step of w is 10 mm, exactly the width of the box, so neighbouring copies meet face
        // to face.
        p.SetVector(Value(L"w", kMM), MM(0), MM(0));
        p.SetNumClones(count);
        std::vector<IPart*> made;
        return ops->DuplicateAlongLine(p, made);
    });
    s.Undo().RunCommand(s.Manager(), [&] {
        CDuplicateAroundAxisParameters p(&s.Manager(), box, kMM);
        p.SetAxis(2);
        p.SetAngle(Value(1.5, Units::kRadian));
        p.SetNumClones(count);
        p.SetCreateNewObjects(false);
        std::vector<IPart*> made;
        return ops->DuplicateAroundAxis(p, made);
    });
    s.Undo().RunCommand(s.Manager(), [&] {
        CDuplicateMirrorParameters p(&s.Manager(), box, kMM);
        // The mirror plane lies at x = -5 mm with its normal along x, so the original box from 0
        // to 10 mm is reflected to -20 to -10 mm.
        p.SetMirrorBase(MM(-5), MM(0), MM(0));
        p.SetMirrorNormal(MM(1), MM(0), MM(0));
        return ops->DuplicateMirror(p) != nullptr;
    });
    s.Undo().RunCommand(s.Manager(), [&] { return ops->ClonePart(box) != nullptr; });
    s.Undo().RunCommand(s.Manager(), [&] {
        COffsetParameters p(&s.Manager(), parts[1]->GetID(), kMM);
        p.SetOffsetDistance(MM(1));
        return ops->OffsetFaces(p);
    });
    // The answers of the commands are not looked at: the seed holds the model as it stands after
    // them.
    seeds.push_back({"clones-duplicates-and-offsets", StoredDesign(s)});
}

// A box with a section, a sheet of one face, a wire of one edge and a
// face swept along its normal: parts derived from it.
void AddDerivedPartsSeed(std::vector<fuzz::Seed>& seeds)
{
    Session s;
    // Starting at -5 mm with a size of 10 mm, the box lies on both sides of x = 0, while the
    // planes y = 0 and z = 0 only touch its faces.
    CreateBox(s, MM(-5), MM(10));
    CGeomOperationsManager* ops = s.Manager().GetGeomOperationsManager();
    std::vector<IPart*> parts;
    ops->GetParts(parts, false);
    // No part and a part without a body both end in a null pointer, so one check covers them.
    IBody* body = parts.empty() ? nullptr : s.Manager().GetMainInstance()->GetPartBody(parts[0]->GetID());
    if (!body)
        return;
    const int box = parts[0]->GetID();
    // The face handles live only inside this lambda; just the plain IDs leave it.
    const std::vector<int> faces = [&] {
        std::vector<FaceHandle> handles;
        body->GetFaceHandles(handles);
        std::vector<int> ids;
        for (const FaceHandle& f : handles)
            ids.push_back(f->GetID());
        return ids;
    }();
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    // Face 0 becomes the sheet, face 1 is swept and the first edge becomes the wire, so fewer
    // would leave an index out of range.
    if (faces.size() < 2 || edges.empty())
        return;
    const int edge = edges.front()->GetID();
    // Edge handles are dropped before the command runs; the ID is all it needs.
    edges.clear();
    s.Undo().RunCommand(s.Manager(), [&] {
        CSectionToParameters section(&s.Manager(), box, 1);
        CBodyFromFaceToParameters sheet(&s.Manager(), box);
        sheet.AddFace(faces[0]);
        CBodyFromEdgeToParameters wire(&s.Manager(), box);
        wire.AddEdge(edge);
        CSweepFaceAlongNormalToParameters swept(&s.Manager(), box, kMM);
        swept.AddFace(faces[1]);
        swept.SetLengthOfSweep(Value(L"w/5", kMM));
        std::vector<IPart*> made;
        // The four operations form one command. The first that fails stops the chain and makes the
        // whole command answer false.
        return ops->Section(section) != nullptr && ops->CreateObjectFromFaces(sheet, made) &&
               ops->CreateObjectFromEdges(made, wire) && ops->SweepFaceAlongNormal(swept, made);
    });
    seeds.push_back({"derived-parts", StoredDesign(s)});
}

// Boxes sized by numbers and by the variable, one of them in a relative
// coordinate system.
std::vector<fuzz::Seed> Seeds()
{
    Session s;
    CreateBox(s, MM(0), MM(10));
    // With w = 10 mm this box starts at 15 mm and is 20 mm long, so it reaches 35 mm and stays
    // clear of the first, which ends at 10 mm.
    CreateBox(s, Value(L"w+5mm", kMM), Value(L"2*w", kMM));
    // The seeds taken from this session are snapshots of one growing model: each later one also
    // contains the work before it.
    std::vector<fuzz::Seed> seeds{{"boxes", StoredDesign(s)}};
    CRelativeCSOperation* cs = nullptr;
    s.Undo().RunCommand(s.Manager(), [&] {
        CRelativeCSParameters p(&s.Manager(), kMM);
        // Three groups of three: a point at x = 30 mm, then the directions (0, 1, 0) and (-1, 0,
        // 0), which are perpendicular to each other.
        const Value values[9] = {MM(30), MM(0), MM(0), Value(0.0, 90), Value(1.0, 90), Value(0.0, 90),
                                 Value(-1.0, 90), Value(0.0, 90), Value(0.0, 90)};
        p.SetValues(values);
        cs = dynamic_cast<CRelativeCSOperation*>(s.Manager().GetGeomOperationsManager()->CreateRelativeCS(p));
        return cs != nullptr;
    });
    if (cs) {
        // The box is made while the new system is current. The global one is set back right after,
        // so that the later operations do not run in the relative system.
        s.Manager().SetCurrentCoordSystem(cs->GetID());
        CreateBox(s, MM(0), MM(4));
        s.Manager().SetCurrentCoordSystem(s.Manager().GetGlobalCoordinateSystemID());
    }
    seeds.push_back({"boxes-and-coordinate-system", StoredDesign(s)});

    // The second box subtracted from the first, united with the third, and
    // the result moved and rotated.
    CGeomOperationsManager* ops = s.Manager().GetGeomOperationsManager();
    std::vector<IPart*> parts;
    ops->GetParts(parts, false);
    // The third box exists only if the coordinate system was created, so without it this seed and
    // the copied one are left out.
    if (parts.size() >= 3) {
        // The same ID serves all four operations: each works on what the one before left under it.
        const int blank = parts[0]->GetID();
        s.Undo().RunCommand(s.Manager(), [&] {
            CSubtractParameters p(&s.Manager(), kMM, false, blank);
            p.AddToolPart(parts[1]->GetID());
            return ops->Subtract(p);
        });
        s.Undo().RunCommand(s.Manager(), [&] {
            CUniteParameters p(&s.Manager(), kMM, false, blank);
            p.AddToolPart(parts[2]->GetID());
            return ops->Unite(p);
        });
        s.Undo().RunCommand(s.Manager(), [&] {
            CTranslateParameters p(&s.Manager(), kMM, blank);
            p.SetTranslateVector(MM(1), Value(L"w", kMM), MM(0));
            return ops->Move(p);
        });
        s.Undo().RunCommand(s.Manager(), [&] {
            CRotateParameters p(&s.Manager(), kMM, blank);
            p.SetRotateAxis(2);
            p.SetRotateAngle(Value(0.5, Units::kRadian));
            return ops->Rotate(p);
        });
        seeds.push_back({"booleans-and-transforms", StoredDesign(s)});
        // This block goes down the pasting branch of the target, whereas the stored designs are
        // loaded. A refused copy gives no seed.
        io::CBlock copied(L"Copy");
        CopyPartsReferences record;
        if (ops->CopyParts({blank}, copied, record))
            seeds.push_back({"copied-parts", io::BlockToText(copied)});
    }
    // Both helpers open a session of their own while s is still alive. Each puts back the message
    // manager it found, so sessions must end in the reverse order of their start.
    AddCloneSeed(seeds);
    AddDerivedPartsSeed(seeds);

    // A stamp imprinted on a plate and a rectangle projected onto it.
    Session t;
    CGeomOperationsManager* tops = t.Manager().GetGeomOperationsManager();
    IPart* plate = nullptr;
    IPart* stamp = nullptr;
    IPart* outline = nullptr;
    t.Undo().RunCommand(t.Manager(), [&] {
        CBoxParameters p(&t.Manager(), kMM);
        // The plate is 5 mm thick (w/2) and the stamp starts at that same height, so its bottom
        // rests on the plate's top face.
        p.SetValues(MM(0), MM(0), MM(0), MM(40), MM(40), Value(L"w/2", kMM));
        plate = tops->CreateBox(p);
        p.SetValues(MM(10), MM(10), Value(L"w/2", kMM), MM(8), MM(8), MM(3));
        stamp = tops->CreateBox(p);
        CRectangleParameters r(&t.Manager(), kMM);
        // The rectangle is placed at z = 20 mm, 15 mm above the plate. Uncovered, it is an outline
        // without a face.
        r.SetValues(MM(25), MM(25), MM(20), MM(6), MM(4), 2);
        r.SetIsCovered(false);
        outline = tops->CreateRectangle(r);
        return plate && stamp && outline;
    });
    if (plate && stamp && outline) {
        t.Undo().RunCommand(t.Manager(), [&] {
            CImprintParameters p(&t.Manager(), kMM, false, plate->GetID());
            p.AddToolPart(stamp->GetID());
            return tops->Imprint(p);
        });
        t.Undo().RunCommand(t.Manager(), [&] {
            CProjectParameters p(&t.Manager(), kMM, false, plate->GetID(), false);
            p.AddToolPart(outline->GetID());
            // Going down 30 mm from z = 20 mm reaches z = -10 mm, past the whole plate between 5
            // and 0 mm.
            p.SetDirection(MM(0), MM(0), MM(-1));
            p.SetDistance(MM(30));
            return tops->ImprintProjection(p);
        });
        seeds.push_back({"imprints", StoredDesign(t)});
    }
    return seeds;
}

} // namespace

// Seeds() runs at every start, even when no folder is named, because its result is an argument of
// WriteSeeds. A kernel that does not load therefore stops the process here, before the first
// input.
SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    io::CBlock design;
    AString error;
    // Text that is no block is an ordinary outcome and returns before the cost of a session.
    if (!io::BlockFromText(fuzz::Text(data, size), design, error))
        return 0;
    // Each input gets a new manager, so nothing from one input reaches the next, and its teardown
    // is exercised every time.
    Session s;
    if (design.FindBlock(L"ToplevelParts")) {
        // Gives the paste-over a model to work on even when the plain paste refuses the block.
        CreateBox(s, MM(0), MM(10));
        CGeomOperationsManager* ops = s.Manager().GetGeomOperationsManager();
        CSolidraIDMap map;
        s.Undo().RunCommand(s.Manager(), [&] { return ops->PasteParts(design, map); });
        s.Undo().RunCommand(s.Manager(), [&] { return ops->PasteOverParts(design); });
        // The box was also made through the recorder, so the loop does not stop at the two pastes
        // but runs until no step is left.
        while (s.Undo().CanUndo())
            s.Undo().Undo(s.Manager());
    } else {
        // Whatever the load answers, the manager is left whole: it stores again.
        (void)s.Manager().LoadGeometryCoreDefault(design, s.Variation());
    }
    // Both branches end here. The stored block is not compared with anything; writing it is the
    // test that the manager is still usable after a load, a refusal or the undo steps.
    io::CBlock stored(L"Design");
    s.Manager().Write(stored);
    return 0;
}

// The editing and reference-geometry commands run by name through the
// design's scripting object on the real kernel, on a design whose sizes are
// variables with units (h = 3mm): each method once with realistic
// arguments; undo restores the stored design exactly and redo gives it
// again; the recorded arguments, replayed on a fresh design, give the same
// stored design and the same script lines, byte for byte.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/TokenStream.h"
#include "geomkernel/CustomGeometryOperationParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/HealingParameters.h"
#include "solidra/CoverConnectCommands.h"
#include "solidra/DeleteCommands.h"
#include "solidra/DetachCommands.h"
#include "solidra/FaceEdgeMoveCommands.h"
#include "solidra/HelixCommands.h"
#include "solidra/RepairCommandBuilder.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SelectionCommandBuilder.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/StitchCommand.h"

using namespace scripttest;

namespace {
// Builds the box block with its corner fixed at y = 0 and z = 0, so a box is told apart by its x
// alone. The tests later look up faces and edges by coordinates worked out from these sizes. With
// h = 3mm, Box(L"0mm", L"4*h", L"3*h", L"h") spans 0 to 12, 0 to 9 and 0 to 3 mm, so its top face
// is found at (6, 4.5, 3). Changing a size here or at a caller means reworking those positions.
VARIANT Box(const wchar_t* x, const wchar_t* dx, const wchar_t* dy, const wchar_t* dz)
{
    return Block(L"BoxParameters", {{L"XPosition", S(x)},
                                    {L"YPosition", S(L"0mm")},
                                    {L"ZPosition", S(L"0mm")},
                                    {L"XSize", S(dx)},
                                    {L"YSize", S(dy)},
                                    {L"ZSize", S(dz)}});
}

// Several parts go in one text with commas between the names, as in L"Base,Pin". Some tests build
// the block by hand without NewPartsModelFlag, since Unite, Connect and WrapSheet are called
// without it and Chamfer accepts its absence.
VARIANT Selections(const std::wstring& names)
{
    return Block(L"Selections", {{L"Selections", S(names)}, {L"NewPartsModelFlag", S(L"Model")}});
}

// Wraps entity IDs as an array of integer variants. An empty list is a real argument here: fillets
// and chamfers pass IDs({}) for "Vertices" because the field is given even when only edges are
// blended.
VARIANT IDs(const std::vector<int>& ids)
{
    std::vector<VARIANT> elements;
    for (int id : ids)
        elements.push_back(I(id));
    return A(std::move(elements));
}

// The axes are fixed at X = (1, 0, 0) and Y = (0, 1, 0), so a system made here is parallel to the
// global one and differs by its shift along X alone. L"h" puts the origin at 3 mm and L"2*h" at 6
// mm, which is how the create and the edit step differ.
VARIANT RelativeCS(const wchar_t* originX)
{
    return Block(L"RelativeCSParameters", {{L"OriginX", S(originX)},
                                           {L"OriginY", S(L"0mm")},
                                           {L"OriginZ", S(L"0mm")},
                                           {L"XAxisXvec", S(L"1mm")},
                                           {L"XAxisYvec", S(L"0mm")},
                                           {L"XAxisZvec", S(L"0mm")},
                                           {L"YAxisXvec", S(L"0mm")},
                                           {L"YAxisYvec", S(L"1mm")},
                                           {L"YAxisZvec", S(L"0mm")}});
}

// A position attached to an entity of a body.
VARIANT Position(const std::wstring& name, int entity, const wchar_t* type)
{
    // The position is given through the entity and the kind of point on it, for example FaceCenter
    // of a face; the coordinates and the U and V parameters are zero in each position built here.
    return Block(name, {{L"IsAttachedToEntity", B(true)},
                        {L"EntityID", I(entity)},
                        {L"PositionType", S(type)},
                        {L"UParam", D(0)},
                        {L"VParam", D(0)},
                        {L"XPosition", S(L"0mm")},
                        {L"YPosition", S(L"0mm")},
                        {L"ZPosition", S(L"0mm")}});
}

// A rectangle from (x, y, z) across the plane normal to `axis`, h by h/2;
// a wire when it is not covered.
VARIANT RectangleAt(const wchar_t* x, const wchar_t* y, const wchar_t* z, const wchar_t* axis, bool covered)
{
    // With axis Z the width runs along X and the height along Y. A rectangle from (0, 20, 0)
    // therefore covers x 0 to 3 and y 20 to 21.5, and the middle of its far edge is (3, 20.75, 0),
    // the point the MoveEdges step looks up.
    return Block(L"RectangleParameters", {{L"IsCovered", B(covered)},
                                          {L"XStart", S(x)},
                                          {L"YStart", S(y)},
                                          {L"ZStart", S(z)},
                                          {L"Width", S(L"h")},
                                          {L"Height", S(L"h/2")},
                                          {L"WhichAxis", S(axis)}});
}

// Serves moved faces and moved edges alike: `block` is both the key and the name of the inner
// block, and `list` is the field that holds the IDs. Distance and vector are both written in
// either mode, and alongNormal tells which one counts. The scenario sets the other to 0mm, so a
// command that read the wrong one would leave the volume unchanged and fail its check.
VARIANT MoveEntities(const wchar_t* block, const wchar_t* list, const std::vector<int>& ids, bool alongNormal,
                     const wchar_t* distance, const wchar_t* vectorZ)
{
    return Block(L"Parameters", {{block, Block(block, {{L"MoveAlongNormalFlag", B(alongNormal)},
                                                       {L"OffsetDistance", S(distance)},
                                                       {L"MoveVectorX", S(L"0mm")},
                                                       {L"MoveVectorY", S(L"0mm")},
                                                       {L"MoveVectorZ", S(vectorZ)},
                                                       {list, IDs(ids)}})}});
}

// Holds what a helix and a spiral have in common: an axis through (0, y, 0) along +Z, two turns
// and a right-hand sense. The caller adds the fields of its own kind, RadiusIncrement and Thread
// for a helix, RadiusIncrement alone for a spiral.
VARIANT HelixBlock(const wchar_t* block, const wchar_t* y, std::vector<std::pair<std::wstring, VARIANT>> own)
{
    std::vector<std::pair<std::wstring, VARIANT>> items = {{L"XCenter", S(L"0mm")},   {L"YCenter", S(y)},
                                                           {L"ZCenter", S(L"0mm")},   {L"XStartDir", S(L"0mm")},
                                                           {L"YStartDir", S(L"0mm")}, {L"ZStartDir", S(L"1mm")},
                                                           {L"NumThread", S(L"2")},   {L"RightHand", B(true)}};
    // The caller's fields go behind the shared ones, so the block keeps one fixed field order for
    // each kind.
    items.insert(items.end(), own.begin(), own.end());
    return Block(block, std::move(items));
}

// A rectangle in the XY plane from (x, y, 0), covered (a sheet) or not (a wire).
std::vector<VARIANT> Rectangle(const std::wstring& name, const wchar_t* x, const wchar_t* y, bool covered,
                               const wchar_t* z = L"0mm")
{
    // Returns both arguments of CreateRectangle, the parameters and the attributes, so a step can
    // hand the result straight to the call. RectangleAt returns the parameter block only and has
    // half the unit height. Here the size is h by 2*h: from (50, 0, 0) the sheet covers x 50 to 53
    // and y 0 to 6, with its centre at (51.5, 3, 0).
    return {Block(L"RectangleParameters", {{L"IsCovered", B(covered)},
                                           {L"XStart", S(x)},
                                           {L"YStart", S(y)},
                                           {L"ZStart", S(z)},
                                           {L"Width", S(L"h")},
                                           {L"Height", S(L"2*h")},
                                           {L"WhichAxis", S(L"Z")}}),
            NewPartAttributes(name)};
}

// The "Parameters" argument of a face or edge command: one block per part.
VARIANT PerPartBlock(const std::wstring& block, std::vector<std::pair<std::wstring, VARIANT>> items)
{
    // Puts one inner block under "Parameters", so it fits a selection of one part. A call that
    // needs two records, as for a part named twice, builds the outer block by hand.
    return Block(L"Parameters", {{block, Block(block, std::move(items))}});
}

// Gives each test a fresh design with the length variables set and the scripting object through
// which commands are called. The helpers read the model back by part name and position, because
// entity IDs are known only once the model exists. A helper that finds nothing answers -1, 0 or an
// empty value instead of stopping, so that the comparison in the test reports the failure.
class EditCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the design is made and torn down after the scripting
        // object is released; TearDown mirrors this order.
        ShellTest::SetUp();
        // The assertions inside Open only leave Open, but a fatal failure recorded during SetUp
        // makes googletest skip the test body, so a test does not start with a null design or
        // object.
        Open();
    }
    void TearDown() override
    {
        // The object is null when Open stopped early, and also between the release and the
        // reopening in the replay test, so the check prevents a call through null and a second
        // release.
        if (m_object)
            m_object->Release();
        ShellTest::TearDown();
    }
    // Runs once from SetUp and once more in the replay test, which needs an equal starting point:
    // the same design name and the same variables. It overwrites both pointers, so a caller that
    // opens again must close the design and release the object first, or the old reference leaks.
    void Open()
    {
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
        // A fatal assertion inside SetLengthVariables returns from that function only. This line
        // carries the failure on, so that Open stops before it makes an object for a design
        // without its variables.
        ASSERT_FALSE(HasFatalFailure());
        // The fixture owns this reference and gives it back in TearDown.
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    // The whole design as text. Comparing two of these is how the tests show that undo, redo, a
    // refusal or a replay left the design the same, including state that no single getter is asked
    // for.
    std::string Stored() { return StoredDesign(m_design); }

public:
    // The helpers from here on are public because the steps reach them through a plain
    // EditCommandsTest reference. A test body is a member of a derived class, and C++ does not let
    // it use protected members through a reference to the base.
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    CSolidraManager& Hub() { return HubOf(m_design); }
    // The face (edge) of the part at the position, by the script's own query.
    int EntityAt(const wchar_t* query, const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        // Positions are texts with units and must lie on the wanted entity at the time of the
        // call. After an edit moves a face, the next lookup has to use the new place: the top of
        // Plinth is asked for at z = 3mm before it is moved and at z = 4mm after.
        return EntityAtPosition(m_object, query, part, x, y, z);
    }
    int EdgeAt(const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        return EntityAt(L"GetEdgeIDAtPosition", part, x, y, z);
    }
    int FaceAt(const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        return EntityAt(L"GetFaceIDAtPosition", part, x, y, z);
    }
    double Volume(const wchar_t* part)
    {
        // Asks through the script, so the answer is in the model's unit cubed. After a change to
        // inches a box of 54 cubic millimetres answers about 0.0033, which is why checks after a
        // unit change convert.
        CallResult r = Call(m_object, L"GetObjectVolume", {S(part)});
        EXPECT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        // A missing or wrongly typed answer becomes -1, which no comparison with a real volume
        // accepts as near. The failed call itself is reported by the expectation above.
        return r.value.vt == VT_R8 ? r.value.dblVal : -1;
    }
    // Gives -1 for a name no part has, so two lookups of missing parts would compare equal; tests
    // that depend on the ID first make sure of the part in other ways, such as its creation.
    int PartID(const wchar_t* part)
    {
        IHistoryPart* p = Hub().FindPartByName(part);
        return p ? p->GetID() : -1;
    }
    // Goes from the ID of the working system to its name by searching the list of all systems. The
    // text is empty when no listed system has that ID, so a comparison with an expected name then
    // fails.
    AString WorkingCSName()
    {
        std::vector<ICoordinateSystem*> systems;
        Hub().GetAllCoordinateSystems(systems);
        for (ICoordinateSystem* cs : systems)
            if (cs->GetID() == Hub().GetWorkingCS())
                return cs->GetName();
        return AString();
    }
    // The IDs of the part's faces (edges), in the body's order.
    std::vector<int> FaceIDs(const wchar_t* part)
    {
        // Stays empty when the part or its current body is missing. Tests use the list in two
        // ways: its size shows whether faces were added or removed, and its members tell old faces
        // from new ones.
        std::vector<int> ids;
        IHistoryPart* p = Hub().FindPartByName(part);
        std::vector<FaceHandle> faces;
        if (p && p->GetCurrentBody())
            p->GetCurrentBody()->GetFaceHandles(faces);
        for (const FaceHandle& face : faces)
            ids.push_back(face->GetID());
        return ids;
    }
    // A vertex of the part.
    int VertexOf(const wchar_t* part)
    {
        // Takes the first vertex of the body, whichever it is; the one caller only needs some
        // valid vertex ID. The answer is -1 without a part, a body or a vertex.
        IHistoryPart* p = Hub().FindPartByName(part);
        std::vector<VertexHandle> vertices;
        if (p && p->GetCurrentBody())
            p->GetCurrentBody()->GetVertexHandles(vertices);
        return vertices.empty() ? -1 : int(vertices.front()->GetID());
    }
    // The checks read the kind as 1 for a wire, 2 for a sheet and 3 for a solid; -1 means no part
    // or no body. An open box counts as a sheet, since its faces no longer enclose a volume.
    int BodyKind(const wchar_t* part)
    {
        IHistoryPart* p = Hub().FindPartByName(part);
        return p && p->GetCurrentBody() ? p->GetCurrentBody()->GetKind() : -1;
    }
    // The last recorded script line.
    AString LastLine() { return m_design->GetExecutor().GetScriptLines().back(); }
    // Whether the last command made the part one of the new selection.
    bool IsSelected(const wchar_t* part)
    {
        // Reads the new selection of the last command and not the current selection of the data
        // manager. It must therefore run before another command follows; the step loop calls the
        // checks right after the command for this reason.
        TarvexCommand* last = m_design->GetExecutor().GetLastCommand();
        if (!last)
            return false;
        // The selection may hold entities of other kinds, so each one is cast first and only
        // bodies are compared by ID.
        for (const MUndoableObject* entity : last->GetNewSelection(Hub().GetEditor()))
            if (const auto* body = dynamic_cast<const CBodyEntityID*>(entity); body && body->GetID() == PartID(part))
                return true;
        return false;
    }
    // Counts operations, with 0 for a missing part. A box starts at 1, while a covered rectangle
    // starts at 2 because the cover is an operation of its own; moving an edge of such a sheet
    // gives 3.
    size_t HistoryLength(const wchar_t* part)
    {
        IHistoryPart* p = Hub().FindPartByName(part);
        return p ? p->GetOperationList().size() : 0;
    }

protected:

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};

// One step of the scenario: a method with its arguments (made when the step
// runs, so that entity IDs come from the model), and what to check after it.
struct Step {
    const wchar_t* method;
    // Called with the fixture just before the command, so lookups see the model as the earlier
    // steps left it. For steps that are not undoable it is called a second time on the replayed
    // design.
    std::function<std::vector<VARIANT>(EditCommandsTest&)> arguments;
    // False for SetWCS, which writes a script line but adds no undo step. Such a step skips the
    // undo and redo part, and its arguments are not read back from a command.
    bool undoable;
    // May be null when nothing beyond the general checks is wanted. It runs before the undo, while
    // the step's own command is still the last one.
    std::function<void(EditCommandsTest&)> check;
    // The names the method answers, in order (none: not looked at).
    std::vector<std::wstring> answer = {};
};

// The names a method answered: one text, or an array of them.
std::vector<std::wstring> AnsweredNames(const CallResult& r)
{
    // Commands that make one part answer a single text and others an array; both become a list, so
    // a step states its expected names in one form.
    if (r.value.vt == VT_BSTR)
        return {r.Text()};
    return r.Texts();
}
} // namespace

// The steps form one long story on a single design: later steps use parts, names and sizes that
// earlier ones left behind, so moving or removing a step can break those after it. Each step is
// run, checked, undone and redone, and its arguments are read back from the command. A second
// design then gets those recorded arguments, and its script lines and stored text must match the
// first.
TEST_F(EditCommandsTest, EachMethodUndoesRedoesAndReplaysToTheSameDesign)
{
    // Mirrors the design's variable h = 3mm, so that the expected volumes can be written with the
    // same formulas as the arguments. For Base, 4*h by 3*h by h is 12 * 9 * 3 = 324.
    const double h = 3;
    const std::vector<Step> steps = {
        {L"CreateBox", [](auto&) { return std::vector<VARIANT>{Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}; },
         true, nullptr},
        {L"CreateBox",
         [](auto&) { return std::vector<VARIANT>{Box(L"5*h", L"h", L"h", L"2*h"), NewPartAttributes(L"Post")}; }, true,
         nullptr},
        {L"Fillet",
         [](auto& t) {
             // The middle of the edge where the top (z = 3) meets the front (y = 0) of Base, which
             // spans 12 by 9 by 3 mm.
             const int edge = t.EdgeAt(L"Base", L"6mm", L"0mm", L"3mm");
             return std::vector<VARIANT>{
                 Selections(L"Base"),
                 Block(L"Parameters", {{L"FilletParameters", Block(L"FilletParameters", {{L"Edges", IDs({edge})},
                                                                                         {L"Vertices", IDs({})},
                                                                                         {L"Radius", S(L"h/6")},
                                                                                         {L"Setback", S(L"0mm")}})}})};
         },
         true,
         [h](auto& t) {
             // The box and the fillet make two operations; the volume must fall below 324.
             EXPECT_EQ(t.HistoryLength(L"Base"), 2u);
             EXPECT_LT(t.Volume(L"Base"), 4 * h * 3 * h * h) << "the fillet took material off";
         }},
        {L"Chamfer",
         [](auto& t) {
             // An edge at the bottom of the x = 0 side, away from the filleted one. The two
             // operations do not depend on each other, which lets a later step delete the fillet
             // and keep the chamfer.
             const int edge = t.EdgeAt(L"Base", L"0mm", L"4.5mm", L"0mm");
             return std::vector<VARIANT>{
                 Selections(L"Base"),
                 Block(L"Parameters",
                       {{L"ChamferParameters", Block(L"ChamferParameters", {{L"Edges", IDs({edge})},
                                                                            {L"Vertices", IDs({})},
                                                                            {L"LeftRange", S(L"h/10")}})}})};
         },
         true, [](auto& t) { EXPECT_EQ(t.HistoryLength(L"Base"), 3u); }},
        {L"DeleteOperation",
         [](auto&) {
             // The block nests the part's name under "PartOperations" and lists the indices to
             // remove. Base has the box at 0, the fillet at 1 and the chamfer at 2, so index 1
             // takes out the middle one and two operations remain. Index 0 is the creating
             // operation and is refused in another test.
             io::CBlock block(L"Parameters");
             io::CBlock& base = block.AddBlock(L"PartOperations").AddBlock(L"Base");
             base.AddFunction(L"OperationIndices").AddUnnamed(1);
             return std::vector<VARIANT>{ScriptArgToVariant(ScriptArgInfo(block))};
         },
         true, [](auto& t) { EXPECT_EQ(t.HistoryLength(L"Base"), 2u) << "the fillet went, the chamfer stays"; }},
        {L"RenamePart",
         [](auto&) {
             // From here on the part is called Pin; the later steps that select it or look up its
             // faces depend on this rename.
             return std::vector<VARIANT>{Block(L"Rename Data", {{L"Old Name", S(L"Post")}, {L"New Name", S(L"Pin")}})};
         },
         true, [](auto& t) { EXPECT_TRUE(t.Hub().FindPartByName(L"Pin")); }},
        {L"DeleteLastOperation",
         [](auto&) { return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Base")}})}; }, true,
         [](auto& t) { EXPECT_EQ(t.HistoryLength(L"Base"), 1u); }},
        {L"AssignMaterial",
         [](auto&) {
             // One command sets the material on two parts. The material is a quoted text inside
             // the text, so the quotes are part of the argument, while the getter answers the bare
             // name.
             return std::vector<VARIANT>{
                 Block(L"Selections", {{L"Selections", S(L"Base,Pin")}}),
                 Block(L"Attributes", {{L"MaterialValue", S(L"\"copper\"")}, {L"SolveInside", B(true)}})};
         },
         true,
         [](auto& t) {
             for (const wchar_t* name : {L"Base", L"Pin"}) {
                 IHistoryPart* part = t.Hub().FindPartByName(name);
                 // Inside a check this assertion leaves only the lambda. It guards the pointer
                 // used in the next lines; the step loop goes on.
                 ASSERT_TRUE(part);
                 EXPECT_EQ(part->GetMaterialName(), L"copper");
                 EXPECT_TRUE(part->GetSolveInside());
             }
         }},
        {L"Move",
         [](auto&) {
             // Moves Base down by 3 mm, to z -3 to 0. With the fillet and the chamfer gone its
             // history was the box alone, so the move makes it two operations for PurgeHistory to
             // fold into one.
             return std::vector<VARIANT>{Selections(L"Base"),
                                         Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"0mm")},
                                                                        {L"TranslateVectorY", S(L"0mm")},
                                                                        {L"TranslateVectorZ", S(L"-h")}})};
         },
         true, [](auto& t) { EXPECT_EQ(t.HistoryLength(L"Base"), 2u); }},
        {L"PurgeHistory",
         [](auto&) { return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Base")}})}; }, true,
         [h](auto& t) {
             // Both halves matter: the history must shrink to one operation and the shape must not
             // change. The volume is again the full 324, because fillet and chamfer were deleted
             // before.
             EXPECT_EQ(t.HistoryLength(L"Base"), 1u) << "one operation holds the body";
             EXPECT_NEAR(t.Volume(L"Base"), 4 * h * 3 * h * h, 1e-6) << "the body stays";
         }},
        {L"CreateRectangle",
         [](auto&) {
             return std::vector<VARIANT>{Block(L"RectangleParameters", {{L"IsCovered", B(true)},
                                                                        {L"XStart", S(L"0mm")},
                                                                        {L"YStart", S(L"4*h")},
                                                                        {L"ZStart", S(L"0mm")},
                                                                        {L"Width", S(L"h")},
                                                                        {L"Height", S(L"2*h")},
                                                                        {L"WhichAxis", S(L"Z")}}),
                                         NewPartAttributes(L"Sheet")};
         },
         true, nullptr},
        {L"GenerateHistory",
         [](auto&) {
             // The sheet made just before is rebuilt by this command. The check looks the part up
             // by name again instead of keeping a pointer, since only the name is expected to
             // last.
             return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Sheet")}, {L"UseCurrentCS", B(true)}})};
         },
         true,
         [](auto& t) {
             IHistoryPart* sheet = t.Hub().FindPartByName(L"Sheet");
             ASSERT_TRUE(sheet) << "the rebuilt part keeps the name";
             EXPECT_TRUE(sheet->GetCurrentBody());
         }},
        {L"CreateCutplane",
         [](auto&) {
             // A plane at half the height, z = 1.5 mm, with its normal along +Z.
             return std::vector<VARIANT>{Block(L"PlaneParameters", {{L"PlaneBaseX", S(L"0mm")},
                                                                    {L"PlaneBaseY", S(L"0mm")},
                                                                    {L"PlaneBaseZ", S(L"h/2")},
                                                                    {L"PlaneNormalX", S(L"0mm")},
                                                                    {L"PlaneNormalY", S(L"0mm")},
                                                                    {L"PlaneNormalZ", S(L"1mm")}}),
                                         Block(L"Attributes", {{L"Name", S(L"Cut")}, {L"Color", S(L"(0 128 255)")}})};
         },
         true, nullptr},
        {L"CreatePoint",
         [](auto&) {
             // The position uses the variable w beside h, so expressions of more than one variable
             // go through recording and replay.
             return std::vector<VARIANT>{
                 Block(L"PointParameters", {{L"PointX", S(L"2*h")}, {L"PointY", S(L"w")}, {L"PointZ", S(L"h")}}),
                 Block(L"Attributes", {{L"Name", S(L"")}, {L"Color", S(L"(255 0 0)")}})};
         },
         true, nullptr},
        {L"CreateRelativeCS",
         [](auto&) { return std::vector<VARIANT>{RelativeCS(L"h"), Block(L"Attributes", {{L"Name", S(L"Feed")}})}; },
         true, [](auto& t) { EXPECT_EQ(t.WorkingCSName(), L"Feed") << "the new system is the working one"; }},
        {L"SetWCS",
         [](auto&) {
             // Puts the global system back as the working one, so that the following edit of Feed
             // has a visible effect: it makes Feed the working system again.
             return std::vector<VARIANT>{
                 Block(L"SetWCS Parameter", {{L"Working Coordinate System", S(L"Global")}})};
         },
         false, [](auto& t) { EXPECT_EQ(t.WorkingCSName(), L"Global"); }},
        {L"EditRelativeCS",
         [](auto&) { return std::vector<VARIANT>{RelativeCS(L"2*h"), Block(L"Attributes", {{L"Name", S(L"Feed")}})}; },
         true, [](auto& t) { EXPECT_EQ(t.WorkingCSName(), L"Feed"); }},
        {L"CreateFaceCS",
         [](auto& t) {
             // Pin is the box that started at x = 5*h, so it spans x 15 to 18, y 0 to 3 and z 0 to
             // 6. The position is the middle of its top face in global coordinates, although Feed
             // is the working system at this point.
             const int face = t.FaceAt(L"Pin", L"16.5mm", L"1.5mm", L"6mm");
             // The top edge at y = 3. With the origin at the face's centre (16.5, 1.5, 6), the
             // axis position lies in the +Y direction from it.
             const int edge = t.EdgeAt(L"Pin", L"16.5mm", L"3mm", L"6mm");
             return std::vector<VARIANT>{
                 Block(L"FaceCSParameters", {{L"FaceID", I(face)},
                                             {L"PartID", I(t.PartID(L"Pin"))},
                                             {L"OriginPosn", Position(L"OriginPosn", face, L"FaceCenter")},
                                             {L"AxisPosn", Position(L"AxisPosn", edge, L"EdgeCenter")},
                                             {L"WhichAxis", S(L"X")}}),
                 Block(L"Attributes", {{L"Name", S(L"")}})};
         },
         true, [](auto& t) { EXPECT_EQ(t.WorkingCSName(), L"FaceCS1"); }},
        {L"SetWCS",
         [](auto&) {
             // Changes the working system away from FaceCS1, so the check after EditFaceCS shows
             // that the edit itself made it the working one again.
             return std::vector<VARIANT>{
                 Block(L"SetWCS Parameter", {{L"Working Coordinate System", S(L"Global")}})};
         },
         false, nullptr},
        {L"EditFaceCS",
         [](auto& t) {
             const int face = t.FaceAt(L"Pin", L"16.5mm", L"1.5mm", L"6mm");
             // This time the top edge at x = 18 is taken and given to the Y axis, so the edit
             // changes both the edge and the axis of the system and the stored design must differ.
             const int edge = t.EdgeAt(L"Pin", L"18mm", L"1.5mm", L"6mm");
             return std::vector<VARIANT>{
                 Block(L"FaceCSParameters", {{L"FaceID", I(face)},
                                             {L"PartID", I(t.PartID(L"Pin"))},
                                             {L"OriginPosn", Position(L"OriginPosn", face, L"FaceCenter")},
                                             {L"AxisPosn", Position(L"AxisPosn", edge, L"EdgeCenter")},
                                             {L"WhichAxis", S(L"Y")}}),
                 Block(L"Attributes", {{L"Name", S(L"FaceCS1")}})};
         },
         true, [](auto& t) { EXPECT_EQ(t.WorkingCSName(), L"FaceCS1") << "the edited system is the working one"; }},
        {L"CreateEntityList",
         [](auto& t) {
             // The list refers to its parts by ID and not by name, so the IDs are asked for when
             // the step runs. It starts with Base alone and is extended by Pin in the next step.
             return std::vector<VARIANT>{
                 Block(L"GeometryEntityListParameters",
                       {{L"EntityType", S(L"Object")}, {L"EntityList", IDs({t.PartID(L"Base")})}}),
                 Block(L"Attributes", {{L"Name", S(L"Boards")}})};
         },
         true, nullptr},
        {L"EditEntityList",
         [](auto& t) {
             return std::vector<VARIANT>{
                 Block(L"Selections", {{L"Selections", S(L"Boards")}}),
                 Block(L"GeometryEntityListParameters",
                       {{L"EntityType", S(L"Object")}, {L"EntityList", IDs({t.PartID(L"Base"), t.PartID(L"Pin")})}})};
         },
         true, nullptr},
        {L"SetModelUnits",
         [](auto&) {
             // The unit changes and the sizes stay: Pin is 3 * 3 * 6 = 54 cubic millimetres, and
             // divided by 25.4 cubed that is about 0.0033 cubic inches. The expected number is
             // this small, hence the tolerance of 1e-9.
             return std::vector<VARIANT>{Block(L"Units Parameter", {{L"Units", S(L"in")}, {L"Rescale", B(false)}})};
         },
         true, [h](auto& t) { EXPECT_NEAR(t.Volume(L"Pin"), h * h * 2 * h / (25.4 * 25.4 * 25.4), 1e-9); }},
        {L"Delete",
         [](auto&) { return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Pin,Cut,Boards")}})}; },
         true,
         [](auto& t) {
             // One Delete takes a part, a plane and an entity list by name; the part and the list
             // are looked up here to show that the command reaches beyond parts.
             EXPECT_FALSE(t.Hub().FindPartByName(L"Pin"));
             EXPECT_FALSE(t.Hub().FindEntityListByName(L"Boards"));
         }},
        {L"SetModelUnits",
         [](auto&) {
             // The way back goes through the other mode, with Rescale set, so the scenario covers
             // both. The following steps give their positions and sizes in millimetres.
             return std::vector<VARIANT>{Block(L"Units Parameter", {{L"Units", S(L"mm")}, {L"Rescale", B(true)}})};
         },
         true, nullptr},
        // A fresh block for the face edits: Base above has been moved, purged and rescaled.
        {L"CreateBox", [](auto&) { return std::vector<VARIANT>{Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Plinth")}; },
         true, nullptr},
        {L"CreateRectangle",
         [](auto&) {
             // An uncovered rectangle is a closed wire over x 20 to 23 and y 0 to 1.5, the input
             // CoverLines needs.
             return std::vector<VARIANT>{RectangleAt(L"20mm", L"0mm", L"0mm", L"Z", false), NewPartAttributes(L"Loop")};
         },
         true, nullptr},
        {L"CoverLines", [](auto&) { return std::vector<VARIANT>{Selections(L"Loop")}; }, true,
         [](auto& t) {
             EXPECT_EQ(t.BodyKind(L"Loop"), 2) << "the wire became a sheet";
             EXPECT_EQ(t.HistoryLength(L"Loop"), 2u);
         }},
        {L"UncoverFaces",
         [](auto& t) {
             // A point inside the covered loop. The position has to be off the edges so that it
             // belongs to the face only.
             const int face = t.FaceAt(L"Loop", L"21mm", L"0.5mm", L"0mm");
             return std::vector<VARIANT>{
                 Selections(L"Loop"),
                 Block(L"Parameters", {{L"UncoverFacesParameters",
                                        Block(L"UncoverFacesParameters", {{L"FacesToUncover", IDs({face})}})}})};
         },
         true, [](auto& t) { EXPECT_EQ(t.BodyKind(L"Loop"), 1) << "its only face went: a wire again"; }},
        {L"UncoverFaces",
         [](auto& t) {
             // Takes the top off the 12 by 9 by 3 block. Losing one of six faces opens the solid,
             // so its kind falls from 3 to 2, and the CoverSurfaces step can close it again.
             const int face = t.FaceAt(L"Plinth", L"6mm", L"4.5mm", L"3mm");
             return std::vector<VARIANT>{
                 Selections(L"Plinth"),
                 Block(L"Parameters", {{L"UncoverFacesParameters",
                                        Block(L"UncoverFacesParameters", {{L"FacesToUncover", IDs({face})}})}})};
         },
         true, [](auto& t) { EXPECT_EQ(t.BodyKind(L"Plinth"), 2) << "an open box"; }},
        {L"CoverSurfaces", [](auto&) { return std::vector<VARIANT>{Selections(L"Plinth")}; }, true,
         [h](auto& t) {
             // The missing top is filled in flat, so the block is a solid again and has exactly
             // its first volume of 324.
             EXPECT_EQ(t.BodyKind(L"Plinth"), 3);
             EXPECT_NEAR(t.Volume(L"Plinth"), 4 * h * 3 * h * h, 1e-6);
         }},
        {L"MoveFaces",
         [](auto& t) {
             // The top goes out along its normal by h/3 = 1 mm. The height grows from 3 to 4 mm
             // and the volume from 324 to 432. The vector is left at zero to show that the flag
             // picks the distance.
             const int top = t.FaceAt(L"Plinth", L"6mm", L"4.5mm", L"3mm");
             return std::vector<VARIANT>{
                 Selections(L"Plinth"), MoveEntities(L"MoveFacesParameters", L"FacesToMove", {top}, true, L"h/3", L"0mm")};
         },
         true, [h](auto& t) { EXPECT_NEAR(t.Volume(L"Plinth"), 4 * h * 3 * h * (h + h / 3), 1e-6); }},
        {L"MoveFaces",
         [](auto& t) {
             // The top now lies at z = 4, so it is looked up there. The second move uses the
             // vector (0, 0, -1) with a zero distance and must give 324 again, the reverse of the
             // step before.
             const int top = t.FaceAt(L"Plinth", L"6mm", L"4.5mm", L"4mm");
             return std::vector<VARIANT>{
                 Selections(L"Plinth"), MoveEntities(L"MoveFacesParameters", L"FacesToMove", {top}, false, L"0mm", L"-h/3")};
         },
         true, [h](auto& t) { EXPECT_NEAR(t.Volume(L"Plinth"), 4 * h * 3 * h * h, 1e-6) << "moved back by the vector"; }},
        {L"CreateRectangle",
         [](auto&) {
             return std::vector<VARIANT>{RectangleAt(L"0mm", L"20mm", L"0mm", L"Z", true), NewPartAttributes(L"Roof")};
         },
         true, nullptr},
        {L"MoveEdges",
         [](auto& t) {
             // The middle of the edge at x = 3 of a sheet covering x 0 to 3 and y 20 to 21.5. An
             // edge of a sheet moves within the sheet's plane, so the distance of 1 mm takes it to
             // x = 4.
             const int edge = t.EdgeAt(L"Roof", L"3mm", L"20.75mm", L"0mm");
             return std::vector<VARIANT>{Selections(L"Roof"),
                                         MoveEntities(L"MoveEdgesParameters", L"EdgesToMove", {edge}, true, L"h/3", L"0mm")};
         },
         true,
         [](auto& t) {
             EXPECT_EQ(t.HistoryLength(L"Roof"), 3u) << "rectangle, cover, move";
             // Looking for an edge at the new place shows the direction as well as the distance;
             // an edge moved inwards would lie at x = 2.
             EXPECT_NE(t.EdgeAt(L"Roof", L"4mm", L"20.75mm", L"0mm"), -1) << "the edge moved out by h/3";
         }},
        {L"OffsetFaces",
         [](auto&) {
             // Each face goes out by 0.3 mm, which makes the block 12.6 by 9.6 by 3.6, about 435
             // against 324. The check asks only for clearly more than before.
             return std::vector<VARIANT>{Selections(L"Plinth"), Block(L"OffsetParameters", {{L"OffsetDistance", S(L"h/10")}})};
         },
         true, [h](auto& t) { EXPECT_GT(t.Volume(L"Plinth"), 4 * h * 3 * h * h + 1) << "every face went out"; }},
        {L"CreateRectangle",
         [](auto&) {
             // Ring1 and Ring2 have the same outline at z = 0 and z = h. Both must be left
             // uncovered, because Connect skins between loops.
             return std::vector<VARIANT>{RectangleAt(L"40mm", L"0mm", L"0mm", L"Z", false), NewPartAttributes(L"Ring1")};
         },
         true, nullptr},
        {L"CreateRectangle",
         [](auto&) {
             return std::vector<VARIANT>{RectangleAt(L"40mm", L"0mm", L"h", L"Z", false), NewPartAttributes(L"Ring2")};
         },
         true, nullptr},
        {L"Connect", [](auto&) { return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Ring1,Ring2")}})}; },
         true,
         [h](auto& t) {
             // Between the two loops lies a prism of 3 by 1.5 by 3 mm, so the volume is 13.5. The
             // result keeps the name of the first part, and the second is used up.
             EXPECT_EQ(t.BodyKind(L"Ring1"), 3) << "the loops were skinned into a solid";
             EXPECT_NEAR(t.Volume(L"Ring1"), h * h / 2 * h, 1e-6);
             EXPECT_FALSE(t.Hub().FindPartByName(L"Ring2")) << "an operand now";
         }},
        {L"CreateRectangle",
         [](auto&) {
             return std::vector<VARIANT>{RectangleAt(L"60mm", L"0mm", L"0mm", L"Z", true), NewPartAttributes(L"PatchA")};
         },
         true, nullptr},
        {L"CreateRectangle",
         [](auto&) {
             // PatchB starts at x = 63, where PatchA ends, so the two sheets share an edge along
             // which they can be joined.
             return std::vector<VARIANT>{RectangleAt(L"60mm+h", L"0mm", L"0mm", L"Z", true), NewPartAttributes(L"PatchB")};
         },
         true, nullptr},
        {L"Stitch",
         [](auto&) {
             return std::vector<VARIANT>{Selections(L"PatchA,PatchB"), Block(L"StitchParameters", {{L"MaxTol", D(-1)}})};
         },
         true,
         [](auto& t) {
             // The stitched sheet takes the first name. Its history drops to one operation,
             // although each patch came in with a rectangle and a cover.
             EXPECT_EQ(t.BodyKind(L"PatchA"), 2);
             EXPECT_FALSE(t.Hub().FindPartByName(L"PatchB"));
             EXPECT_EQ(t.HistoryLength(L"PatchA"), 1u) << "the stitched part's history is purged";
         }},
        {L"CreateRectangle",
         [](auto&) {
             // The rectangle lies in the plane y = -30, which contains the axis that the next step
             // places at y = -30 along Z. It starts 10 mm from that axis, so the sweep stays clear
             // of it.
             return std::vector<VARIANT>{RectangleAt(L"10mm", L"-30mm", L"0mm", L"Y", true), NewPartAttributes(L"Thread")};
         },
         true, nullptr},
        {L"CreateHelix",
         [](auto&) {
             // The pitch of 2*h = 6 mm is larger than either side of the 3 by 1.5 mm profile, so
             // neighbouring turns do not run into each other.
             return std::vector<VARIANT>{
                 Selections(L"Thread"),
                 HelixBlock(L"HelixParameters", L"-30mm", {{L"RadiusIncrement", S(L"0mm")}, {L"Thread", S(L"2*h")}})};
         },
         true,
         [h](auto& t) {
             EXPECT_EQ(t.BodyKind(L"Thread"), 3);
             // The profile's area is 4.5, and one circle of radius 10 is about 62.8 long, so the
             // bound is about 283. Two turns at radius 10 or more sweep well over that.
             EXPECT_GT(t.Volume(L"Thread"), h * h / 2 * 2 * 3.14 * 10) << "two turns of the profile";
         }},
        {L"CreateRectangle",
         [](auto&) {
             return std::vector<VARIANT>{RectangleAt(L"10mm", L"-60mm", L"0mm", L"Y", true), NewPartAttributes(L"Coil")};
         },
         true, nullptr},
        {L"CreateSpiral",
         [](auto&) {
             // The radius grows by 4*h = 12 mm, far more than the profile's longest side of 3 mm,
             // so the turns stay apart. A spiral has no pitch field.
             return std::vector<VARIANT>{Selections(L"Coil"),
                                         HelixBlock(L"SpiralParameters", L"-60mm", {{L"RadiusIncrement", S(L"4*h")}})};
         },
         true,
         [](auto& t) {
             EXPECT_EQ(t.BodyKind(L"Coil"), 3);
             // Helix and spiral share one record type in this program, so the undo text is checked
             // to show that the command kept the name of the spiral.
             EXPECT_EQ(t.Executor().GetLastCommand()->GetUndoString(), L"CreateSpiral");
         }},
        // Parts out of faces, edges and pieces of parts, and parts reworked in place.
        {L"CreateBox", [](auto&) { return std::vector<VARIANT>{Box(L"30mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Slab")}; },
         true, nullptr},
        {L"CreateRectangle", [](auto&) { return Rectangle(L"Frame", L"30mm", L"20mm", false); }, true, nullptr},
        {L"CreateRectangle", [](auto&) { return Rectangle(L"Plate", L"50mm", L"0mm", true); }, true, nullptr},
        {L"CreateObjectFromFaces",
         [](auto& t) {
             // Slab spans x 30 to 42, y 0 to 9 and z 0 to 3; the position is the middle of its
             // top. The face is copied into a new part, and Slab keeps all six faces, unlike in
             // the DetachFace step further down.
             return std::vector<VARIANT>{
                 Selections(L"Slab"),
                 PerPartBlock(L"BodyFromFaceToParameters", {{L"FacesToDetach", IDs({t.FaceAt(L"Slab", L"36mm", L"4.5mm", L"3mm")})}})};
         },
         true,
         [](auto& t) {
             EXPECT_EQ(t.BodyKind(L"Slab_ObjectFromFace1"), 2);
             EXPECT_EQ(t.FaceIDs(L"Slab").size(), 6u) << "the part keeps its faces";
             EXPECT_TRUE(t.IsSelected(L"Slab_ObjectFromFace1"));
         },
         {L"Slab_ObjectFromFace1"}},
        {L"CreateObjectFromEdge",
         [](auto& t) {
             // The middle of the bottom front edge. The third argument names the new part, which
             // is the form for a single entity; the answer is therefore Rib and not a name derived
             // from Slab.
             return std::vector<VARIANT>{
                 Selections(L"Slab"),
                 PerPartBlock(L"BodyFromEdgeToParameters", {{L"Edges", IDs({t.EdgeAt(L"Slab", L"36mm", L"0mm", L"0mm")})}}),
                 NewPartAttributes(L"Rib")};
         },
         true,
         [](auto& t) {
             EXPECT_EQ(t.BodyKind(L"Rib"), 1);
             // The script line must call CreateObjectFromEdge and carry the attributes block, or a
             // script recorded from it would lose the chosen name.
             EXPECT_EQ(t.LastLine().find(L"oEditor.CreateObjectFromEdge(["), 0u) << "the single form, with its method";
             EXPECT_NE(t.LastLine().find(L"[\"NAME:Attributes\""), AString::npos);
         },
         {L"Rib"}},
        {L"DetachFace",
         [](auto& t) {
             // The same face as before, but now taken out of the part. Lid becomes a sheet of its
             // own and Slab is left open at the top, so both are of kind 2 afterwards.
             return std::vector<VARIANT>{
                 Selections(L"Slab"),
                 PerPartBlock(L"DetachFacesToParameters", {{L"FacesToDetach", IDs({t.FaceAt(L"Slab", L"36mm", L"4.5mm", L"3mm")})}}),
                 NewPartAttributes(L"Lid")};
         },
         true,
         [](auto& t) {
             EXPECT_EQ(t.BodyKind(L"Lid"), 2);
             EXPECT_EQ(t.BodyKind(L"Slab"), 2) << "an open box is a sheet";
             EXPECT_EQ(t.LastLine().find(L"oEditor.DetachFace(["), 0u);
         },
         {L"Lid"}},
        {L"DetachEdges",
         [](auto& t) {
             // Frame is a wire over x 30 to 33 and y 20 to 26; the positions are the middles of
             // its bottom and left edges. Each chosen edge becomes a part of its own, hence two
             // names in the answer.
             return std::vector<VARIANT>{
                 Selections(L"Frame"),
                 PerPartBlock(L"DetachEdgesToParameters",
                              {{L"EdgesToDetach", IDs({t.EdgeAt(L"Frame", L"31.5mm", L"20mm", L"0mm"),
                                                       t.EdgeAt(L"Frame", L"30mm", L"23mm", L"0mm")})}})};
         },
         true, [](auto& t) { EXPECT_EQ(t.BodyKind(L"Frame_Detach1"), 1); }, {L"Frame_Detach1", L"Frame_Detach2"}},
        {L"SweepFacesAlongNormal",
         [](auto& t) {
             // The middle of Plate, 3 by 6 mm. The sweep works on a copy of the face, so Plate
             // must stay a sheet; the ThickenSheet step right after depends on that.
             return std::vector<VARIANT>{
                 Selections(L"Plate"),
                 PerPartBlock(L"SweepFaceAlongNormalToParameters",
                              {{L"FacesToDetach", IDs({t.FaceAt(L"Plate", L"51.5mm", L"3mm", L"0mm")})},
                               {L"LengthOfSweep", S(L"h/3")}})};
         },
         true,
         [](auto& t) {
             EXPECT_EQ(t.BodyKind(L"Plate_SweepFaceAlongNormal1"), 3);
             EXPECT_FALSE(t.IsSelected(L"Plate_SweepFaceAlongNormal1")) << "a swept face is not selected";
             EXPECT_EQ(t.BodyKind(L"Plate"), 2);
         },
         {L"Plate_SweepFaceAlongNormal1"}},
        {L"ThickenSheet",
         [](auto&) {
             // Thickened to one side by h/3 = 1 mm, the 3 by 6 mm sheet becomes a solid of 18
             // cubic millimetres. Both sides would give another volume.
             return std::vector<VARIANT>{
                 Selections(L"Plate"), Block(L"SheetThickenParameters", {{L"Thickness", S(L"h/3")}, {L"BothSides", B(false)}})};
         },
         true,
         [](auto& t) {
             EXPECT_EQ(t.BodyKind(L"Plate"), 3);
             EXPECT_NEAR(t.Volume(L"Plate"), 3 * 6 * 1, 1e-6);
         }},
        {L"CreateBox", [](auto&) { return std::vector<VARIANT>{Box(L"70mm", L"h", L"h", L"h"), NewPartAttributes(L"Twin")}; },
         true, nullptr},
        {L"CreateBox", [](auto&) { return std::vector<VARIANT>{Box(L"80mm", L"h", L"h", L"h"), NewPartAttributes(L"Other")}; },
         true, nullptr},
        {L"Unite",
         [](auto&) {
             // Twin and Other stand 7 mm apart, so uniting them gives one part made of two
             // separate lumps. That is what SeparateBody needs; touching boxes would merge into
             // one lump.
             return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Twin,Other")}}),
                                         Block(L"UniteParameters", {{L"KeepOriginals", B(false)}})};
         },
         true, nullptr},
        {L"SeparateBody", [](auto&) { return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Twin")}})}; },
         true,
         [](auto& t) {
             // Each lump is a cube of 3 mm, so both parts must have 27. The first lump keeps the
             // name Twin and the other gets the derived one.
             EXPECT_NEAR(t.Volume(L"Twin"), 27, 1e-6);
             EXPECT_NEAR(t.Volume(L"Twin_Separate1"), 27, 1e-6);
         },
         {L"Twin_Separate1"}},
        {L"CreateBox", [](auto&) { return std::vector<VARIANT>{Box(L"90mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Bevel")}; },
         true, nullptr},
        {L"Chamfer",
         [](auto& t) {
             // The top front edge of a box spanning x 90 to 102. A chamfer of h/10 = 0.3 mm gives
             // the part the small extra face that the next step removes.
             return std::vector<VARIANT>{
                 Selections(L"Bevel"),
                 PerPartBlock(L"ChamferParameters", {{L"Edges", IDs({t.EdgeAt(L"Bevel", L"96mm", L"0mm", L"3mm")})},
                                                     {L"Vertices", IDs({})},
                                                     {L"LeftRange", S(L"h/10")}})};
         },
         true, nullptr},
        {L"RemoveBadFaces",
         [](auto& t) {
             io::CBlock list(L"Entity List");
             // The chamfer cuts from (y 0, z 2.7) to (y 0.3, z 3), so its middle is at y 0.15 and
             // z 2.85. Only this point finds the slanted face and not one of its neighbours.
             list.AddFunction(L"Faces").AddUnnamed(t.FaceAt(L"Bevel", L"96mm", L"0.15mm", L"2.85mm"));
             return std::vector<VARIANT>{ScriptArgToVariant(ScriptArgInfo(list))};
         },
         true,
         [](auto& t) {
             // Seven faces with the chamfer, six once it is gone. The volume of 324 shows that the
             // neighbours were extended to the sharp edge and the gap was not just closed.
             EXPECT_EQ(t.FaceIDs(L"Bevel").size(), 6u) << "the chamfer went";
             EXPECT_NEAR(t.Volume(L"Bevel"), 12 * 9 * 3, 1e-6);
         }},
        {L"CreateBox",
         [](auto&) { return std::vector<VARIANT>{Box(L"110mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Rounded")}; }, true,
         nullptr},
        {L"Fillet",
         [](auto& t) {
             return std::vector<VARIANT>{
                 Selections(L"Rounded"),
                 PerPartBlock(L"FilletParameters", {{L"Edges", IDs({t.EdgeAt(L"Rounded", L"116mm", L"0mm", L"3mm")})},
                                                    {L"Vertices", IDs({})},
                                                    {L"Radius", S(L"h/6")},
                                                    {L"Setback", S(L"0mm")}})};
         },
         true, nullptr},
        {L"Defeature",
         [](auto& t) {
             DefeatureParameters record(t.Hub().GetGeometryManager(), id::invalidID);
             // The third removal option alone is on, and the third tolerance alone is positive.
             // With these the blend of radius h/6 = 0.5 mm goes and the block is back at 324.
             record.SetFeatureRemovalOptions(FeatureRemovalOptions(false, false, true));
             record.SetFeatureTolerances(FeatureTolerances(-1, -1, 1));
             // FromObject turns the parameter record into a script argument, so the command gets
             // the block a script would send, without the test spelling out its fields.
             return std::vector<VARIANT>{Selections(L"Rounded"), ScriptArgToVariant(ScriptArgInfo::FromObject(record))};
         },
         true, [](auto& t) { EXPECT_NEAR(t.Volume(L"Rounded"), 12 * 9 * 3, 1e-6) << "the blend went"; }},
        {L"HealObject",
         [](auto& t) {
             // Twin went through a unite and a separation before. Healing must keep its shape, 27,
             // and replace that history by one operation.
             MendParameters record(t.Hub().GetGeometryManager(), id::invalidID);
             MendOptions options;
             options.healingOptions.autoHeal = true;
             record.SetMendOptions(options);
             return std::vector<VARIANT>{Selections(L"Twin"), ScriptArgToVariant(ScriptArgInfo::FromObject(record))};
         },
         true,
         [](auto& t) {
             EXPECT_NEAR(t.Volume(L"Twin"), 27, 1e-6);
             EXPECT_EQ(t.HistoryLength(L"Twin"), 1u) << "the healed body stands for the history";
         }},
        {L"CreateBox",
         [](auto&) { return std::vector<VARIANT>{Box(L"150mm", L"4*h", L"4*h", L"4*h"), NewPartAttributes(L"Drum")}; }, true,
         nullptr},
        {L"CreateRectangle", [](auto&) { return Rectangle(L"Label", L"152mm", L"2mm", true, L"14mm"); }, true, nullptr},
        {L"WrapSheet",
         [](auto&) {
             // Drum is a cube of 12 mm and Label floats 2 mm above its top, at z = 14. Without an
             // imprint Drum stays as it is and the wrapped sheet is the result, which is why Label
             // is the part selected afterwards.
             return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Drum,Label")}}),
                                         Block(L"WrapSheetParameters", {{L"Imprinted", B(false)}})};
         },
         true,
         [](auto& t) {
             EXPECT_NEAR(t.Volume(L"Drum"), 12 * 12 * 12, 1e-6) << "the target stays";
             EXPECT_EQ(t.BodyKind(L"Label"), 2);
             EXPECT_TRUE(t.IsSelected(L"Label"));
         }},
        {L"CustomGeometryOperation",
         [](auto& t) {
             // The operation is named and its sizes go in maps, so the kernel makes a block of 2 *
             // 3 * 4 = 24 without a command written for it.
             CCustomGeometryOperationParameters record(t.Hub().GetGeometryManager());
             record.SetOperationName(L"Box");
             record.SetParameterMap({{L"Length", 2}, {L"Width", 3}, {L"Height", 4}});
             record.SetPositionMap({{L"box position", CPos3D(0, 40, 0)}});
             return std::vector<VARIANT>{Selections(L""), ScriptArgToVariant(ScriptArgInfo::FromObject(record))};
         },
         true,
         [](auto& t) {
             // The name of the new part is not known here, so it is recognised by its volume. The
             // other solids checked in the scenario have volumes such as 13.5, 18, 27 or 324, so
             // 24 singles the block out. A new step that leaves another part of volume 24 would
             // break this count.
             int blocks = 0;
             for (int i = 0; i < t.Hub().GetPartCount(); ++i)
                 if (AString name; t.Hub().GetPartNameByIndex(i, name) && std::abs(t.Volume(name.c_str()) - 24) < 1e-6)
                     ++blocks;
             EXPECT_EQ(blocks, 1) << "the operation made its block without any part selected";
         }},
    };
    // These three lists run in parallel: index i means the same step in each of them. Each step
    // that gets through the loop adds one entry to all three, or the replay would pair a method
    // with another step's arguments.
    std::vector<std::wstring> methods;
    std::vector<std::vector<ScriptArgInfo>> recorded;
    // Points into `steps`, which is const and lives to the end of the test, so the addresses stay
    // valid.
    std::vector<const Step*> replayedSteps;
    for (const Step& step : steps) {
        SCOPED_TRACE(AString(step.method).ToUtf8());
        // Taken before the arguments are made. The lookups inside `arguments` run after this
        // snapshot and the two counts below, so they too must add no undo step and no script line.
        const std::string before = Stored();
        const size_t undoSteps = Executor().GetUndoCount();
        const size_t lineCount = Executor().GetScriptLines().size();
        CallResult r = Call(m_object, step.method, step.arguments(*this));
        // Fatal, because the later steps work on what this one makes; going on after a failed
        // command would only bury the first cause.
        ASSERT_EQ(r.hr, S_OK) << r.code << " " << AString(r.description).ToUtf8();
        ASSERT_EQ(Executor().GetScriptLines().size(), lineCount + 1) << "one script line";
        // SetWCS must add no undo step. If it did, the Undo further down would still work for its
        // own step, but the number of steps would no longer match.
        ASSERT_EQ(Executor().GetUndoCount(), undoSteps + (step.undoable ? 1 : 0)) << "one undo step, or none";
        if (!step.answer.empty()) {
            EXPECT_EQ(AnsweredNames(r), step.answer);
        }
        if (step.check)
            step.check(*this);
        if (!step.undoable) {
            // Not kept by the design: its arguments are made again on replay.
            methods.push_back(step.method);
            // An empty entry keeps the lists in step; the replay makes the arguments anew for
            // these.
            recorded.emplace_back();
            replayedSteps.push_back(&step);
            continue;
        }
        const std::string after = Stored();
        // A command that changed nothing would pass the undo and redo comparisons without showing
        // anything.
        EXPECT_NE(after, before);
        ASSERT_TRUE(Executor().Undo());
        const std::string undone = Stored();
        // Compared as a bool and not with EXPECT_EQ, so that a mismatch does not print two whole
        // designs into the log.
        EXPECT_TRUE(undone == before) << "undo restores the stored design";
        // For finding a mismatch, the variable EDIT_COMMANDS_DUMP gives a path prefix; both texts
        // are written beside each other with endings such as .before and .undone. A later mismatch
        // overwrites the files of an earlier one.
        if (undone != before && std::getenv("EDIT_COMMANDS_DUMP")) {
            std::ofstream(std::getenv("EDIT_COMMANDS_DUMP") + std::string(".before")) << before;
            std::ofstream(std::getenv("EDIT_COMMANDS_DUMP") + std::string(".undone")) << undone;
        }
        // The redo also puts the design back into the state the next step builds on, so a failure
        // here stops the test.
        ASSERT_TRUE(Executor().Redo());
        const std::string redone = Stored();
        EXPECT_TRUE(redone == after) << "redo gives it again";
        // Writes only while no .after file exists, so the first redo mismatch is kept, and files
        // left by an earlier run have to be removed before new ones appear.
        if (redone != after && std::getenv("EDIT_COMMANDS_DUMP") && !std::ifstream(std::getenv("EDIT_COMMANDS_DUMP") + std::string(".after"))) {
            std::ofstream(std::getenv("EDIT_COMMANDS_DUMP") + std::string(".after")) << after;
            std::ofstream(std::getenv("EDIT_COMMANDS_DUMP") + std::string(".redone")) << redone;
        }
        std::vector<ScriptArgInfo> args;
        // Read from the command after its redo, so the arguments are those of the command as it
        // stands in the undo list and not the ones the test passed in.
        Executor().GetLastCommand()->GetScriptArguments(args);
        recorded.push_back(args);
        methods.push_back(step.method);
        replayedSteps.push_back(&step);
    }
    // Copied before the design is closed, since the executor belongs to the design and goes with
    // it. The same holds for the stored text below.
    const std::vector<AString> lines = Executor().GetScriptLines();
    const std::string stored = Stored();

    ASSERT_TRUE(Project().CloseDesign(m_design));
    m_object->Release();
    // Cleared at once, so that TearDown does not release the object a second time if opening the
    // new design fails.
    m_object = nullptr;
    Open();
    for (size_t i = 0; i < recorded.size(); ++i) {
        SCOPED_TRACE(AString(methods[i]).ToUtf8());
        std::vector<VARIANT> arguments;
        // The recorded arguments hold face, edge and part IDs of the first design. The replay
        // works only if the new design gives out the same IDs in the same order, so a command that
        // numbers its entities differently after an undo and redo shows up here.
        for (const ScriptArgInfo& a : recorded[i])
            arguments.push_back(ScriptArgToVariant(a));
        // The step's function is called on the new design, so any ID it looks up belongs to that
        // one.
        if (!replayedSteps[i]->undoable)
            arguments = replayedSteps[i]->arguments(*this);
        CallResult r = Call(m_object, methods[i], std::move(arguments));
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        if (!replayedSteps[i]->undoable)
            continue;
        // The first run undid and redid each of these steps, so the replay does the same. Both
        // designs then go through the same sequence before they are compared, including whatever
        // an undo and a redo leave behind.
        ASSERT_TRUE(Executor().Undo());
        ASSERT_TRUE(Executor().Redo());
    }
    // One line per step is expected in both runs; undo and redo add none.
    EXPECT_EQ(Executor().GetScriptLines(), lines) << "the same script lines";
    const std::string replayed = Stored();
    EXPECT_TRUE(replayed == stored) << "the same stored design";
    if (replayed != stored && std::getenv("EDIT_COMMANDS_DUMP")) {
        std::ofstream(std::getenv("EDIT_COMMANDS_DUMP") + std::string(".a")) << stored;
        std::ofstream(std::getenv("EDIT_COMMANDS_DUMP") + std::string(".b")) << replayed;
    }
}

namespace {
// With `rescale` false the sizes are converted, and with true the typed numbers are kept in the
// new unit: a size of 2mm stays 2 mm in the first case and becomes 2 inches in the second.
VARIANT UnitsBlock(const wchar_t* unit, bool rescale)
{
    return Block(L"Units Parameter", {{L"Units", S(unit)}, {L"Rescale", B(rescale)}});
}
} // namespace

// A change of the model's unit from a script keeps every size given by a
// length variable (h = 3mm stays 3mm); a size typed as a number keeps its
// size when converted and its number when rescaled.
TEST_F(EditCommandsTest, AUnitChangeKeepsTheSizesOfLengthVariables)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"ByVariable")}).hr, S_OK);
    // This box has plain numbers where the other has expressions of h, so the two react
    // differently to a rescale.
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"20mm", L"2mm", L"2mm", L"2mm"), NewPartAttributes(L"ByNumber")}).hr, S_OK);
    const double inch = 25.4;
    // Volume answers in the model's unit, so the result is brought to cubic millimetres before the
    // comparison. For inches `unit` is 0.0254 * 1000 = 25.4 and the answer is multiplied by 25.4
    // cubed; for millimetres the factor is 1.
    const auto volumeMm3 = [&](const wchar_t* part) {
        const double unit = Units::ConvertToSI(1.0, Hub().GetModelLengthUnits()) * 1000;
        return Volume(part) * unit * unit * unit;
    };
    for (bool rescale : {false, true}) {
        SCOPED_TRACE(rescale ? "rescaled" : "converted");
        const std::string before = Stored();
        CallResult r = Call(m_object, L"SetModelUnits", {UnitsBlock(L"in", rescale)});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        EXPECT_EQ(Hub().GetModelLengthUnits(), Units::kInch);
        // The same in both modes, 12 * 9 * 3 = 324, because h carries its own unit.
        EXPECT_NEAR(volumeMm3(L"ByVariable"), 12 * 9 * 3, 1e-6);
        // Rescaled, the 2 mm box becomes a 2 inch box of 8 * 25.4^3, about 131097 cubic
        // millimetres; converted, it stays at 8. The tolerance below is relative because the two
        // values lie so far apart.
        const double numbered = rescale ? 8 * inch * inch * inch : 8;
        EXPECT_NEAR(volumeMm3(L"ByNumber"), numbered, numbered * 1e-9);
        // The command carries this information only for a conversion and has null for a rescale.
        EXPECT_EQ(Executor().GetLastCommand()->GetInfo(2) != nullptr, !rescale)
            << "the views hear of a change that kept the sizes";
        // Brings back millimetres and the sizes, so that the second pass starts from the same
        // design as the first.
        ASSERT_TRUE(Executor().Undo());
        EXPECT_TRUE(Stored() == before);
        EXPECT_EQ(Hub().GetModelLengthUnits(), Units::kMillimeter);
    }
    // A unit that does not measure length is refused as a bad argument, and the message names both
    // the method and the unit.
    CallResult bad = Call(m_object, L"SetModelUnits", {UnitsBlock(L"deg", false)});
    EXPECT_EQ(bad.code, kScriptBadArguments);
    EXPECT_NE(bad.description.find(L": SetModelUnits, deg (7/16)"), std::wstring::npos)
        << AString(bad.description).ToUtf8();
}

// Arguments a command refuses: 515 with the messages that say why, and the
// design, its undo steps and its script lines as they were.
TEST_F(EditCommandsTest, RefusedArgumentsAnswer515AndChangeNothing)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}).hr, S_OK);
    const int edge = EdgeAt(L"Base", L"6mm", L"0mm", L"3mm");
    // A valid fillet in all but the selection, so a refusal can come only from the part's name.
    const auto fillet = [&](const wchar_t* selection) {
        return std::vector<VARIANT>{
            Selections(selection),
            Block(L"Parameters", {{L"FilletParameters", Block(L"FilletParameters", {{L"Edges", IDs({edge})},
                                                                                    {L"Vertices", IDs({})},
                                                                                    {L"Radius", S(L"h/6")},
                                                                                    {L"Setback", S(L"0mm")}})}})};
    };
    // The baseline is taken after the set-up calls. All cases run against it, and the comparison
    // comes once behind the loop, so it covers the refusals together.
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    const size_t lines = Executor().GetScriptLines().size();
    struct Bad {
        const wchar_t* method;
        std::function<std::vector<VARIANT>()> arguments;
        // A piece of the description that must appear, mostly with the message's number, so that
        // the test tells the right reason from just any refusal.
        const wchar_t* says;
    };
    const Bad cases[] = {
        {L"Fillet", [&] { return fillet(L"Nope"); }, L": Selections, Nope (7/30)"},
        {L"RenamePart",
         [] { return std::vector<VARIANT>{Block(L"Rename Data", {{L"Old Name", S(L"Base")}, {L"New Name", S(L"Base")}})}; },
         L"The name is in use: RenamePart, Base (7/70)"},
        {L"RenamePart",
         [] {
             // Two things are wrong here, the missing part and the comma in the new name, which
             // separates names in a selection. The missing part is the one reported.
             return std::vector<VARIANT>{Block(L"Rename Data", {{L"Old Name", S(L"Gone")}, {L"New Name", S(L"a,b")}})};
         },
         L": RenamePart, Gone (7/30)"},
        {L"SetWCS",
         [] { return std::vector<VARIANT>{Block(L"SetWCS Parameter", {{L"Working Coordinate System", S(L"Nowhere")}})}; },
         L": SetWCS, Nowhere (7/31)"},
        {L"DeleteOperation",
         [] {
             io::CBlock block(L"Parameters");
             // Index 0 is the operation that created the part, without which there would be no
             // body, so the command must refuse it.
             block.AddBlock(L"PartOperations").AddBlock(L"Base").AddFunction(L"OperationIndices").AddUnnamed(0);
             return std::vector<VARIANT>{ScriptArgToVariant(ScriptArgInfo(block))};
         },
         L""},
        {L"CreateCutplane",
         [] {
             // A normal of length zero gives no direction, so no plane can be made from it.
             return std::vector<VARIANT>{Block(L"PlaneParameters", {{L"PlaneBaseX", S(L"0mm")},
                                                                    {L"PlaneBaseY", S(L"0mm")},
                                                                    {L"PlaneBaseZ", S(L"0mm")},
                                                                    {L"PlaneNormalX", S(L"0mm")},
                                                                    {L"PlaneNormalY", S(L"0mm")},
                                                                    {L"PlaneNormalZ", S(L"0mm")}}),
                                         Block(L"Attributes", {{L"Name", S(L"Cut")}, {L"Color", S(L"(0 0 0)")}})};
         },
         L"7/28"},
        {L"CreatePoint",
         [] {
             // The position is fine and the colour is not: the message quotes the component 999
             // itself.
             return std::vector<VARIANT>{
                 Block(L"PointParameters", {{L"PointX", S(L"0mm")}, {L"PointY", S(L"0mm")}, {L"PointZ", S(L"0mm")}}),
                 Block(L"Attributes", {{L"Name", S(L"")}, {L"Color", S(L"(0 0 999)")}})};
         },
         L": CreatePoint, 999 (7/38)"},
        {L"CreateRelativeCS",
         [] {
             // The X axis (1, 0, 0) and the Y vector (2, 0, 0) point the same way, so they span no
             // plane and a third axis cannot be found.
             return std::vector<VARIANT>{Block(L"RelativeCSParameters", {{L"OriginX", S(L"0mm")},
                                                                         {L"OriginY", S(L"0mm")},
                                                                         {L"OriginZ", S(L"0mm")},
                                                                         {L"XAxisXvec", S(L"1mm")},
                                                                         {L"XAxisYvec", S(L"0mm")},
                                                                         {L"XAxisZvec", S(L"0mm")},
                                                                         {L"YAxisXvec", S(L"2mm")},
                                                                         {L"YAxisYvec", S(L"0mm")},
                                                                         {L"YAxisZvec", S(L"0mm")}}),
                                         Block(L"Attributes", {{L"Name", S(L"")}})};
         },
         L"7/96"},
        {L"EditRelativeCS", [] { return std::vector<VARIANT>{RelativeCS(L"h"), Block(L"Attributes", {{L"Name", S(L"Feed")}})}; },
         L": EditRelativeCS, Feed (7/31)"},
        {L"EditEntityList",
         [] {
             // The design holds no list of this name; the message names the selection that could
             // not be resolved.
             return std::vector<VARIANT>{
                 Block(L"Selections", {{L"Selections", S(L"Boards")}}),
                 Block(L"GeometryEntityListParameters", {{L"EntityType", S(L"Object")}, {L"EntityList", IDs({})}})};
         },
         L": Selections, Boards (7/59)"},
        {L"Fillet", [] { return std::vector<VARIANT>{I(3), I(4)}; }, L"no list"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(AString(c.method).ToUtf8() + " " + AString(c.says).ToUtf8());
        CallResult r = Call(m_object, c.method, c.arguments());
        // Through IDispatch a refusal comes back as DISP_E_EXCEPTION whatever the reason; the code
        // and the description tell the cases apart.
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(r.code, kScriptBadArguments);
        EXPECT_NE(r.description.find(c.says), std::wstring::npos) << AString(r.description).ToUtf8();
    }
    EXPECT_TRUE(Stored() == before);
    EXPECT_EQ(Executor().GetUndoCount(), steps);
    EXPECT_EQ(Executor().GetScriptLines().size(), lines);
    // The count covers the whole test. The rename of Base to its own name gives the one message,
    // so the rename to "a,b" must not have added another.
    EXPECT_EQ(MessageCount(7, 70), 1) << "a name against the rules is not also reported as in use";
}

// A part named twice in a fillet's selection gets one blend record, so it is
// blended once (a second blend of edges the first one removed failed, and
// the command reported the part changed twice).
TEST_F(EditCommandsTest, APartSelectedTwiceIsBlendedOnce)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}).hr, S_OK);
    const int edge = EdgeAt(L"Base", L"6mm", L"0mm", L"3mm");
    const VARIANT record = Block(L"FilletParameters", {{L"Edges", IDs({edge})},
                                                       {L"Vertices", IDs({})},
                                                       {L"Radius", S(L"h/6")},
                                                       {L"Setback", S(L"0mm")}});
    VARIANT second;
    VariantInit(&second);
    // A plain assignment would leave both variants pointing at the same array, and clearing one
    // would free it under the other. VariantCopy gives the second record an array of its own.
    VariantCopy(&second, &record);
    // The part is named twice and has one record for each mention, which is the input that could
    // lead to two blends.
    CallResult r = Call(m_object, L"Fillet",
                        {Selections(L"Base,Base"), Block(L"Parameters", {{L"FilletParameters", record},
                                                                         {L"FilletParameters", second}})});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    // The box and a single fillet. A second blend would either add an operation or fail, because
    // its edge is gone after the first.
    EXPECT_EQ(HistoryLength(L"Base"), 2u);
    // The closing quote right behind Base is part of the searched text, so a recorded "Base,Base"
    // would not match: the line must show the cleaned selection.
    EXPECT_NE(Executor().GetScriptLines().back().find(L"\"Selections:=\", \"Base\""), AString::npos)
        << Executor().GetScriptLines().back().ToUtf8();

    // A script may leave the class of new parts out.
    const int other = EdgeAt(L"Base", L"0mm", L"4.5mm", L"0mm");
    // Also shows that the part can still be edited after the doubled selection; the edge at the
    // bottom of x = 0 is not touched by the fillet.
    CallResult chamfer = Call(
        m_object, L"Chamfer",
        {Block(L"Selections", {{L"Selections", S(L"Base")}}),
         Block(L"Parameters", {{L"ChamferParameters", Block(L"ChamferParameters", {{L"Edges", IDs({other})},
                                                                                  {L"Vertices", IDs({})},
                                                                                  {L"LeftRange", S(L"h/10")}})}})});
    ASSERT_EQ(chamfer.hr, S_OK) << AString(chamfer.description).ToUtf8();
    EXPECT_EQ(HistoryLength(L"Base"), 3u);
}

namespace {
VARIANT Rectangle()
{
    // Unlike the overload with parameters, this returns the parameter block alone, so the caller
    // adds the attributes. Its sheet has plain sizes, 3 by 2 mm from (0, 20, 0), with the middle
    // of one edge at (1.5, 20, 0).
    return Block(L"RectangleParameters", {{L"IsCovered", B(true)},
                                          {L"XStart", S(L"0mm")},
                                          {L"YStart", S(L"20mm")},
                                          {L"ZStart", S(L"0mm")},
                                          {L"Width", S(L"3mm")},
                                          {L"Height", S(L"2mm")},
                                          {L"WhichAxis", S(L"Z")}});
}
} // namespace

// The selection's fillet blends edges of solids only; the sheet's part is
// named in message 200, and a selection of sheet edges alone makes no command.
TEST_F(EditCommandsTest, TheSelectionsFilletBlendsTheEdgesOfSolids)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}).hr, S_OK);
    ASSERT_EQ(Call(m_object, L"CreateRectangle", {Rectangle(), NewPartAttributes(L"Sheet")}).hr, S_OK);
    // Here the command is started from the selection, as a menu would do it, and not through the
    // scripting object. The test fills the selected edges directly.
    CSolidraDataManager& selection = *Hub().GetDataManager();
    const int sheetEdge = EdgeAt(L"Sheet", L"1.5mm", L"20mm", L"0mm");
    const size_t sheetHistory = HistoryLength(L"Sheet");
    selection.m_SelectedEdges = {sheetEdge};
    const size_t steps = Executor().GetUndoCount();
    selection.Fillet(Mm(0.5), Mm(0));
    // With the sheet's edge dropped no part is left, so no empty command may land in the undo
    // list; the message is the only trace.
    EXPECT_EQ(Executor().GetUndoCount(), steps) << "no part left: no command";
    EXPECT_EQ(MessageCount(7, 200), 1);

    // An edge of the solid together with one of the sheet: the fillet goes ahead on Base alone,
    // and the sheet is reported again, which brings the count to 2.
    selection.m_SelectedEdges = {EdgeAt(L"Base", L"6mm", L"0mm", L"3mm"), sheetEdge};
    selection.Fillet(Mm(0.5), Mm(0));
    ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_EQ(Executor().GetLastCommand()->GetUndoString(), L"Fillet");
    EXPECT_EQ(HistoryLength(L"Base"), 2u);
    EXPECT_EQ(HistoryLength(L"Sheet"), sheetHistory);
    EXPECT_EQ(MessageCount(7, 200), 2);
    // The recorded line must name Base only. With Sheet still in it, running the line again would
    // ask for something the command left out.
    EXPECT_NE(Executor().GetScriptLines().back().find(L"oEditor.Fillet([\"NAME:Selections\", \"Selections:=\", \"Base\""),
              AString::npos)
        << Executor().GetScriptLines().back().ToUtf8();
}

// Deleting the selection: the last operations of two top-level parts go in
// one "DeleteLastOperation"; a record naming a missing object deletes
// nothing; parts deleted by name skip names no part has.
TEST_F(EditCommandsTest, TheSelectionsDeleteRunsTheFittingCommand)
{
    for (const wchar_t* name : {L"Base", L"Post"}) {
        // Base stands at x = 0 and Post at x = 20, so the middle of the filleted edge is at x = 6
        // and x = 26. Comparing with a std::wstring compares the texts; two wchar_t pointers would
        // compare addresses.
        ASSERT_EQ(Call(m_object, L"CreateBox", {Box(name == std::wstring(L"Base") ? L"0mm" : L"20mm", L"4*h",
                                                    L"3*h", L"h"),
                                                NewPartAttributes(name)})
                      .hr,
                  S_OK);
        const int edge = EdgeAt(name, name == std::wstring(L"Base") ? L"6mm" : L"26mm", L"0mm", L"3mm");
        ASSERT_EQ(Call(m_object, L"Fillet",
                       {Selections(name), Block(L"Parameters", {{L"FilletParameters",
                                                                 Block(L"FilletParameters", {{L"Edges", IDs({edge})},
                                                                                             {L"Vertices", IDs({})},
                                                                                             {L"Radius", S(L"h/6")},
                                                                                             {L"Setback", S(L"0mm")}})}})})
                      .hr,
                  S_OK);
    }
    CSolidraDataManager& selection = *Hub().GetDataManager();
    EXPECT_EQ(selection.m_SelectedParts, std::vector<int>{PartID(L"Post")}) << "the fillet leaves its part selected";
    // Needed because the fillet left Post selected: with a part in the selection the delete would
    // be about more than the two operations.
    selection.ClearSelection();
    // Selects the last operation of each part, here the fillet. Since these are the ends of their
    // histories, the fitting command is DeleteLastOperation.
    for (const wchar_t* name : {L"Base", L"Post"})
        selection.m_SelectedOperations.push_back(
            int(Hub().FindPartByName(name)->GetOperationList().back()->GetID()));
    selection.DeleteSelection();
    EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor.DeleteLastOperation("), 0u)
        << Executor().GetScriptLines().back().ToUtf8();
    // Only the creating box is left on each part, from the one command that covered both.
    EXPECT_EQ(HistoryLength(L"Base"), 1u);
    EXPECT_EQ(HistoryLength(L"Post"), 1u);

    const std::string before = Stored();
    selection.m_SelectedOperations.clear();
    selection.m_SelectedParts = {PartID(L"Base")};
    // An ID no coordinate system has stands beside a valid part. The delete must stop as a whole,
    // so the part in the same selection survives and the stored design stays the same.
    selection.m_SelectedCoordinateSystems = {99999};
    selection.DeleteSelection();
    EXPECT_EQ(MessageCount(7, 32), 1);
    EXPECT_TRUE(Stored() == before) << "nothing is deleted, not even the part";

    selection.m_SelectedCoordinateSystems.clear();
    // By name the rule is the other one: the unknown name is skipped and the known part deleted.
    // The recorded line lists only Post.
    EditorOf(m_design).DeleteObjects({L"Nope", L"Post"}, nullptr);
    EXPECT_FALSE(Hub().FindPartByName(L"Post"));
    EXPECT_TRUE(Hub().FindPartByName(L"Base"));
    EXPECT_EQ(Executor().GetScriptLines().back(), L"oEditor.Delete([\"NAME:Selections\", \"Selections:=\", \"Post\"])");
}

// The last operation of a part that has only its creating operation stays
// (message 145); the operation list of a part is otherwise trimmed from the end.
TEST_F(EditCommandsTest, TheCreatingOperationIsNeverDeleted)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}).hr, S_OK);
    const std::string before = Stored();
    // Base has the box as its only operation, so there is nothing that may be taken off.
    CallResult r = Call(m_object, L"DeleteLastOperation", {Block(L"Selections", {{L"Selections", S(L"Base")}})});
    EXPECT_EQ(MessageCount(7, 145), 1);
    EXPECT_EQ(HistoryLength(L"Base"), 1u);
    EXPECT_TRUE(Stored() == before);
    // The call still succeeds: the message tells the user, but a script is not stopped by it.
    EXPECT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
}

// The local edits, joins and curve sweeps refuse what does not fit: 515
// with the message that says why for arguments, 514 for a command the core
// could not do; either way the design, its undo steps and its script lines
// stay as they were.
TEST_F(EditCommandsTest, LocalEditsJoinsAndCurveSweepsRefuseWhatDoesNotFit)
{
    // One part of each kind, a solid, a sheet and a wire, so that each command can be given a
    // profile or operand of the wrong kind.
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}).hr, S_OK);
    ASSERT_EQ(Call(m_object, L"CreateRectangle", {Rectangle(), NewPartAttributes(L"Sheet")}).hr, S_OK);
    ASSERT_EQ(
        Call(m_object, L"CreateRectangle", {RectangleAt(L"40mm", L"0mm", L"0mm", L"Z", false), NewPartAttributes(L"Ring")}).hr,
        S_OK);
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    const size_t lines = Executor().GetScriptLines().size();
    // Builds its own block because the direction and the pitch vary, which HelixBlock fixes or
    // leaves out. With L"0mm" as direction the axis vector is (0, 0, 0).
    const auto helix = [](const wchar_t* profile, const wchar_t* direction, const wchar_t* pitch) {
        return std::vector<VARIANT>{Selections(profile),
                                    Block(L"HelixParameters", {{L"XCenter", S(L"0mm")},
                                                               {L"YCenter", S(L"0mm")},
                                                               {L"ZCenter", S(L"0mm")},
                                                               {L"XStartDir", S(L"0mm")},
                                                               {L"YStartDir", S(L"0mm")},
                                                               {L"ZStartDir", S(direction)},
                                                               {L"NumThread", S(L"2")},
                                                               {L"RightHand", B(true)},
                                                               {L"RadiusIncrement", S(L"0mm")},
                                                               {L"Thread", S(pitch)}})};
    };
    const auto stitch = [](const wchar_t* names) {
        return std::vector<VARIANT>{Selections(names), Block(L"StitchParameters", {{L"MaxTol", D(-1)}})};
    };
    // A valid edge, so that in the fillet and chamfer cases below the unknown variable is the only
    // thing wrong.
    const int edge = EdgeAt(L"Base", L"6mm", L"0mm", L"3mm");
    struct Refused {
        const char* what;
        const wchar_t* method;
        std::function<std::vector<VARIANT>()> arguments;
        int code;
        const wchar_t* says;
        // A message that must not appear, or null when that is not checked. The stitch of a single
        // sheet uses it: the part has the right kind, so 7/272, which a solid gets, would be the
        // wrong complaint.
        const wchar_t* notSaid;
    };
    const Refused cases[] = {
        {"nothing selected", L"CoverLines", [] { return std::vector<VARIANT>{Selections(L"")}; }, kScriptBadArguments,
         L"7/81", nullptr},
        {"a part that does not exist", L"CoverSurfaces", [] { return std::vector<VARIANT>{Selections(L"Gone")}; },
         kScriptBadArguments, L": Selections, Gone (7/30)", nullptr},
        {"moved faces of no part", L"MoveFaces",
         [] {
             return std::vector<VARIANT>{Selections(L"Gone"), MoveEntities(L"MoveFacesParameters", L"FacesToMove", {1},
                                                                           true, L"h", L"0mm")};
         },
         kScriptBadArguments, L"7/81", nullptr},
        {"an offset without its block", L"OffsetFaces", [] { return std::vector<VARIANT>{Selections(L"Base"), I(3)}; },
         kScriptBadArguments, L"", nullptr},
        {"a stitch of one part", L"Stitch", [&] { return stitch(L"Sheet"); }, kScriptBadArguments, L"", L"7/272"},
        {"a stitch of a solid", L"Stitch", [&] { return stitch(L"Sheet,Base"); }, kScriptBadArguments, L"7/272",
         nullptr},
        {"a helix of a solid profile", L"CreateHelix", [&] { return helix(L"Base", L"1mm", L"h"); },
         kScriptBadArguments, L": Selections, Base (7/82)", nullptr},
        {"a helix without pitch", L"CreateHelix", [&] { return helix(L"Sheet", L"1mm", L"0mm"); },
         kScriptBadArguments, L"7/79", nullptr},
        {"a helix without axis", L"CreateHelix", [&] { return helix(L"Sheet", L"0mm", L"h"); }, kScriptBadArguments,
         L"7/89", nullptr},
        {"a spiral without radius change", L"CreateSpiral",
         [] { return std::vector<VARIANT>{Selections(L"Sheet"), HelixBlock(L"SpiralParameters", L"0mm", {{L"RadiusIncrement", S(L"0mm")}})}; },
         kScriptBadArguments, L"7/79", nullptr},
        {"a connect of one part named twice", L"Connect",
         [] { return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Ring,Ring")}})}; },
         kScriptCommandFailed, L"", nullptr},
        // A value naming a variable the design lacks is refused as CreateBox refuses it.
        {"a fillet radius of no variable", L"Fillet",
         [&] {
             // The edge, the part and the setback are good; only "zz" names no variable of the
             // design. The description has to quote it, so that the script's author sees which
             // value failed.
             return std::vector<VARIANT>{
                 Selections(L"Base"),
                 Block(L"Parameters", {{L"FilletParameters", Block(L"FilletParameters", {{L"Edges", IDs({edge})},
                                                                                         {L"Vertices", IDs({})},
                                                                                         {L"Radius", S(L"zz")},
                                                                                         {L"Setback", S(L"0mm")}})}})};
         },
         kScriptBadArguments, L": zz: ", nullptr},
        {"a chamfer range of no variable", L"Chamfer",
         [&] {
             return std::vector<VARIANT>{
                 Selections(L"Base"),
                 Block(L"Parameters", {{L"ChamferParameters", Block(L"ChamferParameters", {{L"Edges", IDs({edge})},
                                                                                          {L"Vertices", IDs({})},
                                                                                          {L"LeftRange", S(L"zz")}})}})};
         },
         kScriptBadArguments, L": zz: ", nullptr},
        {"an offset of no variable", L"OffsetFaces",
         [] { return std::vector<VARIANT>{Selections(L"Base"), Block(L"OffsetParameters", {{L"OffsetDistance", S(L"zz")}})}; },
         kScriptBadArguments, L": zz: ", nullptr},
        {"a thickness of no variable", L"ThickenSheet",
         [] {
             return std::vector<VARIANT>{
                 Selections(L"Sheet"), Block(L"SheetThickenParameters", {{L"Thickness", S(L"zz")}, {L"BothSides", B(false)}})};
         },
         kScriptBadArguments, L": zz: ", nullptr},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        CallResult r = Call(m_object, c.method, c.arguments());
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(r.code, c.code) << AString(r.description).ToUtf8();
        EXPECT_NE(r.description.find(c.says), std::wstring::npos) << AString(r.description).ToUtf8();
        if (c.notSaid) {
            EXPECT_EQ(r.description.find(c.notSaid), std::wstring::npos) << AString(r.description).ToUtf8();
        }
        // Checked after each case and not once at the end, so a refusal that does change something
        // is reported under its own name.
        EXPECT_TRUE(Stored() == before);
        EXPECT_EQ(Executor().GetUndoCount(), steps);
        EXPECT_EQ(Executor().GetScriptLines().size(), lines);
    }
}

// The selection's local edits: faces chosen on two parts give one record per
// part with that part's faces only, one operation on each, one undo step
// that restores both; a connect leaves its first part alone selected.
TEST_F(EditCommandsTest, TheSelectionsLocalEditsActOnEachPartOfTheChosenFaces)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}).hr, S_OK);
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"20mm", L"h", L"h", L"h"), NewPartAttributes(L"Post")}).hr, S_OK);
    CSolidraDataManager& selection = *Hub().GetDataManager();
    CSelectionCommandBuilder builder(Hub());
    const double h = 3;
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    // The faces are the top of Base, the top of Post and the front of Base. The two of Base are
    // deliberately apart in the list, so the builder has to group by part and cannot rely on
    // neighbours.
    selection.m_SelectedFaces = {FaceAt(L"Base", L"6mm", L"4.5mm", L"3mm"), FaceAt(L"Post", L"21.5mm", L"1.5mm", L"3mm"),
                                 FaceAt(L"Base", L"6mm", L"0mm", L"1.5mm")};
    ASSERT_TRUE(builder.ExecuteMoveFacesAlongNormal(Mm(1)));
    ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_EQ(Executor().GetLastCommand()->GetUndoString(), L"MoveFaces");
    // The top and the front each go out by 1 mm: 12 * (9 + 1) * (3 + 1) = 480. Post grows in
    // height only, 3 * 3 * 4 = 36.
    EXPECT_NEAR(Volume(L"Base"), 4 * h * (3 * h + 1) * (h + 1), 1e-6) << "two faces of the base moved";
    EXPECT_NEAR(Volume(L"Post"), h * h * (h + 1), 1e-6);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"Selections:=\", \"Base,Post\""), AString::npos) << line.ToUtf8();
    // Entries 0 and 2 are the faces of Base. The closed bracket after the second ID shows that
    // Post's face did not slip into this record.
    const AString baseFaces = AString::Format(L"\"FacesToMove:=\", [%d, %d]", selection.m_SelectedFaces[0],
                                              selection.m_SelectedFaces[2]);
    EXPECT_NE(line.find(baseFaces), AString::npos) << "the base's record holds its two faces only: " << line.ToUtf8();
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before) << "undo restores both parts";

    // Looked up after the undo, so the position is that of the unmoved top at z = 3.
    selection.m_SelectedFaces = {FaceAt(L"Post", L"21.5mm", L"1.5mm", L"3mm")};
    ASSERT_TRUE(builder.ExecuteUncoverFaces());
    EXPECT_EQ(BodyKind(L"Post"), 2);
    // One operation again, because the move was undone and the uncover touched only Post.
    EXPECT_EQ(HistoryLength(L"Base"), 1u);
    selection.m_SelectedFaces.clear();
    EXPECT_FALSE(builder.ExecuteUncoverFaces()) << "no face: no command";

    ASSERT_EQ(
        Call(m_object, L"CreateRectangle", {RectangleAt(L"40mm", L"0mm", L"0mm", L"Z", false), NewPartAttributes(L"Ring1")}).hr,
        S_OK);
    ASSERT_EQ(
        Call(m_object, L"CreateRectangle", {RectangleAt(L"40mm", L"0mm", L"h", L"Z", false), NewPartAttributes(L"Ring2")}).hr,
        S_OK);
    // Enabling follows the kind of the selected parts: a solid has no open outline to skin, while
    // two wires allow both Connect and CoverLines.
    selection.m_SelectedParts = {PartID(L"Base")};
    EXPECT_FALSE(builder.IsEnabled(CSelectionCommandBuilder::kConnect)) << "a solid does not connect";
    selection.m_SelectedParts = {PartID(L"Ring1"), PartID(L"Ring2")};
    ASSERT_TRUE(builder.IsEnabled(CSelectionCommandBuilder::kConnect));
    EXPECT_TRUE(builder.IsEnabled(CSelectionCommandBuilder::kCoverLines));
    builder.ExecuteConnect();
    EXPECT_EQ(Executor().GetLastCommand()->GetUndoString(), L"Connect");
    EXPECT_EQ(BodyKind(L"Ring1"), 3);
    // Ring2 is an operand now and no part of its own, so leaving its ID selected would point at
    // something that cannot be picked.
    EXPECT_EQ(selection.m_SelectedParts, std::vector<int>{PartID(L"Ring1")}) << "the connected part alone";
}

// Two profiles swept along one helix: two helix operations with the same
// axis and values in one undo step, which undo takes back together.
TEST_F(EditCommandsTest, AHelixSweepsEverySelectedProfileInOneStep)
{
    // Both profiles lie in the plane of the axis at y = -30, one at 10 and one at 20 mm from it,
    // with the same area.
    for (const auto& [name, x] : {std::pair{L"Inner", L"10mm"}, std::pair{L"Outer", L"20mm"}})
        ASSERT_EQ(Call(m_object, L"CreateRectangle", {RectangleAt(x, L"-30mm", L"0mm", L"Y", true), NewPartAttributes(name)}).hr,
                  S_OK);
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    // The selection names two profiles and the block describes one helix, so its values apply to
    // both.
    CallResult r = Call(m_object, L"CreateHelix",
                        {Selections(L"Inner,Outer"), HelixBlock(L"HelixParameters", L"-30mm",
                                                                {{L"RadiusIncrement", S(L"0mm")}, {L"Thread", S(L"2*h")}})});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    // Two parts change, yet there is a single step, so one undo restores both.
    EXPECT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_EQ(Executor().GetLastCommand()->GetUndoString(), L"CreateHelix");
    for (const wchar_t* name : {L"Inner", L"Outer"}) {
        EXPECT_EQ(BodyKind(name), 3) << AString(name).ToUtf8();
        EXPECT_EQ(HistoryLength(name), 3u) << "rectangle, cover, helix";
    }
    // At the same number of turns the path grows with the distance from the axis, so equal
    // profiles give unequal volumes.
    EXPECT_GT(Volume(L"Outer"), Volume(L"Inner")) << "the outer profile travels further";
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
}

// Repair and detach commands that cannot be carried out must answer with an error and leave the
// design, the undo list and the script lines alone. Wrong arguments give kScriptBadArguments;
// arguments that are well formed but that the operation cannot work on give kScriptCommandFailed.
TEST_F(EditCommandsTest, RepairsThatCannotWorkAnswerAndChangeNothing)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}).hr, S_OK);
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"20mm", L"h", L"h", L"h"), NewPartAttributes(L"Other")}).hr, S_OK);
    const int top = FaceAt(L"Base", L"6mm", L"4.5mm", L"3mm");
    const int side = FaceAt(L"Base", L"12mm", L"4.5mm", L"1.5mm");
    const int edge = EdgeAt(L"Base", L"6mm", L"0mm", L"3mm");
    // Makes the entity block of the repair commands with a key of the caller's choice. That lets a
    // case pass valid IDs under a key the command does not work with, such as edges for
    // RemoveBadFaces.
    const auto list = [](const wchar_t* key, std::vector<int> ids) {
        io::CBlock block(L"Entity List");
        io::CBlock_func& func = block.AddFunction(key);
        for (int id : ids)
            func.AddUnnamed(id);
        return std::vector<VARIANT>{ScriptArgToVariant(ScriptArgInfo(block))};
    };
    // Adds the attributes of one new part named Piece. One name fits one new part, so two parts or
    // two faces with it must be refused.
    const auto detachFace = [&](const wchar_t* parts, std::vector<int> faces) {
        return std::vector<VARIANT>{Selections(parts),
                                    PerPartBlock(L"DetachFacesToParameters", {{L"FacesToDetach", IDs(faces)}}),
                                    NewPartAttributes(L"Piece")};
    };
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    const size_t lines = Executor().GetScriptLines().size();
    struct Refused {
        const char* what;
        const wchar_t* method;
        std::function<std::vector<VARIANT>()> arguments;
        int code;
        const wchar_t* says;
    };
    const Refused cases[] = {
        {"one new part from two parts", L"DetachFace", [&] { return detachFace(L"Base,Other", {top}); },
         kScriptBadArguments, L""},
        {"one new part from two faces", L"DetachFace", [&] { return detachFace(L"Base", {top, side}); },
         kScriptBadArguments, L""},
        {"a face no part has", L"RemoveBadFaces", [&] { return list(L"Faces", {top, 99999}); }, kScriptBadArguments,
         L": RemoveBadFaces, 99999 (7/33)"},
        {"edges given to the face removal", L"RemoveBadFaces", [&] { return list(L"Edges", {edge}); },
         kScriptCommandFailed, L""},
        {"faces to align without base faces", L"AlignFaces", [&] { return list(L"SnapFaces", {top}); },
         kScriptCommandFailed, L""},
        {"a vertex removal", L"RemoveBadVertices",
         [&] { return list(L"Vertices", {VertexOf(L"Base")}); }, kScriptCommandFailed, L""},
        {"a box without features to remove", L"Defeature",
         [&] {
             // The tolerances are positive but a plain box has nothing to remove. That counts as a
             // failed command, not as a success without effect.
             DefeatureParameters record(Hub().GetGeometryManager(), id::invalidID);
             record.SetFeatureTolerances(FeatureTolerances(1, 1, 1));
             return std::vector<VARIANT>{Selections(L"Base"), ScriptArgToVariant(ScriptArgInfo::FromObject(record))};
         },
         kScriptCommandFailed, L""},
        {"a wrap of one part", L"WrapSheet",
         [] {
             return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Base")}}),
                                         Block(L"WrapSheetParameters", {{L"Imprinted", B(false)}})};
         },
         kScriptBadArguments, L"7/286"},
        {"a heal of no part", L"HealObject",
         [&] {
             MendParameters record(Hub().GetGeometryManager(), id::invalidID);
             return std::vector<VARIANT>{Selections(L"Nope"), ScriptArgToVariant(ScriptArgInfo::FromObject(record))};
         },
         kScriptBadArguments, L": Selections, Nope (7/30)"},
        {"an operation the kernel does not know", L"CustomGeometryOperation",
         [&] {
             CCustomGeometryOperationParameters record(Hub().GetGeometryManager());
             record.SetOperationName(L"NoSuchOperation");
             return std::vector<VARIANT>{Selections(L"Base"), ScriptArgToVariant(ScriptArgInfo::FromObject(record))};
         },
         kScriptCommandFailed, L""},
        {"a solid thickened", L"ThickenSheet",
         [] {
             // A script that asks to thicken a solid fails. The menu entry tested further down
             // behaves otherwise: it names the solids, drops them and goes on with the sheets.
             return std::vector<VARIANT>{
                 Selections(L"Base"), Block(L"SheetThickenParameters", {{L"Thickness", S(L"h")}, {L"BothSides", B(false)}})};
         },
         kScriptCommandFailed, L""},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        CallResult r = Call(m_object, c.method, c.arguments());
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(r.code, c.code) << AString(r.description).ToUtf8();
        EXPECT_NE(r.description.find(c.says), std::wstring::npos) << AString(r.description).ToUtf8();
        // The three comparisons are made for each case, so a change is blamed on the command that
        // made it.
        EXPECT_TRUE(Stored() == before);
        EXPECT_EQ(Executor().GetUndoCount(), steps) << "no undo step";
        EXPECT_EQ(Executor().GetScriptLines().size(), lines) << "no script line";
    }
}

// With an imprint the roles of the result change: the target takes the sheet's outline and becomes
// the selected part, where a plain wrap selects the sheet.
TEST_F(EditCommandsTest, AnImprintedWrapSelectsItsTarget)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"4*h", L"4*h"), NewPartAttributes(L"Drum")}).hr, S_OK);
    ASSERT_EQ(Call(m_object, L"CreateRectangle", Rectangle(L"Label", L"2mm", L"2mm", true, L"14mm")).hr, S_OK);
    const size_t faces = FaceIDs(L"Drum").size();
    // The sheet is named first here, while the scenario names the target first. The solid is the
    // target in both, so the order of the names does not decide the roles.
    CallResult r = Call(m_object, L"WrapSheet",
                        {Block(L"Selections", {{L"Selections", S(L"Label,Drum")}}),
                         Block(L"WrapSheetParameters", {{L"Imprinted", B(true)}})});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    EXPECT_TRUE(IsSelected(L"Drum"));
    EXPECT_FALSE(IsSelected(L"Label"));
    // The outline splits a face of the cube, so the count goes up, while the volume stays at 12^3
    // = 1728 because an imprint adds no material.
    EXPECT_GT(FaceIDs(L"Drum").size(), faces) << "the sheet's outline is imprinted on the target";
    EXPECT_NEAR(Volume(L"Drum"), 12 * 12 * 12, 1e-6);
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"Imprinted:=\", True"), AString::npos) << line.ToUtf8();
    EXPECT_EQ(line.find(L"SheetBody"), AString::npos) << line.ToUtf8();
    EXPECT_EQ(Executor().GetLastCommand()->GetUndoString(), L"WrapSheet");
}

// A repair can remove faces that the user has selected. The selection must then lose those and
// keep the rest.
TEST_F(EditCommandsTest, RepairsKeepTheSelectionToWhatExists)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Rounded")}).hr, S_OK);
    const int edge = EdgeAt(L"Rounded", L"6mm", L"0mm", L"3mm");
    // The faces before the fillet. Comparing with the list afterwards finds the blend's face
    // without needing a position on the curved surface.
    const std::vector<int> plain = FaceIDs(L"Rounded");
    ASSERT_EQ(Call(m_object, L"Fillet",
                   {Selections(L"Rounded"), PerPartBlock(L"FilletParameters", {{L"Edges", IDs({edge})},
                                                                              {L"Vertices", IDs({})},
                                                                              {L"Radius", S(L"h/6")},
                                                                              {L"Setback", S(L"0mm")}})})
                  .hr,
              S_OK);
    int blend = -1;
    for (int face : FaceIDs(L"Rounded"))
        if (std::find(plain.begin(), plain.end(), face) == plain.end())
            blend = face;
    // Without a new face the test would select -1 and show nothing.
    ASSERT_NE(blend, -1);
    // One face that the repair removes and one that it leaves, so the check sees both outcomes in
    // one selection.
    CEntityIDList chosen;
    chosen.AddFace(blend);
    chosen.AddFace(plain.front());
    Hub().GetDataManager()->AddEntitiesToSelection(chosen, true);
    DefeatureParameters record(Hub().GetGeometryManager(), id::invalidID);
    record.SetFeatureRemovalOptions(FeatureRemovalOptions(false, false, true));
    record.SetFeatureTolerances(FeatureTolerances(-1, -1, 1));
    CallResult r = Call(m_object, L"Defeature", {Selections(L"Rounded"), ScriptArgToVariant(ScriptArgInfo::FromObject(record))});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    std::vector<int> selected;
    Hub().GetDataManager()->GetSelectedFaces(selected, true);
    EXPECT_EQ(selected, std::vector<int>{plain.front()}) << "the blend's face went, the other stays";
}

// The entries behind the menus make their records from the current selection: they leave out parts
// that do not fit, with a message, and group chosen faces by part. An entry with nothing left to
// do adds no undo step.
TEST_F(EditCommandsTest, MenuEntriesBuildTheirRecordsFromTheSelection)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"4*h", L"3*h", L"h"), NewPartAttributes(L"Base")}).hr, S_OK);
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"20mm", L"h", L"h", L"h"), NewPartAttributes(L"Post")}).hr, S_OK);
    ASSERT_EQ(Call(m_object, L"CreateRectangle", Rectangle(L"Plate", L"40mm", L"0mm", true)).hr, S_OK);
    CRepairCommandBuilder builder(Hub());
    CSolidraDataManager& data = *Hub().GetDataManager();
    const size_t steps = Executor().GetUndoCount();

    // Only solids are selected, so each is dropped and the second message says that nothing
    // remains.
    data.SelectPartList({PartID(L"Base"), PartID(L"Post")});
    builder.ExecuteThickenSheet(Value(L"h/3", Units::kMillimeter), false);
    EXPECT_EQ(MessageCount(7, 220), 1) << "the solids are named";
    EXPECT_EQ(MessageCount(7, 221), 1) << "and nothing is thickened";
    EXPECT_EQ(Executor().GetUndoCount(), steps);

    // With a sheet beside the solid the first message comes again, its count rising to 2, while
    // the second stays at 1 because there is work to do.
    data.SelectPartList({PartID(L"Plate"), PartID(L"Post")});
    builder.ExecuteThickenSheet(Value(L"h/3", Units::kMillimeter), false);
    EXPECT_EQ(MessageCount(7, 220), 2);
    EXPECT_EQ(MessageCount(7, 221), 1);
    EXPECT_EQ(BodyKind(L"Plate"), 3) << "the sheet alone is thickened";
    EXPECT_EQ(Executor().GetUndoCount(), steps + 1);
    EXPECT_NE(Executor().GetScriptLines().back().find(L"oEditor.ThickenSheet("), AString::npos);

    // Post, Base, then Post again, so grouping has to join the first and third face and keep the
    // parts in the order they first came up.
    CEntityIDList faces;
    faces.AddFace(FaceAt(L"Post", L"21.5mm", L"1.5mm", L"3mm"));
    faces.AddFace(FaceAt(L"Base", L"6mm", L"4.5mm", L"3mm"));
    faces.AddFace(FaceAt(L"Post", L"23mm", L"1.5mm", L"1.5mm"));
    data.AddEntitiesToSelection(faces, true);
    builder.ExecuteDetachFaces();
    ASSERT_EQ(Executor().GetUndoCount(), steps + 2);
    // The command is cast to its editor type to reach its data, and the dynamic_cast then shows
    // that the record really is one for detached faces.
    auto* detach = dynamic_cast<CDetachFacesData*>(
        static_cast<CSolidraCommandEd*>(Executor().GetLastCommand())->GetData());
    ASSERT_TRUE(detach);
    EXPECT_EQ(detach->GetSelections(), (std::vector<AString>{L"Post", L"Base"})) << "in the order of first occurrence";
    ASSERT_EQ(detach->GetParameterList().size(), 2u);
    const auto facesOf = [&](size_t i) {
        return static_cast<const CDetachFacesToParameters&>(*detach->GetParameterList()[i]).GetFacesToDetach().size();
    };
    // Two faces for Post and one for Base, in the same order as the selections; record i belongs
    // to part i.
    EXPECT_EQ(facesOf(0), 2u);
    EXPECT_EQ(facesOf(1), 1u);
    EXPECT_EQ(BodyKind(L"Post"), 2);
    EXPECT_EQ(BodyKind(L"Base"), 2);
    EXPECT_EQ(Executor().GetLastCommand()->GetUndoString(), L"DetachFaces");

    // A face of a part the record does not hold is dropped; a single-entity
    // record takes one part only.
    CDetachFacesData record(&Hub(), false);
    // The record is told about Base only and then given a face of Post. The bottom face is used
    // because the top and one side were detached just before.
    record.SetSelections({L"Base"});
    record.AddSelectedEntity(FaceAt(L"Post", L"21.5mm", L"1.5mm", L"0mm"), PartID(L"Post"));
    ASSERT_EQ(record.GetParameterList().size(), 1u);
    EXPECT_TRUE(static_cast<const CDetachFacesToParameters&>(*record.GetParameterList()[0]).GetFacesToDetach().empty());
    // Made for a single entity, so it refuses two parts, and with that the attributes for one new
    // part do not pass either.
    CDetachFacesData single(&Hub(), true);
    EXPECT_FALSE(single.SetSelections({L"Base", L"Post"}));
    EXPECT_FALSE(single.ValidatePartAttributes(false, true));
}

// AlignFaces brings the part of the snap face to the base face as a whole. Floor takes up z 0 to 3
// and Lift starts at h+1mm = 4, so there is a gap of 1 mm to close.
TEST_F(EditCommandsTest, AlignedFacesMoveTheirPart)
{
    ASSERT_EQ(Call(m_object, L"CreateBox", {Box(L"0mm", L"2*h", L"2*h", L"h"), NewPartAttributes(L"Floor")}).hr, S_OK);
    CallResult made = Call(m_object, L"CreateBox",
                           {Block(L"BoxParameters", {{L"XPosition", S(L"0mm")},
                                                     {L"YPosition", S(L"0mm")},
                                                     {L"ZPosition", S(L"h+1mm")},
                                                     {L"XSize", S(L"2*h")},
                                                     {L"YSize", S(L"2*h")},
                                                     {L"ZSize", S(L"h")}}),
                            NewPartAttributes(L"Lift")});
    ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    // Faces are aligned on bodies of their own, as imported or healed ones are.
    for (const wchar_t* part : {L"Floor", L"Lift"}) {
        // Healing replaces each part's history by its body, which is the form the alignment works
        // on. The faces are looked up only after this step, since their IDs have to be those of
        // the healed bodies.
        MendParameters heal(Hub().GetGeometryManager(), id::invalidID);
        ASSERT_EQ(Call(m_object, L"HealObject", {Selections(part), ScriptArgToVariant(ScriptArgInfo::FromObject(heal))}).hr,
                  S_OK);
    }
    const int floorTop = FaceAt(L"Floor", L"3mm", L"3mm", L"3mm");
    const int liftBottom = FaceAt(L"Lift", L"3mm", L"3mm", L"4mm");
    io::CBlock block(L"Entity List");
    // The base face stays and the snap face moves, so swapping the two keys would pull Lift down
    // instead of lifting Floor.
    block.AddFunction(L"BaseFaces").AddUnnamed(liftBottom);
    block.AddFunction(L"SnapFaces").AddUnnamed(floorTop);
    const std::string before = Stored();
    CallResult r = Call(m_object, L"AlignFaces", {ScriptArgToVariant(ScriptArgInfo(block))});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    // The lookup at z = 4 must give the ID the floor's top had at z = 3: it is the same face in a
    // new place.
    EXPECT_EQ(FaceAt(L"Floor", L"3mm", L"3mm", L"4mm"), floorTop) << "the snap face lies on the base face";
    EXPECT_EQ(FaceAt(L"Lift", L"3mm", L"3mm", L"4mm"), liftBottom) << "the base face stays";
    // 6 * 6 * 3 = 108. Had only the top face moved, the part would be 4 mm high and have 144.
    EXPECT_NEAR(Volume(L"Floor"), 6 * 6 * 3, 1e-6) << "the part is moved, not stretched";
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"SnapFaces:=\", [" + AString::Format(L"%d", floorTop) + L"]"), AString::npos) << line.ToUtf8();
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(Stored() == before);
}

// The hub makes the command of a record whose operation dialog mode makes
// (a helix, a spiral, moved faces); the records of other operations (moved
// edges, offset, stitch, connect, uncover) and of no operation give none.
TEST_F(EditCommandsTest, TheHubMakesTheCommandOfEachRecordKind)
{
    CSolidraManager* hub = &Hub();
    struct Row {
        std::unique_ptr<CGeometryData> data;
        // Also the name expected from the command, which tells a spiral from a helix although both
        // use the same record class.
        const wchar_t* script; // null: no command
    };
    std::vector<Row> rows;
    rows.push_back({std::make_unique<CHelixData>(hub), L"CreateHelix"});
    auto spiral = std::make_unique<CHelixData>(hub);
    spiral->SetSpiral(true);
    // The type must be right before any part is chosen, because the hub picks the command by it.
    EXPECT_EQ(spiral->GetOperationType(), 14) << "a spiral with nothing selected";
    rows.push_back({std::move(spiral), L"CreateSpiral"});
    rows.push_back({std::make_unique<CMoveFacesData>(hub), L"MoveFaces"});
    rows.push_back({std::make_unique<CMoveEdgesData>(hub), nullptr});
    rows.push_back({std::make_unique<COffsetData>(hub), nullptr});
    rows.push_back({std::make_unique<CStitchData>(hub), nullptr});
    rows.push_back({std::make_unique<CConnectData>(hub), nullptr});
    rows.push_back({std::make_unique<CUncoverFacesData>(hub), nullptr});
    for (const Row& row : rows) {
        // The caller owns the command the hub makes, so it is held here and freed at the end of
        // each pass; a null result is fine.
        std::unique_ptr<TarvexCommand> command(hub->MakeCommandForData(*row.data));
        if (!row.script) {
            EXPECT_FALSE(command) << row.data->GetOperationType();
            continue;
        }
        ASSERT_TRUE(command) << row.data->GetOperationType();
        EXPECT_EQ(command->GetScriptCommand(), row.script);
    }
    // A record that belongs to no operation at all; it too must give no command.
    CNamedPartsData other(hub);
    EXPECT_FALSE(hub->MakeCommandForData(other));
}

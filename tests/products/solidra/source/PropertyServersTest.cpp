// The property servers of parts and operations on the real kernel, driven
// as the property window drives them: one edited row (a value with units or
// an expression over the design's variables) gives the new parameter and
// the regenerated body in one "Change Property" undo step that gives back
// the stored design exactly, and records one script line that, run on a
// copy of the design saved before the edit, gives the same design. Rows
// that must not change are read-only; values the window or the record
// refuses change nothing.
#include <numbers>
#include <cmath>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <type_traits>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/Part.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/ConeParameters.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/EquationBasedParameters.h"
#include "geomkernel/GeometryPoint3D.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/PartAttributes.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "geomkernel/PolyhedronParameters.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/RegionParameters.h"
#include "geomkernel/RegularPolygonParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geomkernel/SplitParameters.h"
#include "geomkernel/TorusParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/TokenStream.h"
#include "halvane/Variables.h"
#include "solidra/OperationProperties.h"
#include "solidra/PartProperty.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/PropertyClients.h"
#include "solidra/SolidraPropEditor.h"
#include "solidra/UserDefinedPartOperationProperty.h"
#include "halvane/Diagnostics.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/SolidraDataManager.h"
#include "ventari/PropChangeCommand.h"

using namespace scripttest;

namespace {

// The text is kept as written, so the checks can read "h" or "2*h" back through GetValueText().
// The unit passed along is the one a bare number takes.
Value MmText(const wchar_t* text)
{
    return Value(text, Units::kMillimeter);
}

// The parameter record of the part's first operation.
COperationParameter* FirstRecordOf(CSolidraManager& hub, const AString& part)
{
    // An unknown name passes through as null: dynamic_cast of a null pointer gives null, and the
    // list below then stays empty.
    auto* p = dynamic_cast<CPart*>(hub.FindPartByName(part));
    std::vector<IGeometryOperation*> operations;
    if (p)
        p->GetOperations(operations);
    // The emptiness test has to come first, because front() on an empty vector is undefined. An
    // operation without a dependency node gives null, just as a missing part does, so callers
    // assert the record before they use it.
    auto* node = operations.empty() ? nullptr : dynamic_cast<CGeometryDependencyObject*>(operations.front());
    return node ? node->GetParameterRecord() : nullptr;
}

// The record of the part's last operation (placeholders such as a duplicate's included).
COperationParameter* LastRecordOf(CSolidraManager& hub, const AString& part)
{
    auto* p = dynamic_cast<CPart*>(hub.FindPartByName(part));
    std::vector<IGeometryOperation*> operations;
    // CollectOperations is used here where FirstRecordOf uses GetOperations: back() must be able
    // to reach an operation that is only a placeholder in the part's history, such as a duplicate.
    if (p)
        p->CollectOperations(operations);
    auto* node = operations.empty() ? nullptr : dynamic_cast<CGeometryDependencyObject*>(operations.back());
    return node ? node->GetParameterRecord() : nullptr;
}

// The record of the part's split (its split-to operation's).
CSplitToParameters* SplitRecordOf(CSolidraManager& hub, const AString& part)
{
    auto* p = dynamic_cast<CPart*>(hub.FindPartByName(part));
    std::vector<IGeometryOperation*> operations;
    if (p)
        p->CollectOperations(operations);
    // The list is searched for the record's type instead of taking its front or back, so the
    // lookup does not depend on where the split-to operation stands in the part's history. The
    // first match is returned, which is enough for parts that are split once.
    for (IGeometryOperation* operation : operations)
        if (auto* node = dynamic_cast<CGeometryDependencyObject*>(operation))
            if (auto* split = dynamic_cast<CSplitToParameters*>(node->GetParameterRecord()))
                return split;
    return nullptr;
}

// Volume in cubic model units, here cubic millimetres. A missing part or body gives -1, which no
// expected volume in these tests comes near, so a part that failed to regenerate shows up as a
// plain mismatch instead of a crash.
double PartVolumeOf(CSolidraManager& hub, const AString& part)
{
    IHistoryPart* p = hub.FindPartByName(part);
    IBody* body = p ? p->GetCurrentBody() : nullptr;
    return body ? body->GetVolume() : -1;
}

// A value is held in SI units, so a length of "3mm" is 0.003 and comes back as 3. For an
// expression over "h" the design's variables must be in force, which Check sees to through
// MethodScope.
double MmOf(const Value& value)
{
    return Units::ConvertFromSI(value.GetValue(), Units::kMillimeter);
}

// Makes a part from a record through the operations manager and names it.
template <class Record, class Fill, class Create>
bool MakeRecordPart(CGeometryManager& manager, const AString& name, Fill fill, Create create)
{
    // The record starts in the model's units, the fill sets its fields and the create hands it to
    // one call of the operations manager. The part has no name until it exists, so the name is set
    // afterwards; the caller's command encloses both, and they are undone together. The answer is
    // true whenever something was made, even if it is not a CPart and stays unnamed.
    Record record(&manager, manager.GetModelUnits());
    fill(record);
    IPart* made = create(*manager.GetGeomOperationsManager(), record);
    if (auto* part = dynamic_cast<CPart*>(made))
        part->SetName(name);
    return made != nullptr;
}

// One line of the table the main test runs: build, edit one row, check. The build step is also
// used alone by other tests that need a certain part, so a change to a case's geometry can reach
// numbers asserted far below.
struct EditCase {
    // This text is shown in the failure trace and is also the key CaseNamed compares with. When it
    // is reworded, the tests that ask for the case by name must be reworded too.
    const char* what;
    // Builds the design's parts (in one command each).
    std::function<bool(CDesign*, CSolidraManager&)> build;
    // The name the data manager finds the server by: a part ("Box1"), an operation of it
    // ("Box1:CreateBox:1"), a polyline's segment ("Pline:CreatePolyline:2:Segment1"), or a
    // reference object ("Feed").
    const wchar_t* server;
    const wchar_t* row;
    // The row's script block: "Value", or "X", "Y", "Z", or a client's elements.
    std::vector<io::CBlock_item> values;
    // The new parameter and body; `original` is false on the copy read from
    // a file (a stored design keeps no covered flag: its history says it).
    std::function<void(CSolidraManager&, bool original)> check;
};

// The Z size is the variable "h", so the design must have it before the box is built. With h at 3
// mm the box is 1 by 2 by 3 mm with a volume of 6, the number the volume checks start from.
bool BuildBox(CDesign* design, CSolidraManager&)
{
    return ShellTest::MakeBox(design, L"Box1", MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm"),
                              MmText(L"2mm"), MmText(L"h")) != nullptr;
}

// One primitive made by a command of its own.
template <class Record, class Fill, class Create>
std::function<bool(CDesign*, CSolidraManager&)> Primitive(const wchar_t* name, Fill fill, Create create)
{
    // The outer lambda copies the name, fill and create, since it is stored in the static table
    // and runs long after this call has returned. The inner one may capture by reference because
    // the command runs to its end inside this call.
    return [=](CDesign* design, CSolidraManager&) {
        return ShellTest::RunModelCommand(design, L"Create", [&](CSolidraManager& hub) {
            return MakeRecordPart<Record>(*hub.GetGeometryManager(), name, fill, create);
        });
    };
}

// Box1, then a transform of it made by the work.
std::function<bool(CDesign*, CSolidraManager&)> Transformed(std::function<bool(CGeometryManager&, int)> work)
{
    return [work](CDesign* design, CSolidraManager& hub) {
        if (!BuildBox(design, hub))
            return false;
        // The part is handed on by its id, read once the box's own command has finished. Box and
        // transform are thus two commands, and an edit of the transform comes after both in the
        // undo list.
        const int id = hub.FindPartByName(L"Box1")->GetID();
        return ShellTest::RunModelCommand(design, L"Transform", [&](CSolidraManager& h) {
            return work(*h.GetGeometryManager(), id);
        });
    };
}

// Reference objects of the model, each made by a command of its own:
// "Feed" (a relative system at (h, 0, 0)), "Cut" (a plane through the origin
// along Z), "Probe" (a point) and "Boards" (an object list of Box1 and a
// second box, Box2).
Value NoUnit(double v)
{
    // A number without a unit, as directions, counts and the curve parameter need it.
    return Value(v, Units::kNoUnits);
}

// A relative system of the name at the origin, in the working system.
bool BuildNamedRelativeCS(CDesign* design, const wchar_t* name, const wchar_t* x, const wchar_t* z)
{
    return ShellTest::RunModelCommand(design, L"CreateRelativeCS", [&](CSolidraManager& hub) {
        CGeometryManager* manager = hub.GetGeometryManager();
        CRelativeCSParameters p(manager, Units::kMillimeter);
        // Nine values in a fixed order: the origin, the direction of the X axis (1, 0, 0) and the
        // Y point (0, 1, 0). The rows "Origin", "X Axis" and "Y Point" show the same three
        // triples, and the checks read the origin back as values 0 and 1.
        const Value v[9] = {MmText(x),  MmText(L"0mm"), MmText(z), NoUnit(1), NoUnit(0), NoUnit(0),
                            NoUnit(0), NoUnit(1),      NoUnit(0)};
        p.SetValues(v);
        ICoordinateSystem* cs = manager->GetGeomOperationsManager()->CreateRelativeCS(p);
        // The name is given inside the command that makes the system, so one undo removes both.
        // Without a system the lambda answers false and the builder reports the failure to its
        // test.
        if (cs)
            cs->SetName(name);
        return cs != nullptr;
    });
}

bool BuildRelativeCS(CDesign* design, CSolidraManager&)
{
    // The origin's X is the variable, which puts the system at x = 3 mm when h is 3 mm.
    return BuildNamedRelativeCS(design, L"Feed", L"h", L"0mm");
}

bool BuildPlane(CDesign* design, CSolidraManager&)
{
    return ShellTest::RunModelCommand(design, L"CreateCutplane", [](CSolidraManager& hub) {
        CGeometryManager* manager = hub.GetGeometryManager();
        CPlaneParameters p(manager, Units::kMillimeter);
        // The first three values are the root point, the last three the normal, here (0, 0, 1).
        // The edit case turns that normal to X and expects the Z part to vanish.
        p.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm"));
        IPlane3DDefinition* plane = manager->GetGeomOperationsManager()->CreatePlane(p);
        if (plane)
            plane->SetName(L"Cut");
        return plane != nullptr;
    });
}

bool BuildPoint(CDesign* design, CSolidraManager&)
{
    return ShellTest::RunModelCommand(design, L"CreatePoint", [](CSolidraManager& hub) {
        CGeometryManager* manager = hub.GetGeometryManager();
        CPointParameters p(manager, Units::kMillimeter);
        p.SetValues(MmText(L"1mm"), MmText(L"h"), MmText(L"0mm"));
        IPoint3DDefinition* point = manager->GetGeomOperationsManager()->CreatePoint(p);
        if (point)
            point->SetName(L"Probe");
        return point != nullptr;
    });
}

bool BuildObjectList(CDesign* design, CSolidraManager& hub)
{
    if (!BuildBox(design, hub) ||
        !ShellTest::MakeBox(design, L"Box2", MmText(L"5mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm"),
                            MmText(L"1mm"), MmText(L"1mm")))
        return false;
    return ShellTest::RunModelCommand(design, L"CreateEntityList", [](CSolidraManager& h) {
        CGeometryManager* manager = h.GetGeometryManager();
        CGeometryEntityListParameters p(manager, 3);
        // The order of adding matters: the "Objects" row is expected to read "Box1, Box2", and
        // "Box1" alone once the second part has been deleted. The rename case finds this list
        // again by passing GetEntityLists the same 3 as the record gets here.
        p.AddEntity(h.FindPartByName(L"Box1")->GetID());
        p.AddEntity(h.FindPartByName(L"Box2")->GetID());
        IGeometryEntityListOperation* list = manager->GetGeomOperationsManager()->CreateEntityList(p);
        if (list)
            list->SetName(L"Boards");
        return list != nullptr;
    });
}

ICoordinateSystem* SystemNamed(CSolidraManager& hub, const AString& name)
{
    CGeomOperationsManager* operations = hub.GetGeometryManager()->GetGeomOperationsManager();
    // The lookup goes from name to id to system. The rename case relies on the answer being null
    // for a name that is no longer in use.
    return operations->GetCoordinateSystem(operations->GetCoordinateSystemIDByName(name));
}

const CRelativeCSParameters* RelativeRecordOf(CSolidraManager& hub, const AString& name)
{
    ICoordinateSystem* cs = SystemNamed(hub, name);
    // The cast through the operation separates relative systems from others. No system, or one
    // whose operation is of another kind, gives null and is caught by the caller's assertion.
    auto* relative = cs ? dynamic_cast<IRelativeCSOperation*>(cs->GetOperation()) : nullptr;
    return relative ? relative->GetParameters() : nullptr;
}

template <class Definition>
Definition* ReferenceNamed(CSolidraManager& hub, const AString& name)
{
    std::vector<Definition*> all;
    // GetPlanes and GetPoints take vectors of different types, so the choice must be made while
    // compiling; with an ordinary "if" both calls would have to compile for either type, and they
    // do not. A type other than the plane's goes to GetPoints, so this template serves these two
    // definitions only.
    if constexpr (std::is_same_v<Definition, IPlane3DDefinition>)
        hub.GetGeometryManager()->GetGeomOperationsManager()->GetPlanes(all);
    else
        hub.GetGeometryManager()->GetGeomOperationsManager()->GetPoints(all);
    for (Definition* d : all)
        if (d->GetName() == name)
            return d;
    return nullptr;
}

// The covered rectangle "Sheet" (2 mm by 3 mm in the XY plane at the
// origin), then the work on it, in one command.
std::function<bool(CDesign*, CSolidraManager&)> SheetThen(std::function<bool(CGeometryManager&, int)> work)
{
    return [work](CDesign* design, CSolidraManager&) {
        return ShellTest::RunModelCommand(design, L"Create", [&](CSolidraManager& hub) {
            CGeometryManager& m = *hub.GetGeometryManager();
            const bool made = MakeRecordPart<CRectangleParameters>(
                m, L"Sheet",
                [](CRectangleParameters& r) {
                    r.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"2mm"), MmText(L"3mm"), 2);
                    // Covering makes the outline a face, which the sweeps and the thickening turn
                    // into a body with a volume that the checks can measure.
                    r.SetIsCovered(true);
                },
                [](CGeomOperationsManager& o, const CRectangleParameters& r) { return o.CreateRectangle(r); });
            IHistoryPart* sheet = hub.FindPartByName(L"Sheet");
            // The order of the conditions guards the call: the work runs only when the rectangle
            // was made and found by its name. The lookup happens inside the same command, so the
            // sheet and the work on it form one undo step.
            return made && sheet && work(m, sheet->GetID());
        });
    };
}

// Box1 less the unit box Box2 at the origin.
bool BuildSubtraction(CDesign* design, CSolidraManager& hub)
{
    if (!BuildBox(design, hub) || !ShellTest::MakeBox(design, L"Box2", MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"),
                                                      MmText(L"1mm"), MmText(L"1mm"), MmText(L"1mm")))
        return false;
    // The unit box lies wholly inside Box1, so the cut leaves 6 - 1 = 5. Suppressing the
    // subtraction must bring the volume back to 6, and the two numbers cannot be confused.
    return ShellTest::RunModelCommand(design, L"Subtract", [](CSolidraManager& h) {
        CGeometryManager* m = h.GetGeometryManager();
        CSubtractParameters p(m, m->GetModelUnits(), false, h.FindPartByName(L"Box1")->GetID());
        p.AddToolPart(h.FindPartByName(L"Box2")->GetID());
        return m->GetGeomOperationsManager()->Subtract(p);
    });
}

// The exact bounding box of the part's body (model units); false without a body.
bool PartBoxOf(CSolidraManager& hub, const AString& part, CPos3D& low, CPos3D& high)
{
    IHistoryPart* p = hub.FindPartByName(part);
    IBody* body = p ? p->GetCurrentBody() : nullptr;
    // Without a body the call is skipped and low and high keep whatever they held, so callers have
    // to test the answer before they read either corner.
    return body && body->GetBoundingBox(low, high, true);
}

// The plug-in part "NamedBox1" (4 mm by 4 mm by 1 mm) of the plug-in
// the fixture installs in the personal library.
bool BuildPlugInPart(CDesign* design, CSolidraManager& hub)
{
    CUserDefinedPartData data(&hub);
    // The plug-in must already lie in the personal library, where SetUp copies it. If it cannot be
    // loaded the builder stops here, before any parameter is touched.
    if (!data.SetDll(2, L"Boxes/NamedBox"))
        return false;
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
    data.Record().GetParameters(pairs);
    // The pairs are read from the record and only their values are replaced, so the plug-in's own
    // names and order are kept. "Height" becomes 1 mm and the other parameters 4 mm: a volume of
    // 16, which the edit of "Height" to h raises to 48.
    for (auto& [name, value] : pairs)
        value = MmText(name == L"Height" ? L"1mm" : L"4mm");
    data.Record().SetParameters(pairs);
    // Validation comes first and the command runs only if it succeeds; the part is created through
    // the same kind of command the editor uses, not by a direct call of the operations manager.
    return data.ValidatePartAttributes(false, true) && design->ExecuteCommand(new CUserDefinedPartCmdEd(data, &hub));
}

// The table is built on the first call and then shared. Its functions hold no design or part, only
// literals, and are handed the design and hub on each run, so the tests may use the cases in any
// order and references into the table stay valid.
const std::vector<EditCase>& PropertyEditCases()
{
    using Ops = CGeomOperationsManager;
    static const std::vector<EditCase> cases = {
        {"box size by an expression", &BuildBox, L"Box1:CreateBox:1", L"XSize", {{L"Value", L"2*h"}},
         [](CSolidraManager& hub, bool original) {
             auto* box = dynamic_cast<CBoxParameters*>(FirstRecordOf(hub, L"Box1"));
             ASSERT_TRUE(box);
             EXPECT_EQ(box->GetXSize().GetValueText(), L"2*h");
             // 2*h is 6 mm, and the untouched sizes are 2 and 3 mm: 6 * 2 * 3 = 36. Text and
             // volume are both checked because the row must keep the expression and the body must
             // follow its value.
             EXPECT_NEAR(PartVolumeOf(hub, L"Box1"), 6 * 2 * 3, 1e-9);
         }},
        {"box position by a point", &BuildBox, L"Box1:CreateBox:1", L"Position",
         {{L"X", L"1mm"}, {L"Y", L"h"}, {L"Z", L"-2mm"}},
         [](CSolidraManager& hub, bool original) {
             auto* box = dynamic_cast<CBoxParameters*>(FirstRecordOf(hub, L"Box1"));
             ASSERT_TRUE(box);
             EXPECT_NEAR(MmOf(box->GetYPosition()), 3, 1e-12);
             EXPECT_NEAR(MmOf(box->GetZPosition()), -2, 1e-12);
             // Moving the box leaves its size alone, so the volume is still 6 while Y reads h as
             // 3.
             EXPECT_NEAR(PartVolumeOf(hub, L"Box1"), 1 * 2 * 3, 1e-9);
         }},
        {"cylinder radius in inches",
         Primitive<CCylinderParameters>(
             L"Cyl1",
             [](CCylinderParameters& r) {
                 r.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm"), MmText(L"h"), 2);
             },
             [](Ops& o, const CCylinderParameters& r) { return o.CreateCylinder(r); }),
         L"Cyl1:CreateCylinder:1", L"Radius", {{L"Value", L"0.1in"}},
         [](CSolidraManager& hub, bool original) {
             // 0.1 in is 2.54 mm, so the row takes a unit other than the model's: pi * 2.54 * 2.54
             // * 3 is about 60.8. The last factor is the height h, which the edit does not touch.
             EXPECT_NEAR(PartVolumeOf(hub, L"Cyl1"), std::numbers::pi * 2.54 * 2.54 * 3, 1e-6);
         }},
        {"sphere radius",
         Primitive<CSphereParameters>(
             L"Sph1", [](CSphereParameters& r) { r.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm")); },
             [](Ops& o, const CSphereParameters& r) { return o.CreateSphere(r); }),
         L"Sph1:CreateSphere:1", L"Radius", {{L"Value", L"h-1mm"}},
         [](CSolidraManager& hub, bool original) { EXPECT_NEAR(PartVolumeOf(hub, L"Sph1"), 4.0 / 3 * std::numbers::pi * 8, 1e-6); }},
        {"cone lower radius",
         Primitive<CConeParameters>(
             L"Cone1",
             [](CConeParameters& r) {
                 // After the axis come the height 3 mm, the lower radius 1 mm and the upper radius
                 // 0 mm. With the lower radius edited to 2 mm the pointed cone has the volume pi *
                 // 2 * 2 * 3 / 3, or 4 pi.
                 r.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), 2, MmText(L"3mm"), MmText(L"1mm"),
                             MmText(L"0mm"));
             },
             [](Ops& o, const CConeParameters& r) { return o.CreateCone(r); }),
         L"Cone1:CreateCone:1", L"Lower Radius", {{L"Value", L"2mm"}},
         [](CSolidraManager& hub, bool original) { EXPECT_NEAR(PartVolumeOf(hub, L"Cone1"), std::numbers::pi * 4 * 3 / 3, 1e-6); }},
        {"torus minor radius",
         Primitive<CTorusParameters>(
             L"Torus1",
             [](CTorusParameters& r) {
                 r.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"h"), MmText(L"1mm"), 2);
             },
             [](Ops& o, const CTorusParameters& r) { return o.CreateTorus(r); }),
         L"Torus1:CreateTorus:1", L"Minor Radius", {{L"Value", L"0.5mm"}},
         [](CSolidraManager& hub, bool original) {
             auto* torus = dynamic_cast<CTorusParameters*>(FirstRecordOf(hub, L"Torus1"));
             ASSERT_TRUE(torus);
             EXPECT_EQ(torus->GetMajorRadius().GetValueText(), L"h") << "only the edited radius changes";
             // A torus has the volume 2 * pi^2 * R * r^2. With R = h = 3 and r = 0.5 that is about
             // 14.8; had the edit touched the larger radius as well, the number would not fit.
             EXPECT_NEAR(PartVolumeOf(hub, L"Torus1"), 2 * std::numbers::pi * std::numbers::pi * 3 * 0.25, 1e-6);
         }},
        {"circle radius keeps the circle uncovered",
         Primitive<CCircleParameters>(
             L"Circle1",
             [](CCircleParameters& r) {
                 r.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm"), 2);
                 // Uncovered on purpose, so the check can tell an edit laid over the old record,
                 // which keeps this flag, from one that hands over a new record. The polygon case
                 // below starts the same way and expects the opposite.
                 r.SetIsCovered(false);
             },
             [](Ops& o, const CCircleParameters& r) { return o.CreateCircle(r); }),
         L"Circle1:CreateCircle:1", L"Radius", {{L"Value", L"h"}},
         [](CSolidraManager& hub, bool original) {
             auto* circle = dynamic_cast<CCircleParameters*>(FirstRecordOf(hub, L"Circle1"));
             ASSERT_TRUE(circle);
             EXPECT_NEAR(MmOf(circle->GetRadius()), 3, 1e-12);
             // The flag is asked for only on the design edited in place, after the edit and after
             // redo, not on the copy opened from the file.
             if (original) {
                 EXPECT_FALSE(circle->GetIsCovered());
             }
         }},
        {"regular polygon start makes it covered",
         Primitive<CRegularPolygonParameters>(
             L"Poly1",
             [](CRegularPolygonParameters& r) {
                 r.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm"), MmText(L"0mm"),
                             MmText(L"0mm"), Value(L"6", Units::kNoUnits), 2);
                 // Without this the covered flag asserted after the edit would prove nothing,
                 // since it could have been set from the beginning.
                 r.SetIsCovered(false);
             },
             [](Ops& o, const CRegularPolygonParameters& r) { return o.CreateRegularPolygon(r); }),
         L"Poly1:CreateRegularPolygon:1", L"Start Position", {{L"X", L"h"}, {L"Y", L"0mm"}, {L"Z", L"0mm"}},
         [](CSolidraManager& hub, bool original) {
             auto* polygon = dynamic_cast<CRegularPolygonParameters*>(FirstRecordOf(hub, L"Poly1"));
             ASSERT_TRUE(polygon);
             EXPECT_EQ(polygon->GetXStart().GetValueText(), L"h");
             EXPECT_EQ(polygon->GetNumSides().GetIntValue(), 6);
             EXPECT_TRUE(polygon->GetIsCovered()) << "the edit hands over a new record, which is covered";
             CPos3D low, high;
             ASSERT_TRUE(PartBoxOf(hub, L"Poly1", low, high));
             // The start point is a corner of the hexagon, so moving it from x = 1 to x = h also
             // moves the outermost point in X to 3.
             EXPECT_NEAR(high.x(), 3, 1e-6) << "the polygon runs through its new start";
         }},
        {"move vector",
         Transformed([](CGeometryManager& m, int id) {
             CTranslateParameters move(&m, Units::kMillimeter, id);
             move.SetTranslateVector(MmText(L"1mm"), MmText(L"0mm"), MmText(L"0mm"));
             return m.GetGeomOperationsManager()->Move(move);
         }),
         L"Box1:Move:1", L"Move Vector", {{L"X", L"h"}, {L"Y", L"0mm"}, {L"Z", L"0mm"}},
         [](CSolidraManager& hub, bool original) {
             // The move is the part's last operation, hence LastRecordOf; FirstRecordOf would give
             // the box's creation record and the cast would fail.
             auto* move = dynamic_cast<CTranslateParameters*>(LastRecordOf(hub, L"Box1"));
             ASSERT_TRUE(move);
             EXPECT_NEAR(MmOf(move->GetTranslateVectorX()), 3, 1e-12);
         }},
        {"helix turns",
         [](CDesign* design, CSolidraManager&) {
             return ShellTest::RunModelCommand(design, L"Create", [](CSolidraManager& hub) {
                 CGeometryManager& m = *hub.GetGeometryManager();
                 const bool disc = MakeRecordPart<CCircleParameters>(
                     m, L"Disc",
                     [](CCircleParameters& r) {
                         // The disc has a radius of 0.5 mm, stands across the Y axis and has its
                         // centre 5 mm from the Z axis. Its plane contains the helix axis, which
                         // is what makes the simple volume formula in the check exact.
                         r.SetValues(MmText(L"5mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"0.5mm"), 1);
                         r.SetIsCovered(true);
                     },
                     [](CGeomOperationsManager& o, const CCircleParameters& r) { return o.CreateCircle(r); });
                 IHistoryPart* profile = hub.FindPartByName(L"Disc");
                 if (!disc || !profile)
                     return false;
                 CHelixParameters helix(&m, Units::kMillimeter);
                 // After the profile come six lengths that set the axis, from the origin towards
                 // +Z. The 2 mm is the pitch, 1.5 the number of turns and the first flag the
                 // right-hand sense. The check reads these last three back, and only the turns may
                 // differ.
                 helix.SetValues(profile->GetID(), MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"),
                                 MmText(L"0mm"), MmText(L"1mm"), MmText(L"0mm"), MmText(L"2mm"),
                                 Value(L"1.5", Units::kNoUnits), true, Value(L"0", Units::kNoUnits), false);
                 return m.GetGeomOperationsManager()->CreateHelix(helix);
             });
         },
         L"Disc:CreateHelix:1", L"Number of turns", {{L"Value", L"2"}},
         [](CSolidraManager& hub, bool original) {
             auto* helix = dynamic_cast<CHelixParameters*>(LastRecordOf(hub, L"Disc"));
             ASSERT_TRUE(helix);
             EXPECT_NEAR(helix->GetNumThread().GetValue(), 2, 1e-12);
             EXPECT_NEAR(MmOf(helix->GetThread()), 2, 1e-12) << "the pitch is kept";
             EXPECT_TRUE(helix->GetRightHand());
             // A turn of the disc's area 0.25 pi mm2 about a radius of 5 mm, twice.
             EXPECT_NEAR(PartVolumeOf(hub, L"Disc"), 2 * 2 * std::numbers::pi * 5 * 0.25 * std::numbers::pi, 0.05);
         }},
        {"sweep vector takes a new record's face-face check", SheetThen([](CGeometryManager& m, int sheet) {
             CVectorSweepParameters sweep(&m, Units::kMillimeter, sheet);
             sweep.SetSweepVector(MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm"));
             // The flag is switched on so that its loss can be seen: after the edit the check
             // expects it off, because the vector goes into a new record. The sweep around an axis
             // sets the same flag and keeps it.
             sweep.SetCheckFaceFaceIntersection(true);
             return m.GetGeomOperationsManager()->SweepAlongVector(sweep);
         }),
         L"Sheet:SweepAlongVector:1", L"Vector", {{L"X", L"0mm"}, {L"Y", L"0mm"}, {L"Z", L"h"}},
         [](CSolidraManager& hub, bool original) {
             auto* sweep = dynamic_cast<CVectorSweepParameters*>(LastRecordOf(hub, L"Sheet"));
             ASSERT_TRUE(sweep);
             EXPECT_NEAR(MmOf(sweep->GetSweepVectorZ()), 3, 1e-12);
             EXPECT_FALSE(sweep->GetCheckFaceFaceIntersection()) << "the edit hands over a new record";
             EXPECT_NEAR(PartVolumeOf(hub, L"Sheet"), 2 * 3 * 3, 1e-9);
         }},
        {"part name", &BuildBox, L"Box1", L"Name", {{L"Value", L"Plate"}},
         [](CSolidraManager& hub, bool original) {
             EXPECT_FALSE(hub.FindPartByName(L"Box1"));
             // The volume is asked for under the new name, which shows that this is still the same
             // box and that the rename did not touch the body.
             EXPECT_NEAR(PartVolumeOf(hub, L"Plate"), 6, 1e-9);
         }},
        {"part colour", &BuildBox, L"Box1", L"Color", {{L"R", 10}, {L"G", 300}, {L"B", 30}},
         [](CSolidraManager& hub, bool original) {
             auto* part = dynamic_cast<CPart*>(hub.FindPartByName(L"Box1"));
             ASSERT_TRUE(part);
             short r = 0, g = 0, b = 0;
             part->GetColor(r, g, b);
             EXPECT_EQ(r, 10);
             EXPECT_EQ(b, 30);
             // Red and blue are taken although green is refused, so the components are judged one
             // by one. The check only says that green is not 300, which avoids tying it to the
             // part's default colour.
             EXPECT_NE(g, 300) << "a component out of range keeps the current one";
         }},
        {"part model flag", &BuildBox, L"Box1", L"Model", {{L"Value", false}},
         [](CSolidraManager& hub, bool original) {
             IHistoryPart* part = hub.FindPartByName(L"Box1");
             ASSERT_TRUE(part);
             // The row and the flag have opposite senses: "Model" set to false sets kNonModel.
             // Masking first keeps the part's other flags out of the comparison.
             EXPECT_EQ(part->GetFlags() & CPartAttributes::kNonModel, CPartAttributes::kNonModel);
         }},
        {"relative system origin by an expression", &BuildRelativeCS, L"Feed", L"Origin",
         {{L"X", L"2*h"}, {L"Y", L"1mm"}, {L"Z", L"0mm"}},
         [](CSolidraManager& hub, bool original) {
             const CRelativeCSParameters* p = RelativeRecordOf(hub, L"Feed");
             ASSERT_TRUE(p);
             EXPECT_EQ(p->GetValue(0).GetValueText(), L"2*h");
             EXPECT_NEAR(MmOf(p->GetValue(1)), 1, 1e-12);
             // The transform carries points of the system into the model, so the image of (0, 0,
             // 0) is the origin as regenerated. Checking it as well as the record's text catches
             // an edit that changes the parameter without moving the system: 2*h must arrive as 6.
             const CTransf3D* t = SystemNamed(hub, L"Feed")->GetTransform();
             ASSERT_TRUE(t);
             const CPos3D o = t->Transform(CPos3D(0, 0, 0));
             EXPECT_NEAR(o.x(), 6, 1e-9) << "the system moved (model units)";
         }},
        {"relative system on another reference",
         [](CDesign* design, CSolidraManager& hub) {
             // "Base" lies at z = h and is made first, so that it can be chosen as a reference.
             // "Feed" is built in the working system at x = h and gains the shift in Z only
             // through the edit.
             return BuildNamedRelativeCS(design, L"Base", L"0mm", L"h") && BuildRelativeCS(design, hub);
         },
         L"Feed", L"Reference CS", {{L"Value", L"Base"}},
         [](CSolidraManager& hub, bool original) {
             ICoordinateSystem* feed = SystemNamed(hub, L"Feed");
             ASSERT_TRUE(feed && feed->GetOperation()->GetReferenceCoordinateSystemConst());
             EXPECT_EQ(feed->GetOperation()->GetReferenceCoordinateSystemConst()->GetName(), L"Base");
             // The two shifts add up: Feed's own x = 3 is kept, and the z = 3 comes from Base,
             // which gives the origin (3, 0, 3).
             const CPos3D o = feed->GetTransform()->Transform(CPos3D(0, 0, 0));
             EXPECT_NEAR(o.x(), 3, 1e-9);
             EXPECT_NEAR(o.z(), 3, 1e-9) << "the system moved with its new reference";
         }},
        {"relative system renamed", &BuildRelativeCS, L"Feed", L"Name", {{L"Value", L"Port"}},
         [](CSolidraManager& hub, bool original) {
             EXPECT_TRUE(SystemNamed(hub, L"Port"));
             EXPECT_FALSE(SystemNamed(hub, L"Feed"));
         }},
        {"plane normal and its root", &BuildPlane, L"Cut", L"Normal",
         {{L"X", L"h"}, {L"Y", L"0mm"}, {L"Z", L"0mm"}},
         [](CSolidraManager& hub, bool original) {
             IPlane3DDefinition* plane = ReferenceNamed<IPlane3DDefinition>(hub, L"Cut");
             ASSERT_TRUE(plane);
             double normal[3];
             plane->GetNormal(normal);
             // Only the direction is tested, not the length, so the check holds whether or not the
             // kernel returns a unit vector.
             EXPECT_GT(normal[0], 0);
             EXPECT_NEAR(normal[2], 0, 1e-12) << "the plane was evaluated anew";
         }},
        {"point position", &BuildPoint, L"Probe", L"Position", {{L"X", L"h+1mm"}, {L"Y", L"0mm"}, {L"Z", L"2mm"}},
         [](CSolidraManager& hub, bool original) {
             IPoint3DDefinition* point = ReferenceNamed<IPoint3DDefinition>(hub, L"Probe");
             ASSERT_TRUE(point);
             CPos3D at;
             ASSERT_TRUE(point->GetPosition(at));
             // h+1mm is 3 + 1 = 4, read from the evaluated point and not from the record, so it
             // also shows that the point was regenerated.
             EXPECT_NEAR(at.x(), 4, 1e-9);
             EXPECT_NEAR(at.z(), 2, 1e-9);
         }},
        {"point colour", &BuildPoint, L"Probe", L"Color", {{L"R", 10}, {L"G", 20}, {L"B", 30}},
         [](CSolidraManager& hub, bool original) {
             IPoint3DDefinition* point = ReferenceNamed<IPoint3DDefinition>(hub, L"Probe");
             ASSERT_TRUE(point);
             short r, g, b;
             point->GetColor(r, g, b);
             // The three components are packed into one number, 10 * 65536 + 20 * 256 + 30 =
             // 660510, so a single comparison covers them and would also notice two that were
             // swapped.
             EXPECT_EQ(r * 65536 + g * 256 + b, 10 * 65536 + 20 * 256 + 30);
         }},
        {"entity list renamed to a name in use", &BuildObjectList, L"Boards", L"Name", {{L"Value", L"Box2"}},
         [](CSolidraManager& hub, bool original) {
             std::vector<IGeometryEntityListOperation*> lists;
             hub.GetGeometryManager()->GetGeomOperationsManager()->GetEntityLists(lists, 3);
             std::vector<AString> names;
             for (IGeometryEntityListOperation* l : lists)
                 names.push_back(l->GetName());
             // Both counts must be 0: the old name is gone, and the wanted one belongs to a part,
             // so the list gets a variant of it. Lists and parts therefore share their names, and
             // the part keeps the one it had.
             EXPECT_EQ(std::count(names.begin(), names.end(), L"Boards"), 0);
             EXPECT_EQ(std::count(names.begin(), names.end(), L"Box2"), 0) << "the name is made unique";
             EXPECT_TRUE(hub.FindPartByName(L"Box2"));
         }},
        {"thickened sheet by an expression", SheetThen([](CGeometryManager& m, int sheet) {
             CSheetThickenParameters thicken(&m, sheet, Units::kMillimeter);
             thicken.SetThickness(MmText(L"1mm"));
             return m.GetGeomOperationsManager()->ThickenSheet(thicken);
         }),
         L"Sheet:ThickenSheet:1", L"Thickness", {{L"Value", L"h"}},
         [](CSolidraManager& hub, bool original) {
             auto* thicken = dynamic_cast<CSheetThickenParameters*>(LastRecordOf(hub, L"Sheet"));
             ASSERT_TRUE(thicken);
             EXPECT_EQ(thicken->GetThickness().GetValueText(), L"h");
             // The sheet of 2 by 3 mm thickened by h = 3 mm has the volume 18.
             EXPECT_NEAR(PartVolumeOf(hub, L"Sheet"), 2 * 3 * 3, 1e-9);
         }},
        {"sweep around an axis", SheetThen([](CGeometryManager& m, int sheet) {
             CAxisSweepParameters sweep(&m, Units::kMillimeter, sheet);
             sweep.SetSweepAxis(0);
             sweep.SetSweepAngle(Value(L"90deg", Units::kNoUnits));
             // Set so that the check can see it survive. Unlike the sweep along a vector, this
             // edit is laid over the existing record, and no row shows this field.
             sweep.SetCheckFaceFaceIntersection(true);
             return m.GetGeomOperationsManager()->SweepAroundAxis(sweep);
         }),
         L"Sheet:SweepAroundAxis:1", L"Angle", {{L"Value", L"180deg"}},
         [](CSolidraManager& hub, bool original) {
             auto* sweep = dynamic_cast<CAxisSweepParameters*>(LastRecordOf(hub, L"Sheet"));
             ASSERT_TRUE(sweep);
             if (original) {
                 EXPECT_TRUE(sweep->GetCheckFaceFaceIntersection()) << "a field no row shows keeps its value";
             }
             // The 2 by 3 sheet turned half round the X axis: its area 6 about a radius of 1.5.
             EXPECT_NEAR(PartVolumeOf(hub, L"Sheet"), 6 * 1.5 * std::numbers::pi, 1e-6);
         }},
        {"subtraction suppressed", &BuildSubtraction, L"Box1:Subtract:1", L"Suppress Command", {{L"Value", true}},
         [](CSolidraManager& hub, bool original) {
             // 6 is the whole of Box1; with the subtraction in force it would be 5.
             EXPECT_NEAR(PartVolumeOf(hub, L"Box1"), 1 * 2 * 3, 1e-9) << "the tool no longer cuts";
         }},
        {"equation curve end by an expression",
         Primitive<CEquationBasedCurveParameters>(
             L"Curve1",
             [](CEquationBasedCurveParameters& r) {
                 // The formulas give metres.
                 r.SetXtFunction(Value(L"0.001*_t", Units::kMillimeter));
                 // A result in metres becomes millimetres by a factor of 1000: at _t = 6 the Y
                 // formula gives 0.012, which is the 12 mm the check expects, and the X formula
                 // 0.006, or 6 mm.
                 r.SetYtFunction(Value(L"0.002*_t", Units::kMillimeter));
                 r.SetZtFunction(Value(L"0", Units::kMillimeter));
                 r.SetTStart(NoUnit(0));
                 // The curve first runs to 3. The row then takes "2*h/1mm", where dividing by a
                 // length leaves the plain number 6; "2*h" alone would be a length and not fit a
                 // parameter without units.
                 r.SetTEnd(NoUnit(3));
                 r.SetNumOfPointsOnCurve(NoUnit(10));
             },
             [](Ops& o, const CEquationBasedCurveParameters& r) { return o.CreateEquationCurve(r); }),
         L"Curve1:CreateEquationCurve:1", L"End _t", {{L"Value", L"2*h/1mm"}},
         [](CSolidraManager& hub, bool original) {
             CPos3D low, high;
             ASSERT_TRUE(PartBoxOf(hub, L"Curve1", low, high));
             EXPECT_NEAR(high.x(), 6, 1e-6) << "the curve runs to _t = 6";
             EXPECT_NEAR(high.y(), 12, 1e-6);
         }},
        {"bond wire first height",
         Primitive<CBondwireParameters>(
             L"Wire1",
             [](CBondwireParameters& p) {
                 // Type 0 is the wire the row test below sees as "JEDEC 4-Point". The angles are
                 // filled in too, though a wire of this type shows no rows for them.
                 p.SetWireType(0);
                 p.SetAxis(2);
                 p.wireDiameter = MmText(L"0.025mm");
                 p.numSides = NoUnit(6);
                 p.xPadPos = MmText(L"0mm"), p.yPadPos = MmText(L"0mm"), p.zPadPos = MmText(L"0mm");
                 p.xDir = MmText(L"1mm"), p.yDir = MmText(L"0mm"), p.zDir = MmText(L"0mm");
                 p.distance = MmText(L"1mm");
                 p.h1 = MmText(L"0.2mm");
                 p.h2 = MmText(L"0.1mm");
                 p.alpha = Value(L"80deg", Units::kNoUnits);
                 p.beta = Value(L"5deg", Units::kNoUnits);
             },
             [](Ops& o, const CBondwireParameters& r) { return o.CreateBondWire(r); }),
         L"Wire1:CreateBondWire:1", L"H1", {{L"Value", L"h/10"}},
         [](CSolidraManager& hub, bool original) {
             auto* wire = dynamic_cast<CBondwireParameters*>(FirstRecordOf(hub, L"Wire1"));
             ASSERT_TRUE(wire);
             EXPECT_EQ(wire->h1.GetValueText(), L"h/10");
             CPos3D low, high;
             ASSERT_TRUE(PartBoxOf(hub, L"Wire1", low, high));
             // h/10 is 0.3 mm, up from 0.2 mm. The tolerance of 0.03 leaves room for the wire's
             // own thickness of 0.025 mm about its centre line, yet is small enough to exclude the
             // old height.
             EXPECT_NEAR(high.z(), 0.3, 0.03) << "the wire rises to the new height";
         }},
        {"plug-in part parameter by an expression", &BuildPlugInPart, L"NamedBox1:CreateUserDefinedPart:1",
         L"Height", {{L"Value", L"h"}},
         [](CSolidraManager& hub, bool original) {
             EXPECT_NEAR(PartVolumeOf(hub, L"NamedBox1"), 4 * 4 * 3, 1e-6);
         }},
        {"polyline segment point by an expression",
         Primitive<CPolylineParameters>(
             L"Pline",
             [](CPolylineParameters& r) {
                 // Three points and two segments. Segments count from 0, so "Segment1" in the
                 // server name is the second one, from point 1 to point 2; its row "Point2" is
                 // therefore the polyline's point 2, which is what the check reads.
                 CPolylineParameters::CreateFromPoints(r, Units::kMillimeter,
                                                       {CPos3D(0, 0, 0), CPos3D(4, 0, 0), CPos3D(4, 3, 0)},
                                                       {{0, 0}, {0, 1}});
             },
             [](Ops& o, const CPolylineParameters& r) { return o.CreatePolyline(r); }),
         L"Pline:CreatePolyline:2:Segment1", L"Point2", {{L"X", L"4mm"}, {L"Y", L"h+2mm"}, {L"Z", L"0mm"}},
         [](CSolidraManager& hub, bool original) {
             auto* polyline = dynamic_cast<CPolylineParameters*>(FirstRecordOf(hub, L"Pline"));
             ASSERT_TRUE(polyline && polyline->GetNumPoints() == 3);
             EXPECT_EQ(polyline->GetPoint(2)->GetY().GetValueText(), L"h+2mm");
             CPos3D low, high;
             ASSERT_TRUE(PartBoxOf(hub, L"Pline", low, high));
             // h+2mm is 5 mm, where the corner stood at 3 mm before.
             EXPECT_NEAR(high.y(), 5, 1e-6) << "the wire follows its new point";
         }},
        {"region padding by an expression",
         [](CDesign* design, CSolidraManager& hub) {
             // The box has to exist before the region, since the region takes its size from the
             // model and adds the paddings to it. Primitive returns a function, which is called on
             // the spot with the same design.
             return BuildBox(design, hub) &&
                    Primitive<CRegionParameters>(
                        L"Region",
                        [](CRegionParameters& r) {
                            CRegionParameters::Padding paddings[6];
                            for (auto& padding : paddings)
                                padding = {CRegionParameters::kAbsoluteOffset, MmText(L"1mm")};
                            r.SetPaddings(paddings);
                        },
                        [](Ops& o, const CRegionParameters& r) { return o.CreateRegion(r); })(design, hub);
         },
         L"Region:CreateRegion:1", L"+X Padding Data", {{L"Value", L"h"}},
         [](CSolidraManager& hub, bool original) {
             // Box1 is 1 by 2 by 3 mm: the region grows from 3 by 4 by 5 to 5 by 4 by 5.
             EXPECT_NEAR(PartVolumeOf(hub, L"Region"), 5 * 4 * 5, 1e-4) << "the box is measured with its tolerance";
         }},
        {"split keeps the other side",
         [](CDesign* design, CSolidraManager& hub) {
             // Box1 from z = -1 to 2, split at the XY plane keeping the upper part.
             return ShellTest::MakeBox(design, L"Box1", MmText(L"0mm"), MmText(L"0mm"), MmText(L"-1mm"),
                                       MmText(L"1mm"), MmText(L"2mm"), MmText(L"3mm")) &&
                    ShellTest::RunModelCommand(design, L"Split", [](CSolidraManager& h) {
                        CGeometryManager* m = h.GetGeometryManager();
                        CSplitToParameters split(m, h.FindPartByName(L"Box1")->GetID());
                        // Plane 0 is the one the "Plane" row shows as "XY".
                        split.SetSplitPlane(0);
                        split.SetWhichSide(CSplitToParameters::kPositiveOnly);
                        std::vector<IPart*> made;
                        return m->GetGeomOperationsManager()->Split(split, made);
                    });
         },
         L"Box1:SplitEdit:1", L"Keep side", {{L"Value", L"Negative"}},
         [](CSolidraManager& hub, bool original) {
             // The box runs from z = -1 to 2, so the lower part is 1 mm high with a volume of 2
             // and the upper one 2 mm high with a volume of 4. The uneven split makes it clear
             // which side was kept.
             EXPECT_NEAR(PartVolumeOf(hub, L"Box1"), 1 * 2 * 1, 1e-9) << "the lower part is kept";
             auto* split = SplitRecordOf(hub, L"Box1");
             ASSERT_TRUE(split);
             EXPECT_EQ(split->GetWhichSide(), CSplitToParameters::kNegativeOnly);
         }},
        {"scale factor",
         Transformed([](CGeometryManager& m, int id) {
             // A scale has factors, not lengths, hence a record without units. Beginning at 1, 1,
             // 1 leaves the box as it is, and the edit to 2 in X doubles the volume from 6 to 12.
             CScaleParameters scale(&m, Units::kNoUnits, id);
             scale.SetScale(Value(L"1", Units::kNoUnits), Value(L"1", Units::kNoUnits), Value(L"1", Units::kNoUnits));
             return m.GetGeomOperationsManager()->Scale(scale);
         }),
         L"Box1:Scale:1", L"Scale of X", {{L"Value", L"2"}},
         [](CSolidraManager& hub, bool original) { EXPECT_NEAR(PartVolumeOf(hub, L"Box1"), 2 * 1 * 2 * 3, 1e-9); }},
    };
    return cases;
}

const EditCase& CaseNamed(const char* what)
{
    for (const EditCase& c : PropertyEditCases())
        if (std::string(c.what) == what)
            return c;
    ADD_FAILURE() << "no case " << what;
    // A reference must be returned in any event, so a misspelt name yields the first case. The
    // failure added above still fails the test, though its later messages may then be about the
    // wrong part.
    return PropertyEditCases().front();
}

// The helpers follow a row's way through the program: Edit sends a script block through the
// property-change playback, Check reads the result, and ReplayedOnCopy sends the recorded block
// through the scripting object instead. Tests that need several rows in one command use EditRows
// further down.
class PropertyServersTest : public ShellTest {
protected:
    void SetUp() override
    {
        // The base class must run first, because the path below is built from its folder.
        ShellTest::SetUp();
        // The desktop's personal library lies in its temporary folder.
        const std::filesystem::path installed =
            m_folder / "temp/PersonalLib/UserDefinedPrimitives/Boxes/libNamedBox.so";
        std::filesystem::create_directories(installed.parent_path());
        // copy_file throws if the target already exists, so this counts on a folder that does not
        // yet hold the plug-in. It has to be in place before BuildPlugInPart asks for
        // "Boxes/NamedBox".
        std::filesystem::copy_file(NAMED_BOX_PLUGIN, installed);
    }
    CDesign* NewDesignWithH()
    {
        CDesign* design = NewDesign(L"Design1");
        // The variable is set before any part is built, since the builders use "h" in their sizes.
        // The "&&" keeps a missing design from being used; the test then fails here and is given
        // null.
        EXPECT_TRUE(design && design->SetVariable(L"h", Value(L"3mm", Units::kNoUnits)));
        return design;
    }
    // The design's stored form as one text. The tests compare it whole, before and after a step,
    // so a change in a field they do not name is noticed as well.
    std::string Stored(CDesign* design) { return StoredDesign(design); }
    IPropServer* ServerOf(CDesign* design, const AString& name)
    {
        return HubOf(design).GetDataManager()->FindPropServerByName(name);
    }
    // The window's edit of one row: the row's block read into a copy of
    // the shown row, run as the host's property-change command. 0, or the
    // playback's code with its text.
    int Edit(CDesign* design, const AString& server, const AString& row,
             const std::vector<io::CBlock_item>& values, AString& error)
    {
        // The block has the shape of a recorded line's argument: the tab, the server, then one
        // sub-block named after the row with its values. The window's edit and the script replay
        // can so be compared on equal terms.
        io::CBlock changed(L"ChangedProps");
        IPropServer* target = ServerOf(design, server);
        // For a server that does not exist there is no tab to ask for, and "Command" stands in.
        // The block stays complete, and the refusal comes from the playback, which is what the
        // "Box9" case wants to see.
        changed.Add(L"Tab", target ? target->GetTabName() : AString(L"Command"));
        changed.Add(L"Server", server);
        io::CBlock& rowBlock = changed.AddBlock(row);
        for (const io::CBlock_item& item : values)
            rowBlock.AddItem(item);
        // Must stay alive until the playback has returned: expressions such as "2*h" are evaluated
        // during it, and need the design's variables.
        MethodScope scope(design);
        CSolidraEditor& editor = EditorOf(design);
        return PropChangeCommand::DoScriptPlayback(
            ScriptArgInfo(changed), error, design->GetMainEditorInstance()->GetProject(),
            design->GetMainEditorInstance(), HubOf(design).GetEditor(),
            [&editor](const AString& name) { return editor.GetObjectByName(name); });
    }
    // The design saved there, opened, with the recorded property change run
    // on it through the scripting object; null when either fails.
    CDesign* ReplayedOnCopy(const AString& saved, const ScriptArgInfo& recorded)
    {
        AString error;
        CDesign* copy = Project().OpenDesign(saved, error);
        EXPECT_TRUE(copy) << error.ToUtf8();
        IDispatch* object = copy ? EditorOf(copy).CreateScriptingObject(nullptr) : nullptr;
        if (!object)
            return nullptr;
        // The recorded argument is turned into a variant and goes in by the way a script would
        // use, so this tests the method's conversion as well as the change itself.
        CallResult replayed = Call(object, L"ChangeProperty", {ScriptArgToVariant(recorded)});
        // The reference from CreateScriptingObject is given back as soon as the call is done,
        // ahead of the checks, so no outcome can skip it.
        object->Release();
        EXPECT_EQ(replayed.hr, S_OK) << replayed.code << " " << AString(replayed.description).ToUtf8();
        // The copy is still open when it is returned, and the caller has to close it. Null tells
        // the caller to stop before comparing designs.
        return replayed.hr == S_OK ? copy : nullptr;
    }
    void Check(const EditCase& c, CDesign* design, const char* when, bool original = true)
    {
        SCOPED_TRACE(when);
        // The checks evaluate expressions such as "h" and need the variables in force. An ASSERT
        // inside a check leaves only that check's lambda: the failure is recorded, but Check and
        // the test carry on.
        MethodScope scope(design);
        c.check(HubOf(design), original);
    }
    // The design's variables in force, as while a script method runs.
    struct MethodScope {
        VariableNameSpace space{true, true, 0};
        explicit MethodScope(CDesign* design) { design->FillVariableNameSpace(space, false); }
    };
};
} // namespace

// For each case in turn: build, save, edit, undo, redo, close, then replay the recorded line on
// the saved copy. The order matters: the file must hold the state before the edit, and the undo
// count is read after the build so that the edit accounts for exactly one more.
TEST_F(PropertyServersTest, AnEditIsOneUndoStepAndItsScriptLineRebuildsTheDesign)
{
    for (const EditCase& c : PropertyEditCases()) {
        SCOPED_TRACE(c.what);
        CDesign* design = NewDesignWithH();
        ASSERT_TRUE(c.build(design, HubOf(design)));
        const AString saved = PathOf("before.design");
        AString error;
        ASSERT_TRUE(Project().SaveDesign(*design, saved, error)) << error.ToUtf8();
        const std::string before = Stored(design);
        CCommandExecutor& executor = design->GetExecutor();
        const size_t steps = executor.GetUndoCount();

        ASSERT_EQ(Edit(design, c.server, c.row, c.values, error), 0) << error.ToUtf8();
        Check(c, design, "after the edit");
        // An assertion that stops the test, because the lines below read the last command and
        // would otherwise look at the build's command.
        ASSERT_EQ(executor.GetUndoCount(), steps + 1) << "one undo step";
        EXPECT_EQ(executor.GetLastCommand()->GetUndoString(), L"Change Property");
        const AString line = executor.GetScriptLines().back();
        // Position 0 means the line begins with this text; a match further along would give
        // another number. The server name is looked for separately, as other text stands between
        // the two.
        EXPECT_EQ(line.find(L"oEditor.ChangeProperty([\"NAME:ChangedProps\", \"Tab:=\", "), 0u) << line.ToUtf8();
        EXPECT_NE(line.find(L"\"Server:=\", \"" + AString(c.server) + L"\""), AString::npos) << line.ToUtf8();
        std::vector<ScriptArgInfo> recorded;
        executor.GetLastCommand()->GetScriptArguments(recorded);
        ASSERT_EQ(recorded.size(), 1u);
        const std::string after = Stored(design);
        // Stops the test if the edit left no trace in the stored form, since the undo and redo
        // comparisons that follow would then hold without proving anything.
        ASSERT_NE(after, before);

        ASSERT_TRUE(design->Undo());
        // Comparing inside EXPECT_TRUE keeps the two long texts out of the failure output, where
        // EXPECT_EQ would print them.
        EXPECT_TRUE(Stored(design) == before) << "undo gives back the stored design";
        ASSERT_TRUE(design->Redo());
        EXPECT_TRUE(Stored(design) == after) << "redo gives the edit again";
        Check(c, design, "after redo");
        // The design is closed before its saved copy is opened. What the replay needs, the
        // recorded argument and the stored text, has been copied into locals by then.
        ASSERT_TRUE(Project().CloseDesign(design));

        // The recorded line on a copy saved before the edit.
        CDesign* copy = ReplayedOnCopy(saved, recorded.front());
        ASSERT_TRUE(copy);
        EXPECT_TRUE(Stored(copy) == after) << "the replayed line gives the same design";
        // False tells the check that this design came from a file, so flags the file does not keep
        // are passed over.
        Check(c, copy, "on the copy", false);
        ASSERT_TRUE(Project().CloseDesign(copy));
    }
}

TEST_F(PropertyServersTest, RefusedValuesChangeNothingAndAnswerWithTheReason)
{
    CDesign* design = NewDesignWithH();
    // The builders of three cases go into one design, which works because their parts have
    // different names. The edits those cases describe are not run here.
    ASSERT_TRUE(CaseNamed("cylinder radius in inches").build(design, HubOf(design)));
    ASSERT_TRUE(CaseNamed("sphere radius").build(design, HubOf(design)));
    ASSERT_TRUE(BuildBox(design, HubOf(design)));
    const std::string before = Stored(design);
    const size_t steps = design->GetExecutor().GetUndoCount();
    struct Refused {
        const char* what;
        const wchar_t* server;
        const wchar_t* row;
        const wchar_t* value;
        // In this table 515 answers a row or text that is refused before it reaches the record,
        // such as a wrong unit kind, an unknown variable or a read-only row. 514 answers a missing
        // object or a value the record itself turns down.
        int code;
        const wchar_t* inText; // in the answer's text, or null
        int messageID;         // the record's validation message (catalog 7), or 0
    };
    const Refused cases[] = {
        {"an angle for a length", L"Cyl1:CreateCylinder:1", L"Radius", L"30deg", 515, L"unit kind", 0},
        {"an unknown variable", L"Cyl1:CreateCylinder:1", L"Radius", L"w+1mm", 515, L"w", 0},
        {"a text that does not parse", L"Cyl1:CreateCylinder:1", L"Height", L"3mm+", 515, nullptr, 0},
        {"a negative radius", L"Sph1:CreateSphere:1", L"Radius", L"-1mm", 514, nullptr, 27},
        {"a read-only row", L"Cyl1:CreateCylinder:1", L"Command", L"CreateBox", 515, L"read-only", 0},
        {"a row the server does not show", L"Box1:CreateBox:1", L"Radius", L"1mm", 515, L"Radius", 0},
        {"an object that does not exist", L"Box9:CreateBox:1", L"XSize", L"1mm", 514, L"Box9", 0},
    };
    for (const Refused& r : cases) {
        SCOPED_TRACE(r.what);
        // The count is taken before each edit and compared afterwards, so messages left by earlier
        // cases do not matter. With 0 the case makes no claim about messages.
        const int messagesBefore = r.messageID ? MessageCount(7, r.messageID) : 0;
        AString error;
        EXPECT_EQ(Edit(design, r.server, r.row, {{L"Value", r.value}}, error), r.code);
        if (r.inText) {
            EXPECT_NE(error.find(r.inText), AString::npos) << error.ToUtf8();
        }
        if (r.messageID) {
            EXPECT_EQ(MessageCount(7, r.messageID), messagesBefore + 1) << "the record's own message";
        }
        EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps);
        // Since each refused edit must leave the design as it was, one "before" text serves the
        // whole loop, and the first case that changes something is the one that fails.
        EXPECT_TRUE(Stored(design) == before);
    }
}

// A transparency beyond the range 0 to 1 is refused with the record's
// message, without an assertion and without a recorded line; 1 is taken.
TEST_F(PropertyServersTest, ATransparencyOutsideZeroToOneIsRefused)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(BuildBox(design, HubOf(design)));
    const std::string before = Stored(design);
    CCommandExecutor& executor = design->GetExecutor();
    const size_t steps = executor.GetUndoCount();
    const size_t lines = executor.GetScriptLines().size();
    // One value above the range and one below it, so both ends are tested. The accepted 1.0 after
    // the loop shows that the upper limit itself belongs to the range.
    for (double value : {1.5, -0.25}) {
        SCOPED_TRACE(value);
        const int messagesBefore = MessageCount(7, 39);
        // A fresh capture for each value, so that an assertion raised by the first cannot be
        // counted against the second.
        AssertCapture asserts;
        AString error;
        EXPECT_EQ(Edit(design, L"Box1", L"Transparent", {io::CBlock_item(L"Value", value)}, error), 514);
        EXPECT_NE(error.find(L"Box1"), AString::npos) << error.ToUtf8();
        EXPECT_TRUE(asserts.Failures().empty());
        EXPECT_EQ(MessageCount(7, 39), messagesBefore + 1) << "the record's own message";
        EXPECT_EQ(executor.GetUndoCount(), steps);
        // The script lines are counted apart from the undo steps, because a refused edit must not
        // leave a line that would be refused again on replay.
        EXPECT_EQ(executor.GetScriptLines().size(), lines);
        EXPECT_TRUE(Stored(design) == before);
    }
    AString error;
    ASSERT_EQ(Edit(design, L"Box1", L"Transparent", {io::CBlock_item(L"Value", 1.0)}, error), 0) << error.ToUtf8();
    auto* box = dynamic_cast<CPart*>(HubOf(design).FindPartByName(L"Box1"));
    ASSERT_TRUE(box);
    // Exact comparison is fine here, as 1.0 is stored without rounding.
    EXPECT_EQ(box->GetTransparency(), 1.0);
}

TEST_F(PropertyServersTest, RowsFlagsAndNamesOfTheServers)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(BuildBox(design, HubOf(design)));
    IPropServer* box = ServerOf(design, L"Box1:CreateBox:1");
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetName(), L"Box1:CreateBox:1");
    EXPECT_EQ(box->GetPropType(), 20);
    PropList rows;
    // 20 is the type of the "Command" tab, where operations show their rows, and 19 that of
    // "Attribute", where parts do. A server asked for a tab that is not its own gives no rows and
    // refuses to set any.
    box->GetProps(rows, nullptr, 20, 0);
    std::vector<AString> names;
    for (const auto& row : rows.GetProps())
        names.push_back(row->PropertyName());
    // The whole list is compared, so this fixes the order of the rows as well as their names. For
    // the part further down only the presence of some rows is checked, which leaves room for
    // others.
    EXPECT_EQ(names, (std::vector<AString>{L"Command", L"Coordinate System", L"Position", L"XSize", L"YSize", L"ZSize"}));
    EXPECT_TRUE(rows.FindProp(L"Command")->IsReadOnly());
    EXPECT_EQ(rows.FindProp(L"XSize")->GetFlags(), (PropFlag{8, 11}));
    EXPECT_EQ(rows.FindProp(L"Position")->GetFlags(), PropFlag{8});
    PropList other;
    box->GetProps(other, nullptr, 19, 0);
    EXPECT_EQ(other.size(), 0u) << "another tab gets no rows";
    EXPECT_FALSE(box->SetProps({}, nullptr, 19));

    IPropServer* part = ServerOf(design, L"Box1");
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetPropType(), 19);
    PropList partRows;
    part->GetProps(partRows, nullptr, 19, 0);
    for (const wchar_t* row : {L"Name", L"Orientation", L"Model", L"Display Wireframe", L"Color"})
        EXPECT_TRUE(partRows.DoesPropExist(row)) << AString(row).ToUtf8();
    auto* orientation = dynamic_cast<MenuProp*>(partRows.FindProp(L"Orientation"));
    ASSERT_TRUE(orientation);
    EXPECT_EQ(orientation->GetChoices().back(), L"Not Assigned");
}

TEST_F(PropertyServersTest, RectangleSizeRowsReadUnderTheAxisWhereTheyStandInTheEdit)
{
    // Axis 2 shows XSize (Width) and YSize (Height). An edit that sets the
    // axis to 0 and then XSize ignores the size (X is across axis 0); with
    // XSize before the axis the size goes to the Width.
    for (bool axisFirst : {true, false}) {
        SCOPED_TRACE(axisFirst ? "axis first" : "axis last");
        // Both designs stay open during the test, hence two names. The variable h is not needed,
        // since the sizes are plain lengths.
        CDesign* design = NewDesign(axisFirst ? L"DesignA" : L"DesignB");
        ASSERT_TRUE(RunModelCommand(design, L"Create", [](CSolidraManager& hub) {
            return MakeRecordPart<CRectangleParameters>(
                *hub.GetGeometryManager(), L"Rect1",
                [](CRectangleParameters& r) {
                    r.SetValues(MmText(L"0mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"2mm"), MmText(L"3mm"), 2);
                },
                [](CGeomOperationsManager& o, const CRectangleParameters& r) { return o.CreateRectangle(r); });
        }));
        IPropServer* server = ServerOf(design, L"Rect1:CreateRectangle:1");
        ASSERT_TRUE(server);
        PropList shown;
        server->GetProps(shown, nullptr, 20, 0);
        ASSERT_TRUE(shown.DoesPropExist(L"XSize") && shown.DoesPropExist(L"YSize") && !shown.DoesPropExist(L"ZSize"));
        // Rows are changed on clones, so the shown list stays as the server gave it and can serve
        // as the old state.
        auto axis = shown.FindProp(L"Axis")->Clone();
        static_cast<MenuProp&>(*axis).SelectText(L"X");
        auto size = shown.FindProp(L"XSize")->Clone();
        static_cast<ValueProp&>(*size).SetValueBase(MmText(L"5mm"));
        std::vector<std::unique_ptr<Property>> rows;
        // The order of this vector is the order in which the rows are applied, which is the point
        // of the test. Only the operand that is chosen gets moved from, so the other row is still
        // there for the next line.
        rows.push_back(axisFirst ? std::move(axis) : std::move(size));
        rows.push_back(axisFirst ? std::move(size) : std::move(axis));
        PropChangeList changes;
        AString error;
        ASSERT_TRUE(PropChangeCommand::MakeChangeList(*server, std::move(rows), changes, error)) << error.ToUtf8();
        ASSERT_TRUE(design->ExecuteCommand(new PropChangeCommand(
            design->GetMainEditorInstance()->GetProject(), design->GetMainEditorInstance(), HubOf(design).GetEditor(),
            [&](const AString& name) { return ServerOf(design, name); }, server->GetName(), 20, L"Command",
            std::move(changes))));
        auto* rect = dynamic_cast<CRectangleParameters*>(FirstRecordOf(HubOf(design), L"Rect1"));
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->GetWhichAxis(), 0);
        // With the axis first, XSize arrives when the axis is already 0 and the width stays 2.
        // With the size first, axis 2 is still in force and the width becomes 5 before the axis
        // changes. The height is 3 in both runs, as no row for it was sent.
        EXPECT_NEAR(MmOf(rect->GetWidth()), axisFirst ? 2 : 5, 1e-12);
        EXPECT_NEAR(MmOf(rect->GetHeight()), 3, 1e-12);
    }
}

namespace {
// The window's edit of several rows of a server, as the host's property-change command.
bool EditRows(CDesign* design, IPropServer& server, std::vector<std::unique_ptr<Property>> rows)
{
    // The change list pairs the new rows with the server and takes them over, so the caller's rows
    // are gone after this call.
    PropChangeList changes;
    AString error;
    EXPECT_TRUE(PropChangeCommand::MakeChangeList(server, std::move(rows), changes, error)) << error.ToUtf8();
    CSolidraEditor& editor = ShellTest::EditorOf(design);
    // The answer is the command's own: false when nothing was changed or the edit was refused as a
    // whole, and the callers read it that way. Tab type and name come from the server, so the same
    // helper serves parts and operations.
    return design->ExecuteCommand(new PropChangeCommand(
        design->GetMainEditorInstance()->GetProject(), design->GetMainEditorInstance(),
        ShellTest::HubOf(design).GetEditor(), [&editor](const AString& name) { return editor.GetObjectByName(name); },
        server.GetName(), server.GetPropType(), server.GetTabName(), std::move(changes)));
}

// A copy of the server's row of that name.
template <class Row>
std::unique_ptr<Row> RowOf(IPropServer& server, const AString& name)
{
    PropList shown;
    // The rows are read anew on each call, so after an edit or an undo this shows the current
    // state. What it returns is a copy that may be changed without touching the design.
    server.GetProps(shown, nullptr, server.GetPropType(), 0);
    Property* row = shown.FindProp(name);
    EXPECT_TRUE(row) << name.ToUtf8();
    return std::unique_ptr<Row>(row ? dynamic_cast<Row*>(row->Clone().release()) : nullptr);
}
} // namespace

// An edit lays its rows over the operation's record, and what no row shows
// keeps its value; the move, the sweep along a vector and the regular
// polygon hand over a new record instead, whose kernel version is the
// current one (a move's suppression alone rewrites it too).
TEST_F(PropertyServersTest, AnEditKeepsOrRenewsTheFieldsOfTheRecordThatNoRowShows)
{
    // Each case edits one harmless row and asks what became of a field that no row shows. The flag
    // lastOperation picks the record to look at, the part's last or its first, and renewed says
    // whether the edit is expected to replace it.
    struct Case {
        const char* build;
        const wchar_t* server;
        const wchar_t* part;
        bool lastOperation;
        std::function<std::unique_ptr<Property>(IPropServer&)> row;
        bool renewed;
    };
    const Case cases[] = {
        {"cylinder radius in inches", L"Cyl1:CreateCylinder:1", L"Cyl1", false,
         [](IPropServer& server) {
             auto height = RowOf<ValueProp>(server, L"Height");
             height->SetValueBase(MmText(L"4mm"));
             return std::unique_ptr<Property>(std::move(height));
         },
         false},
        {"move vector", L"Box1:Move:1", L"Box1", true,
         [](IPropServer& server) {
             // Only the suppression is sent, not the vector, to show that a move hands over a new
             // record even then.
             auto suppress = RowOf<CheckboxProp>(server, L"Suppress Command");
             suppress->SetCheckboxValue(true);
             return std::unique_ptr<Property>(std::move(suppress));
         },
         true},
        {"regular polygon start makes it covered", L"Poly1:CreateRegularPolygon:1", L"Poly1", false,
         [](IPropServer& server) {
             auto sides = RowOf<ValueProp>(server, L"Number of Segments");
             sides->SetValueBase(Value(L"8", Units::kNoUnits));
             return std::unique_ptr<Property>(std::move(sides));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        CDesign* design = NewDesignWithH();
        ASSERT_TRUE(CaseNamed(c.build).build(design, HubOf(design)));
        // The record is looked up afresh each time it is needed. An edit may put a new one in its
        // place, and a pointer kept from before the edit could then point to a record that is
        // gone.
        const auto record = [&] {
            return c.lastOperation ? LastRecordOf(HubOf(design), c.part) : FirstRecordOf(HubOf(design), c.part);
        };
        ASSERT_TRUE(record());
        const int version = record()->GetKernelVersion();
        // The version is shifted to mark the record. If the edit is laid over it, the shifted
        // number is still there afterwards; if a new record is made, the number is the current one
        // again. The 7 has no meaning beyond being different.
        record()->SetKernelVersion(version + 7);
        IPropServer* server = ServerOf(design, c.server);
        ASSERT_TRUE(server);
        std::vector<std::unique_ptr<Property>> rows;
        rows.push_back(c.row(*server));
        ASSERT_TRUE(EditRows(design, *server, std::move(rows)));
        ASSERT_TRUE(record());
        EXPECT_EQ(record()->GetKernelVersion(), c.renewed ? version : version + 7);
        EXPECT_EQ(record()->IsKernelVersionCurrent(), c.renewed);
        if (auto* move = dynamic_cast<CTranslateParameters*>(record())) {
            // The build moved the box by 1 mm, so the new record must carry that over even though
            // the edit did not mention it.
            EXPECT_NEAR(MmOf(move->GetTranslateVectorX()), 1, 1e-12) << "the vector is rewritten unchanged";
            EXPECT_TRUE(RowOf<CheckboxProp>(*server, L"Suppress Command")->GetCheckboxValue());
        }
    }
}

namespace {
std::vector<AString> RowNames(const PropList& rows)
{
    std::vector<AString> names;
    for (const auto& row : rows.GetProps())
        names.push_back(row->PropertyName());
    return names;
}
} // namespace

// A split edit shows its split's plane and side: a choice of "Positive" and
// "Negative" for one side kept, the read-only "Both" for both.
TEST_F(PropertyServersTest, ASplitShowsItsPlaneSideAndSuppression)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(CaseNamed("split keeps the other side").build(design, HubOf(design)));
    IPropServer* split = ServerOf(design, L"Box1:SplitEdit:1");
    ASSERT_TRUE(split);
    PropList rows;
    split->GetProps(rows, nullptr, 20, 0);
    std::vector<AString> names = RowNames(rows);
    // The row is taken out before the comparison because the split may or may not show it. If it
    // does, the check further down asks that it be read-only.
    std::erase(names, AString(L"Coordinate System"));
    EXPECT_EQ(names, (std::vector<AString>{L"Command", L"Plane", L"Keep side", L"Suppress Command"}));
    auto* plane = dynamic_cast<MenuProp*>(rows.FindProp(L"Plane"));
    auto* side = dynamic_cast<MenuProp*>(rows.FindProp(L"Keep side"));
    ASSERT_TRUE(plane && side);
    EXPECT_EQ(plane->GetSelectedText(), L"XY");
    EXPECT_EQ(side->GetChoices(), (std::vector<AString>{L"Positive", L"Negative"}));
    EXPECT_EQ(side->GetSelectedText(), L"Positive");
    EXPECT_EQ(side->GetFlags(), PropFlag{8});
    if (Property* cs = rows.FindProp(L"Coordinate System")) {
        EXPECT_TRUE(cs->IsReadOnly());
    }

    // Suppressed, the box is whole again.
    auto suppress = RowOf<CheckboxProp>(*split, L"Suppress Command");
    suppress->SetCheckboxValue(true);
    std::vector<std::unique_ptr<Property>> edit;
    edit.push_back(std::move(suppress));
    ASSERT_TRUE(EditRows(design, *split, std::move(edit)));
    // Before the suppression only the upper part is there, with the volume 4; the whole box has 6.
    EXPECT_NEAR(PartVolumeOf(HubOf(design), L"Box1"), 1 * 2 * 3, 1e-9);

    // Both sides kept: the lower half stays, and its side cannot be chosen.
    ASSERT_TRUE(MakeBox(design, L"Slab", MmText(L"5mm"), MmText(L"0mm"), MmText(L"-1mm"), MmText(L"1mm"),
                        MmText(L"1mm"), MmText(L"2mm")));
    // No side is set here, and the record's default keeps both. The slab runs from z = -1 to 1
    // with a volume of 2, so the half that keeps the name "Slab" has 1; the other half is a part
    // of its own.
    ASSERT_TRUE(RunModelCommand(design, L"Split", [](CSolidraManager& h) {
        CGeometryManager* m = h.GetGeometryManager();
        CSplitToParameters both(m, h.FindPartByName(L"Slab")->GetID());
        both.SetSplitPlane(0);
        std::vector<IPart*> made;
        return m->GetGeomOperationsManager()->Split(both, made);
    }));
    IPropServer* bothSides = ServerOf(design, L"Slab:SplitEdit:1");
    ASSERT_TRUE(bothSides);
    PropList bothRows;
    bothSides->GetProps(bothRows, nullptr, 20, 0);
    // The type of the row differs with the split: a menu where a side can be chosen, a text where
    // it cannot. The cast to TextProp tests that.
    auto* text = dynamic_cast<TextProp*>(bothRows.FindProp(L"Keep side"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetText(), L"Both");
    EXPECT_TRUE(text->IsReadOnly());
    EXPECT_NEAR(PartVolumeOf(HubOf(design), L"Slab"), 1, 1e-9);
}

// Asked with the fill flag clear, a polyline shows the cross-section rows
// its type calls for; the tab's own rows show all of them. A region's type
// rows are read-only with the flag set.
TEST_F(PropertyServersTest, TheFillFlagChoosesThePolylineAndRegionRows)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(CaseNamed("polyline segment point by an expression").build(design, HubOf(design)));
    IPropServer* polyline = ServerOf(design, L"Pline:CreatePolyline:1");
    ASSERT_TRUE(polyline);
    // The rows a polyline shows whatever its cross section. The lists below are this one, alone or
    // with the cross-section rows added, so a row inserted here shifts the order expected in all
    // of them.
    const std::vector<AString> common{L"Command", L"Coordinate System", L"Number of points", L"Number of curves",
                                      L"Cross Section", L"Type"};
    PropList byType;
    polyline->GetProps(byType, nullptr, 20, 0);
    EXPECT_EQ(RowNames(byType), common) << "no cross section: no rows after Type";
    PropList all;
    // This call and GetProps with the flag set must give the same rows for the polyline.
    polyline->GetPropsForTab(all, nullptr, 20);
    std::vector<AString> expected = common;
    for (const wchar_t* row : {L"Orientation", L"Width/Diameter", L"Height", L"Number of Segments", L"Bend Type"})
        expected.push_back(row);
    EXPECT_EQ(RowNames(all), expected);
    EXPECT_EQ(all.FindProp(L"Bend Type")->GetFlags(), PropFlag{8});
    PropList flagged;
    polyline->GetProps(flagged, nullptr, 20, 1);
    EXPECT_EQ(RowNames(flagged), expected);

    ASSERT_TRUE(CaseNamed("region padding by an expression").build(design, HubOf(design)));
    IPropServer* region = ServerOf(design, L"Region:CreateRegion:1");
    ASSERT_TRUE(region);
    PropList tab, host;
    region->GetPropsForTab(tab, nullptr, 20);
    region->GetProps(host, nullptr, 20, 1);
    ASSERT_TRUE(tab.FindProp(L"+Z Padding Type") && host.FindProp(L"+Z Padding Type"));
    // For the region the names agree in both calls, and the difference lies in the flags: "+Z
    // Padding Type" can be changed in the tab's own rows and not in the host's, while the
    // padding's data stays editable in both.
    EXPECT_EQ(tab.FindProp(L"+Z Padding Type")->GetFlags(), PropFlag{8});
    EXPECT_EQ(host.FindProp(L"+Z Padding Type")->GetFlags(), PropFlag{3});
    EXPECT_EQ(host.FindProp(L"+Z Padding Data")->GetFlags(), (PropFlag{8, 11}));
    EXPECT_EQ(RowNames(tab), RowNames(host));
}

TEST_F(PropertyServersTest, SuppressionAndParametersChangeTogetherOrNotAtAll)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(CaseNamed("move vector").build(design, HubOf(design))) << "Box1 moved";
    IPropServer* move = ServerOf(design, L"Box1:Move:1");
    ASSERT_TRUE(move);
    const size_t steps = design->GetExecutor().GetUndoCount();
    const std::string before = Stored(design);

    // A vector that is no number: the suppression that came with it is dropped too.
    auto vector = RowOf<V3DPointProp>(*move, L"Move Vector");
    auto suppress = RowOf<CheckboxProp>(*move, L"Suppress Command");
    ASSERT_TRUE(vector && suppress);
    // "abc" is made as a string value, so it does not pass through the parsing that would turn
    // away a bad text earlier; the refusal has to come when the rows are applied.
    vector->SetPoint(Value::MakeString(L"abc"), MmText(L"0mm"), MmText(L"0mm"));
    suppress->SetCheckboxValue(true);
    std::vector<std::unique_ptr<Property>> refused;
    refused.push_back(std::move(vector));
    // The valid row is sent after the bad one. That it has no effect either shows that the edit is
    // dropped as a whole.
    refused.push_back(std::move(suppress));
    EXPECT_FALSE(EditRows(design, *move, std::move(refused)));
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps);
    EXPECT_TRUE(Stored(design) == before);

    // The first pair of rows was moved into the refused edit, so new copies are fetched.
    vector = RowOf<V3DPointProp>(*move, L"Move Vector");
    suppress = RowOf<CheckboxProp>(*move, L"Suppress Command");
    vector->SetPoint(MmText(L"5mm"), MmText(L"0mm"), MmText(L"0mm"));
    suppress->SetCheckboxValue(true);
    std::vector<std::unique_ptr<Property>> rows;
    rows.push_back(std::move(vector));
    rows.push_back(std::move(suppress));
    ASSERT_TRUE(EditRows(design, *move, std::move(rows)));
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps + 1) << "one undo step for both";
    EXPECT_TRUE(RowOf<CheckboxProp>(*move, L"Suppress Command")->GetCheckboxValue());
    ASSERT_TRUE(design->Undo());
    EXPECT_TRUE(Stored(design) == before);
    EXPECT_FALSE(RowOf<CheckboxProp>(*move, L"Suppress Command")->GetCheckboxValue());
}

TEST_F(PropertyServersTest, APartEditWithARefusedNameLeavesOnlyTheNameUnchanged)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(BuildBox(design, HubOf(design)));
    IPropServer* part = ServerOf(design, L"Box1");
    ASSERT_TRUE(part);
    const std::string before = Stored(design);
    const size_t steps = design->GetExecutor().GetUndoCount();
    // Both rows are prepared each time, but the wireframe row is sent only when asked for. It goes
    // ahead of the name, so the first call shows that a name refused later does not take back what
    // was already accepted.
    const auto edit = [&](const AString& newName, bool withWireframe) {
        auto name = RowOf<TextProp>(*part, L"Name");
        auto wireframe = RowOf<CheckboxProp>(*part, L"Display Wireframe");
        EXPECT_TRUE(name && wireframe);
        name->SetText(newName);
        wireframe->SetCheckboxValue(true);
        std::vector<std::unique_ptr<Property>> rows;
        if (withWireframe)
            rows.push_back(std::move(wireframe));
        rows.push_back(std::move(name));
        return EditRows(design, *part, std::move(rows));
    };
    auto* box = dynamic_cast<CPart*>(HubOf(design).FindPartByName(L"Box1"));
    ASSERT_TRUE(box);
    // "background" is a name the part does not accept. The edit still counts as done because the
    // flag changed, which is different from an operation's edit, where one bad value drops the
    // rest.
    ASSERT_TRUE(edit(L"background", true)) << "the wireframe flag is taken";
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps + 1);
    EXPECT_EQ(box->GetName(), L"Box1") << "the refused name is not";
    EXPECT_TRUE(box->GetFlags() & CPartAttributes::kWireframe);
    ASSERT_TRUE(design->Undo());
    EXPECT_TRUE(Stored(design) == before);

    // Only the refused name: nothing to do, no undo step.
    EXPECT_FALSE(edit(L"background", false));
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps);
    EXPECT_TRUE(Stored(design) == before);
    std::vector<std::unique_ptr<Property>> rows;

    // A name another part has becomes a unique variant of it.
    ASSERT_TRUE(MakeBox(design, L"Other", MmText(L"5mm"), MmText(L"0mm"), MmText(L"0mm"), MmText(L"1mm"),
                        MmText(L"1mm"), MmText(L"1mm")));
    auto name = RowOf<TextProp>(*part, L"Name");
    name->SetText(L"Other");
    rows.push_back(std::move(name));
    ASSERT_TRUE(EditRows(design, *part, std::move(rows)));
    const AString renamed = part->GetName();
    EXPECT_NE(renamed, L"Other");
    // The new name begins with "Other" without being equal to it. The server is asked through the
    // same pointer as before, which shows that it follows its part's rename.
    EXPECT_EQ(renamed.find(L"Other"), 0u) << renamed.ToUtf8();
}

// Where the host chooses materials through a button, "Material" is a button
// with the material's name, and the name chosen becomes the part's material.
TEST_F(PropertyServersTest, TheMaterialRowIsAButtonWhereTheHostSaysSo)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(BuildBox(design, HubOf(design)));
    IPropServer* part = ServerOf(design, L"Box1");
    ASSERT_TRUE(part);
    ASSERT_TRUE(RowOf<ValueProp>(*part, L"Material")) << "typed by default";
    Desktop().SetEditsMaterialsAsValues(false);
    auto material = RowOf<ButtonProp>(*part, L"Material");
    // The host's setting is put back before the assertion, because a failing ASSERT leaves the
    // test at once and would skip the reset.
    Desktop().SetEditsMaterialsAsValues(true);
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetButtonText(), L"Not Assigned");
    // The client stands for the choice in the material dialog: it carries the chosen name, and the
    // edit takes the material from it instead of from a typed value.
    material->SetIButtonPropClient(std::make_unique<CMaterialButtonClient>(&HubOf(design), L"copper"));
    // Switched off again while the edit runs, so the server deals with the row as a button; as
    // above, it is restored ahead of the assertion.
    Desktop().SetEditsMaterialsAsValues(false);
    std::vector<std::unique_ptr<Property>> rows;
    rows.push_back(std::move(material));
    const bool edited = EditRows(design, *part, std::move(rows));
    Desktop().SetEditsMaterialsAsValues(true);
    ASSERT_TRUE(edited);
    auto* box = dynamic_cast<CPart*>(HubOf(design).FindPartByName(L"Box1"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->GetMaterialName(), L"copper");
    // The value holds the name as a quoted string, unlike GetMaterialName, which gives it bare.
    // After undo the name is empty, which the button shows as "Not Assigned".
    EXPECT_EQ(box->GetMaterialValue().GetValueText(), L"\"copper\"");
    ASSERT_TRUE(design->Undo());
    EXPECT_EQ(box->GetMaterialName(), L"");
}

TEST_F(PropertyServersTest, DuplicateCountIsReadOnlyForCopiesMadeAsNewObjects)
{
    for (bool newObjects : {false, true}) {
        SCOPED_TRACE(newObjects ? "new objects" : "attached");
        CDesign* design = NewDesign(newObjects ? L"DesignN" : L"DesignA");
        ASSERT_TRUE(BuildBox(design, HubOf(design)));
        const int id = HubOf(design).FindPartByName(L"Box1")->GetID();
        ASSERT_TRUE(RunModelCommand(design, L"DuplicateAlongLine", [&](CSolidraManager& hub) {
            CGeometryManager* manager = hub.GetGeometryManager();
            CDuplicateAlongLineParameters line(manager, id, Units::kMillimeter);
            line.SetVector(MmText(L"3mm"), MmText(L"0mm"), MmText(L"0mm"));
            line.SetNumClones(Value(L"2", Units::kNoUnits));
            line.SetCreateNewObjects(newObjects);
            std::vector<IPart*> made;
            return manager->GetGeomOperationsManager()->DuplicateAlongLine(line, made);
        }));
        // Copies attached to the original are an edit of its history.
        IPropServer* server =
            ServerOf(design, newObjects ? L"Box1:DuplicateAlongLine:1" : L"Box1:DuplicateAlongLineEdit:1");
        ASSERT_TRUE(server);
        auto total = RowOf<ValueProp>(*server, L"Total Number");
        ASSERT_TRUE(total);
        EXPECT_EQ(total->IsReadOnly(), newObjects);
        EXPECT_TRUE(RowOf<CheckboxProp>(*server, L"Attach To Original Object")->IsReadOnly());
        if (newObjects) {
            // A read-only row sent all the same is not applied.
            total->SetValueBase(Value(L"5", Units::kNoUnits));
            PropChangeList changes;
            // The change is put together by hand with both flags set, read-only and changed, to
            // send what the window itself would not. The command's answer is not used; the record
            // read below decides, and its count must still be 2.
            changes.push_back({std::move(total), PropFlag{PropFlag::kReadOnly, PropFlag::kChanged}});
            CSolidraEditor& editor = EditorOf(design);
            design->ExecuteCommand(new PropChangeCommand(
                design->GetMainEditorInstance()->GetProject(), design->GetMainEditorInstance(),
                HubOf(design).GetEditor(), [&editor](const AString& name) { return editor.GetObjectByName(name); },
                server->GetName(), 20, L"Command", std::move(changes)));
            auto* record = dynamic_cast<CDuplicateAlongLineParameters*>(LastRecordOf(HubOf(design), L"Box1"));
            ASSERT_TRUE(record);
            EXPECT_EQ(record->GetNumClones(), 2);
            // The rest of the loop belongs to attached copies, whose count may be edited.
            continue;
        }
        // One copy more: the count is validated and applied.
        total->SetValueBase(Value(L"3", Units::kNoUnits));
        std::vector<std::unique_ptr<Property>> rows;
        rows.push_back(std::move(total));
        ASSERT_TRUE(EditRows(design, *server, std::move(rows)));
        auto* record = dynamic_cast<CDuplicateAlongLineParameters*>(LastRecordOf(HubOf(design), L"Box1"));
        ASSERT_TRUE(record);
        EXPECT_EQ(record->GetNumClones(), 3);
    }
}

TEST_F(PropertyServersTest, DialogModeRecordServerAndCommandByDrawMode)
{
    CDesign* design = NewDesignWithH();
    CSolidraManager& hub = HubOf(design);
    // The axis preset across the drawing plane; modes without a record give none.
    struct Preset {
        int drawMode;
        int plane;
        int axis; // -1: no axis preset
    };
    // For draw modes 10 and 2, plane 1 presets axis 0, plane 2 axis 1 and plane 0 axis 2, that is
    // the axis at right angles to the plane. The last entry gives axis 2 for another mode on plane
    // 7.
    for (const Preset& p : {Preset{10, 1, 0}, Preset{10, 2, 1}, Preset{2, 0, 2}, Preset{8, 7, 2}}) {
        std::unique_ptr<CGeometryData> data = hub.MakeDataForDrawMode(p.drawMode, p.plane);
        ASSERT_TRUE(data) << p.drawMode;
        auto server = CreateOperationPropertyForData(data.get(), &hub);
        ASSERT_TRUE(server);
        PropList rows;
        server->GetProps(rows, nullptr, 20, 0);
        auto* axis = dynamic_cast<MenuProp*>(rows.FindProp(L"Axis"));
        ASSERT_TRUE(axis);
        EXPECT_EQ(axis->GetMenuValue(), p.axis) << p.drawMode << " plane " << p.plane;
    }
    EXPECT_FALSE(hub.MakeDataForDrawMode(7, 0)) << "a point has no dialog-mode record";
    std::unique_ptr<CGeometryData> sphere = hub.MakeDataForDrawMode(3, 1);
    ASSERT_TRUE(sphere);
    EXPECT_FALSE(CreateOperationPropertyForData(sphere.get(), &hub)->HasProp(L"Axis"));

    // Rows edited while the command is prepared go into its record; no undo step.
    std::unique_ptr<CGeometryData> circle = hub.MakeDataForDrawMode(10, 0);
    // The server works on the data behind this raw pointer, so the data must outlive it. Draw mode
    // 10 is the circle, as the "Command" row confirms.
    auto server = CreateOperationPropertyForData(circle.get(), &hub);
    int previews = 0;
    // Called when an edit has been written into the data. Two rows are sent below, and the count
    // of 1 shows that the update follows the edit as a whole and not each row.
    server->SetPreviewUpdate([&](CGeometryData* data) {
        EXPECT_EQ(data, circle.get());
        ++previews;
    });
    PropList rows;
    server->GetProps(rows, nullptr, 20, 0);
    EXPECT_EQ(dynamic_cast<TextProp*>(rows.FindProp(L"Command"))->GetText(), L"CreateCircle");
    EXPECT_TRUE(rows.FindProp(L"Coordinate System")->IsReadOnly());
    auto radius = RowOf<ValueProp>(*server, L"Radius");
    auto center = RowOf<V3DPointProp>(*server, L"Center Position");
    radius->SetValueBase(MmText(L"h"));
    center->SetPoint(MmText(L"1mm"), MmText(L"2mm"), MmText(L"0mm"));
    PropChangeList changes;
    AString error;
    std::vector<std::unique_ptr<Property>> edited;
    edited.push_back(std::move(radius));
    edited.push_back(std::move(center));
    ASSERT_TRUE(PropChangeCommand::MakeChangeList(*server, std::move(edited), changes, error)) << error.ToUtf8();
    const size_t steps = design->GetExecutor().GetUndoCount();
    // SetProps is called directly and not through a command, which is why the undo count stays
    // where it was. The design itself is not changed until the prepared command runs.
    EXPECT_TRUE(server->SetProps(changes, nullptr, 20));
    EXPECT_EQ(previews, 1) << "the previews follow once per edit";
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps);
    auto* record = dynamic_cast<CCircleParameters*>(circle->GetParameters());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetRadius().GetValueText(), L"h");

    // The record's command makes the part with the edited values.
    circle->SetPartName(L"Disc");
    // The command is built from the data with the edits already in it. The part made from it must
    // have "h" as its radius and not 3 mm, so the expression survives the whole way.
    ASSERT_TRUE(design->ExecuteCommand(hub.MakeCommandForData(*circle)));
    auto* made = dynamic_cast<CCircleParameters*>(FirstRecordOf(hub, L"Disc"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetRadius().GetValueText(), L"h");
}

TEST_F(PropertyServersTest, TheWindowReadsValuesOfTheRowsUnitKind)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(design->SetVariable(L"a", Value(L"30deg", Units::kNoUnits)));
    // Without the scope "h" and "a" would be as unknown as "w", and the accepted cases that use
    // them would fail.
    MethodScope scope(design);
    struct Text {
        const wchar_t* text;
        int units;
        bool accepted;
    };
    // A bare "3" takes the row's unit, and a value with another unit of the same kind is
    // converted. The kind of the whole expression decides: "h/1mm" is a plain number and fits a
    // row without units, while "h" does not, and "h*h" is an area and does not fit a length.
    const Text cases[] = {
        {L"3", Units::kMillimeter, true},      {L"2*h+1mm", Units::kMillimeter, true},
        {L"0.1in", Units::kMillimeter, true},  {L"30deg", Units::kMillimeter, false},
        {L"a", Units::kMillimeter, false},     {L"a", Units::kDegree, true},
        {L"h", Units::kDegree, false},         {L"h/1mm", Units::kNoUnits, true},
        {L"h", Units::kNoUnits, false},        {L"w", Units::kMillimeter, false},
        {L"1mm+", Units::kMillimeter, false},  {L"h*h", Units::kMillimeter, false},
    };
    for (const Text& t : cases) {
        Value value;
        AString error;
        EXPECT_EQ(ValueProp::ParseValueText(t.text, t.units, value, error), t.accepted)
            << AString(t.text).ToUtf8() << " " << error.ToUtf8();
    }
    PropFlag flags;
    // A flag number out of range is refused and leaves the set empty, so the menu below is built
    // with no flags at all.
    EXPECT_FALSE(flags.Set(24));
    EXPECT_TRUE(flags.IsEmpty());
    // Three choices are numbered 0 to 2, so the initial 3 selects nothing. Reading a text that is
    // not among the choices is refused too, and the menu's value is then -1.
    MenuProp menu(L"Axis", {L"X", L"Y", L"Z"}, 3, flags);
    EXPECT_EQ(menu.GetSelectedText(), L"") << "an axis outside the choices selects nothing";
    io::CBlock block(L"Axis");
    block.Add(L"Value", AString(L"W"));
    AString error;
    EXPECT_FALSE(menu.ReadScript(block, error));
    EXPECT_EQ(menu.GetMenuValue(), -1);
}

TEST_F(PropertyServersTest, ACoordinateSystemChangeWithARefusedSizeStillMovesThePart)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(RunModelCommand(design, L"CreateRelativeCS", [](CSolidraManager& hub) {
        CGeometryManager* manager = hub.GetGeometryManager();
        CRelativeCSParameters p(manager, Units::kMillimeter);
        const Value none0(0.0, Units::kNoUnits), none1(1.0, Units::kNoUnits);
        const Value v[9] = {MmText(L"10mm"), MmText(L"0mm"), MmText(L"0mm"), none1, none0, none0, none0, none1, none0};
        p.SetValues(v);
        ICoordinateSystem* cs = manager->GetGeomOperationsManager()->CreateRelativeCS(p);
        if (cs)
            cs->SetName(L"Shifted");
        return cs != nullptr;
    }));
    ASSERT_TRUE(CaseNamed("sphere radius").build(design, HubOf(design)));
    IPropServer* sphere = ServerOf(design, L"Sph1:CreateSphere:1");
    ASSERT_TRUE(sphere);
    auto cs = RowOf<MenuProp>(*sphere, L"Coordinate System");
    ASSERT_TRUE(cs);
    // The choice is made on a copy of the row and does not reach the design yet. The edits below
    // send clones of it, so the same prepared row serves all three.
    ASSERT_TRUE(cs->SelectText(L"Shifted")) << "the relative system is offered";
    const std::string before = Stored(design);
    const size_t steps = design->GetExecutor().GetUndoCount();
    const AString saved = PathOf("before-cs.design");
    AString error;
    ASSERT_TRUE(Project().SaveDesign(*design, saved, error)) << error.ToUtf8();
    // The middle of the bounding box in X does not depend on the radius, so it measures the shift
    // alone, whichever radius is in force.
    const auto centreX = [&](CDesign* d) {
        CPos3D low, high;
        EXPECT_TRUE(PartBoxOf(HubOf(d), L"Sph1", low, high));
        return (low.x() + high.x()) / 2;
    };
    const double x0 = centreX(design);

    // With a radius the record refuses, the radius is left as it was, but
    // the sphere moves to the new system, regenerated, in one undo step.
    auto radius = RowOf<ValueProp>(*sphere, L"Radius");
    radius->SetValueBase(MmText(L"-1mm"));
    std::vector<std::unique_ptr<Property>> rows;
    rows.push_back(cs->Clone());
    rows.push_back(std::move(radius));
    const int refusals = MessageCount(7, 27);
    // True although the radius is turned down: the change of system is enough to make the edit
    // count. The earlier refusal tests sent a single row, where nothing was left to apply.
    EXPECT_TRUE(EditRows(design, *sphere, std::move(rows)));
    EXPECT_EQ(MessageCount(7, 27), refusals + 1) << "the radius's refusal is told";
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps + 1);
    EXPECT_EQ(RowOf<MenuProp>(*sphere, L"Coordinate System")->GetSelectedText(), L"Shifted");
    EXPECT_NEAR(centreX(design), x0 + 10, 1e-6) << "the body follows the system at once";
    const double unchangedVolume = PartVolumeOf(HubOf(design), L"Sph1");
    // Only makes sure that the sphere still has a body; its position is what the edit was about.
    EXPECT_GT(unchangedVolume, 0);
    const std::string moved = Stored(design);
    std::vector<ScriptArgInfo> recorded;
    design->GetExecutor().GetLastCommand()->GetScriptArguments(recorded);
    ASSERT_EQ(recorded.size(), 1u);

    // The recorded line on the design saved before gives the same design.
    CDesign* copy = ReplayedOnCopy(saved, recorded.front());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(Stored(copy) == moved);
    EXPECT_NEAR(centreX(copy), x0 + 10, 1e-6);
    ASSERT_TRUE(Project().CloseDesign(copy));

    // Taking the step back restores the original state, so the next edit again ends at steps + 1.
    ASSERT_TRUE(design->Undo());
    EXPECT_TRUE(Stored(design) == before);
    EXPECT_NEAR(centreX(design), x0, 1e-6);

    // A good radius with it: both in one step.
    radius = RowOf<ValueProp>(*sphere, L"Radius");
    radius->SetValueBase(MmText(L"2mm"));
    rows.clear();
    rows.push_back(cs->Clone());
    rows.push_back(std::move(radius));
    ASSERT_TRUE(EditRows(design, *sphere, std::move(rows)));
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps + 1);
    EXPECT_EQ(RowOf<MenuProp>(*sphere, L"Coordinate System")->GetSelectedText(), L"Shifted");
    // The radius goes from 1 to 2 mm, which gives 4/3 * pi * 8, about 33.5. Both rows came in one
    // edit and are one undo step.
    EXPECT_NEAR(PartVolumeOf(HubOf(design), L"Sph1"), 4.0 / 3 * std::numbers::pi * 8, 1e-6);
    IBody* body = HubOf(design).FindPartByName(L"Sph1")->GetCurrentBody();
    ASSERT_TRUE(body);

    // The same system again changes nothing.
    rows.clear();
    rows.push_back(cs->Clone());
    // Choosing the system already in use is no change, so the command answers false and leaves no
    // step behind.
    EXPECT_FALSE(EditRows(design, *sphere, std::move(rows)));
    EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps + 1);
}

TEST_F(PropertyServersTest, PropertyDialogTabsPagesAndTheEndOfTheMode)
{
    CDesign* design = NewDesignWithH();
    CSolidraManager& hub = HubOf(design);
    CSolidraPropEditor editor;
    // Collects the assertions that the misuse below raises on purpose, so they can be looked for
    // by their text.
    AssertCapture asserts;
    std::unique_ptr<CGeometryData> box = hub.MakeDataForDrawMode(1, 0);
    auto command = CreateOperationPropertyForData(box.get(), &hub);
    // The attributes and the command rows are two servers over the same data, so the dialog edits
    // one prepared box under two tabs.
    CPartProperty attributes(box.get(), &hub);
    EXPECT_FALSE(editor.AddPropServer(command.get(), 20)) << "no dialog yet";
    EXPECT_TRUE(asserts.Contains("m_pDialog"));

    bool committed = false;
    std::vector<bool> ended;
    // The first function is asked when OK is pressed whether the command has run; the second is
    // told how the mode ended, with true for cancelled. The two locals they use must live as long
    // as the dialog.
    editor.CreateDialog(L"Box", {[&] { return committed; }, [&](bool cancelled) { ended.push_back(cancelled); }}, true);
    ASSERT_TRUE(editor.GetDialog());
    EXPECT_FALSE(editor.IsUndoable());
    editor.AddPropTab(std::make_unique<PropTab>(20, L"Command"));
    editor.AddPropTab(std::make_unique<PropTab>(19, L"Attribute"));
    EXPECT_EQ(editor.GetDialog()->GetActivePage(), 0) << "the first tab is the active page";
    // No tab of type 22 was added, so the server has nowhere to go. It is refused and an assertion
    // is raised, as it was without a dialog.
    EXPECT_FALSE(editor.AddPropServer(&attributes, 22));
    EXPECT_TRUE(asserts.Contains("propTab"));
    EXPECT_TRUE(command->AddToPropEditor(&editor));
    EXPECT_TRUE(attributes.AddToPropEditor(&editor));
    EXPECT_FALSE(editor.GetDialog()->GetPropTab(29)) << "29 is the first page, no tab";
    // Cleared so that the text searched for next can only come from the call in between.
    asserts.Clear();
    editor.AddPropTab(std::make_unique<PropTab>(20, L"Command"));
    EXPECT_TRUE(asserts.Contains("GetPropTab(propTab->GetTabType()) == 0"));
    EXPECT_EQ(editor.GetDialog()->GetPageCount(), 3u) << "the second tab of a type is added all the same";

    PropList rows;
    editor.GetDialog()->GetProps(rows);
    EXPECT_TRUE(rows.DoesPropExist(L"XSize") && rows.DoesPropExist(L"Name"));
    // There are now two tabs of type 20, yet the list of rows must hold "Command" once. Counting
    // it shows that the doubled tab does not double the rows.
    size_t commandRows = 0;
    for (const auto& row : rows.GetProps())
        commandRows += row->PropertyName() == L"Command";
    EXPECT_EQ(commandRows, 1u) << "each row once";

    // The tab is found by its type, 19, which is the second page and so number 1; the 2 is the row
    // to select in it.
    EXPECT_TRUE(editor.ShowPropTab(19, 2));
    EXPECT_TRUE(editor.IsDialogVisible());
    EXPECT_EQ(editor.GetDialog()->GetActivePage(), 1);
    EXPECT_EQ(editor.GetDialog()->GetPropTab(19)->GetSelectedRow(), 2);
    editor.GetDialog()->OnOK();
    EXPECT_TRUE(editor.IsDialogVisible()) << "OK with a command that did not run keeps the dialog open";
    EXPECT_TRUE(ended.empty());
    committed = true;
    editor.GetDialog()->OnOK();
    EXPECT_FALSE(editor.IsDialogVisible());
    EXPECT_EQ(ended, std::vector<bool>{false});
    // Cancel reports to the same function as OK, and it does so even though the dialog has already
    // been hidden.
    editor.GetDialog()->OnCancel();
    EXPECT_EQ(ended, (std::vector<bool>{false, true}));
    editor.DestroyDialog();
    EXPECT_FALSE(editor.GetDialog());
}

TEST_F(PropertyServersTest, ReferenceObjectRowsShowWhatMayBeEdited)
{
    CDesign* design = NewDesignWithH();
    CSolidraManager& hub = HubOf(design);
    ASSERT_TRUE(BuildRelativeCS(design, hub) && BuildPoint(design, hub) && BuildObjectList(design, hub));
    // The rows come back through a parameter because ASSERT_TRUE leaves the function with a plain
    // return, which only a lambda without a result allows.
    const auto rowsOf = [&](const AString& server, PropList& rows) {
        IPropServer* s = ServerOf(design, server);
        ASSERT_TRUE(s) << server.ToUtf8();
        EXPECT_EQ(s->GetName(), server);
        s->GetPropsForTab(rows, nullptr, s->GetPropType());
    };
    const auto namesOf = [](const PropList& rows) {
        std::vector<AString> names;
        // The mark is added to the name so that one comparison of lists covers the names, their
        // order and which rows may be edited.
        for (const auto& row : rows.GetProps())
            names.push_back(row->PropertyName() + (row->IsReadOnly() ? L" (read-only)" : L""));
        return names;
    };
    PropList global, feed, feedPlane, probe, boards, all;
    rowsOf(L"Global", global);
    rowsOf(L"Feed", feed);
    rowsOf(L"Feed:XY", feedPlane);
    rowsOf(L"Probe", probe);
    rowsOf(L"Boards", boards);
    rowsOf(L"AllObjects", all);
    EXPECT_EQ(namesOf(global), (std::vector<AString>{L"Type (read-only)", L"Name (read-only)"}));
    EXPECT_EQ(static_cast<TextProp*>(global.FindProp(L"Type"))->GetText(), L"Global");
    EXPECT_EQ(namesOf(feed), (std::vector<AString>{L"Type (read-only)", L"Name", L"Reference CS", L"Origin",
                                                   L"X Axis", L"Y Point"}));
    auto* reference = dynamic_cast<MenuProp*>(feed.FindProp(L"Reference CS"));
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->GetSelectedText(), L"Global");
    EXPECT_EQ(std::count(reference->GetChoices().begin(), reference->GetChoices().end(), L"Feed"), 0)
        << "a system is not its own reference";
    EXPECT_EQ(namesOf(feedPlane), (std::vector<AString>{L"Name (read-only)", L"Coordinate System (read-only)",
                                                        L"Root point (read-only)", L"Normal (read-only)"}))
        << "a coordinate system's plane shows no colour and changes with its system only";
    EXPECT_EQ(namesOf(probe),
              (std::vector<AString>{L"Name", L"Coordinate System (read-only)", L"Color", L"Position"}));
    EXPECT_EQ(namesOf(boards),
              (std::vector<AString>{L"Name", L"List Type (read-only)", L"Objects (read-only)"}));
    EXPECT_EQ(static_cast<TextProp*>(boards.FindProp(L"Objects"))->GetText(), L"Box1, Box2");
    EXPECT_EQ(namesOf(all), (std::vector<AString>{L"Name (read-only)", L"List Type (read-only)"}));
    EXPECT_FALSE(ServerOf(design, L"")) << "an empty name finds nothing";

    // A listed part that is gone is left out of "Objects".
    ASSERT_TRUE(RunModelCommand(design, L"Delete", [](CSolidraManager& h) {
        return h.GetGeometryManager()->GetGeomOperationsManager()->DeletePart(h.FindPartByName(L"Box2")->GetID());
    }));
    PropList after;
    // The list is asked again through its server: the part that was deleted is dropped from the
    // text, and the list itself remains with Box1.
    rowsOf(L"Boards", after);
    ASSERT_TRUE(after.FindProp(L"Objects"));
    EXPECT_EQ(static_cast<TextProp*>(after.FindProp(L"Objects"))->GetText(), L"Box1");
}

TEST_F(PropertyServersTest, RefusedReferenceObjectEditsChangeNothing)
{
    CDesign* design = NewDesignWithH();
    CSolidraManager& hub = HubOf(design);
    ASSERT_TRUE(BuildRelativeCS(design, hub) && BuildPlane(design, hub) && BuildObjectList(design, hub));
    const std::string before = Stored(design);
    const size_t steps = design->GetExecutor().GetUndoCount();
    struct Refused {
        const char* what;
        const wchar_t* server;
        const wchar_t* row;
        std::vector<io::CBlock_item> values;
        int code;
    };
    // Numbers without a unit are read in the row's own. "X and Y axes parallel" puts the Y point
    // at (2, 0, 0), on the X axis (1, 0, 0), so no plane is defined. As in the table above, 514
    // marks what the record refuses and 515 a row that cannot be edited.
    const std::vector<Refused> cases = {
        {"the global system's name", L"Global", L"Name", {{L"Value", L"World"}}, 515},
        {"a zero X axis", L"Feed", L"X Axis", {{L"X", L"0"}, {L"Y", L"0"}, {L"Z", L"0"}}, 514},
        {"X and Y axes parallel", L"Feed", L"Y Point", {{L"X", L"2"}, {L"Y", L"0"}, {L"Z", L"0"}}, 514},
        {"a zero normal", L"Cut", L"Normal", {{L"X", L"0mm"}, {L"Y", L"0mm"}, {L"Z", L"0mm"}}, 514},
        {"a plane of a coordinate system", L"Feed:XY", L"Normal", {{L"X", L"1mm"}, {L"Y", L"0mm"}, {L"Z", L"0mm"}},
         515},
        {"a list's type", L"Boards", L"List Type", {{L"Value", L"Face List"}}, 515},
        {"the list of all objects", L"AllObjects", L"Name", {{L"Value", L"Everything"}}, 515},
    };
    for (const Refused& r : cases) {
        SCOPED_TRACE(r.what);
        AString error;
        EXPECT_EQ(Edit(design, r.server, r.row, r.values, error), r.code) << error.ToUtf8();
        EXPECT_EQ(design->GetExecutor().GetUndoCount(), steps);
        // Comparing the stored text after each case ties a change to the case that caused it.
        EXPECT_TRUE(Stored(design) == before);
    }
}

TEST_F(PropertyServersTest, ModellingOperationRowsAndFlags)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(CaseNamed("thickened sheet by an expression").build(design, HubOf(design)));
    ASSERT_TRUE(BuildSubtraction(design, HubOf(design)));
    const auto rowsOf = [&](const AString& server) {
        PropList rows;
        IPropServer* s = ServerOf(design, server);
        EXPECT_TRUE(s) << server.ToUtf8();
        // A lambda with a result cannot use ASSERT, so a missing server is reported by EXPECT and
        // answered with an empty list.
        if (s)
            s->GetProps(rows, nullptr, 20, 0);
        return rows;
    };
    const auto names = [](const PropList& rows) {
        std::vector<AString> out;
        for (const auto& row : rows.GetProps())
            out.push_back(row->PropertyName());
        return out;
    };
    const PropList thicken = rowsOf(L"Sheet:ThickenSheet:1");
    EXPECT_EQ(names(thicken), (std::vector<AString>{L"Command", L"Thickness", L"Both Sides", L"Suppress Command"}));
    EXPECT_EQ(thicken.FindProp(L"Thickness")->GetFlags(), (PropFlag{8, 11}));
    EXPECT_EQ(thicken.FindProp(L"Both Sides")->GetFlags(), PropFlag());
    // Built after the sheet and the boxes, in the same design; the parts have different names, so
    // the three builders do not disturb one another.
    ASSERT_TRUE(CaseNamed("bond wire first height").build(design, HubOf(design)));
    const PropList wire = rowsOf(L"Wire1:CreateBondWire:1");
    EXPECT_EQ(names(wire), (std::vector<AString>{L"Command", L"Coordinate System", L"Type", L"Pad position",
                                                 L"Direction", L"Distance", L"H1", L"H2", L"Diameter",
                                                 L"Number of Facets", L"Axis"}))
        << "a JEDEC 4-point wire has no angles";
    EXPECT_EQ(static_cast<TextProp*>(wire.FindProp(L"Type"))->GetText(), L"JEDEC 4-Point");
    EXPECT_TRUE(wire.FindProp(L"Type")->IsReadOnly() && wire.FindProp(L"Axis")->IsReadOnly());
    const PropList subtract = rowsOf(L"Box1:Subtract:1");
    EXPECT_EQ(names(subtract), (std::vector<AString>{L"Command", L"Keep Original", L"Suppress Command"}));
    EXPECT_TRUE(subtract.FindProp(L"Keep Original")->IsReadOnly());

    // Both sides of the sheet: half the thickness goes either way.
    auto both = RowOf<CheckboxProp>(*ServerOf(design, L"Sheet:ThickenSheet:1"), L"Both Sides");
    ASSERT_TRUE(both);
    both->SetCheckboxValue(true);
    std::vector<std::unique_ptr<Property>> rows;
    rows.push_back(std::move(both));
    ASSERT_TRUE(EditRows(design, *ServerOf(design, L"Sheet:ThickenSheet:1"), std::move(rows)));
    auto* record = dynamic_cast<CSheetThickenParameters*>(LastRecordOf(HubOf(design), L"Sheet"));
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->GetBothSides());
    EXPECT_NEAR(MmOf(record->GetThickness()), 1, 1e-12) << "the thickness stays";
    double low[3], high[3];
    // This box encloses the whole model, not the sheet alone. The other boxes begin at z = 0 and
    // the thin wire hardly dips below it, so the lowest point is the sheet's: 1 mm shared between
    // two sides gives -0.5.
    HubOf(design).GetDataManager()->GetModelBoundingBox(low, high);
    EXPECT_NEAR(low[2], -0.5, 1e-5) << "the 1 mm is shared by both sides";
}

TEST_F(PropertyServersTest, PlugInParameterRowsReadAndWriteTheirStoredForm)
{
    CDesign* design = NewDesignWithH();
    ASSERT_TRUE(BuildPlugInPart(design, HubOf(design)));
    PropList rows;
    IPropServer* server = ServerOf(design, L"NamedBox1:CreateUserDefinedPart:1");
    ASSERT_TRUE(server);
    server->GetProps(rows, nullptr, 20, 0);
    std::vector<AString> names;
    for (const auto& row : rows.GetProps())
        names.push_back(row->PropertyName());
    EXPECT_EQ(names, (std::vector<AString>{L"Command", L"Coordinate System", L"DLL Name", L"DLL Location",
                                           L"DLL Version", L"Width", L"Depth", L"Height"}));
    // The rows come in two groups, those about the plug-in and then its own parameters in the
    // plug-in's order, so the list above depends on the installed plug-in as well as on the
    // server.
    EXPECT_FALSE(rows.FindProp(L"DLL Name")->IsReadOnly()) << "a personal library's plug-in may be changed";
    EXPECT_EQ(static_cast<TextProp*>(rows.FindProp(L"DLL Location"))->GetText(), L"PersonalLib");
    EXPECT_TRUE(rows.FindProp(L"DLL Location")->IsReadOnly());

    // A menu parameter is stored as its choice, then every choice.
    MenuProp menu(L"Kind", {L"a", L"b", L"c"}, 1, PropFlag{8});
    Value stored = Value::MakeString(L"b,a,b,c");
    // The row's selection, number 1, is "b", which is what the value already holds: writing an
    // unchanged row back must reproduce the same text. After choosing "c" only the part in front
    // of the first comma changes, and the choices behind it stay.
    ASSERT_TRUE(CUserDefinedPartOperationProperty::RowToValue(menu, 1, 0, stored));
    EXPECT_EQ(stored.StringValue(), L"b,a,b,c");
    menu.SelectText(L"c");
    ASSERT_TRUE(CUserDefinedPartOperationProperty::RowToValue(menu, 1, 0, stored));
    EXPECT_EQ(stored.StringValue(), L"c,a,b,c");
    // A row of another kind than the parameter's leaves the value as it was.
    EXPECT_FALSE(CUserDefinedPartOperationProperty::RowToValue(menu, 0, 0, stored));
    EXPECT_EQ(stored.StringValue(), L"c,a,b,c");

    struct FileCase {
        const wchar_t* stored;
        const wchar_t* file;
        const wchar_t* filter;
    };
    // A pattern such as "*.txt" names no file: the file comes back empty and the pattern becomes
    // the filter. A real path is returned whole, with the filter taken from its extension, ".dat".
    // Without an extension there is a file and no filter.
    for (const FileCase& c : {FileCase{L"C:\\data\\*.txt", L"", L"(*.txt) |*.txt|"},
                              FileCase{L"/models/pad.dat", L"/models/pad.dat", L"(*.dat) |*.dat|"},
                              FileCase{L"readme", L"readme", L""}}) {
        AString filter;
        EXPECT_EQ(CUserDefinedPartOperationProperty::SplitFileNameValue(c.stored, filter), c.file);
        EXPECT_EQ(filter, c.filter);
    }
}

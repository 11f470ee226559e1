// The part-creating commands run by name through the design's scripting
// object, on the real kernel: one undoable command each that records its
// script line, undo and redo restore the stored design exactly, bad
// arguments answer 515 and refused commands 514 with their texts.
#include <functional>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geometrycore/Part.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"

using namespace scripttest;

namespace {
// Runs the part-creating commands as a script would, by method name with VARIANT argument blocks,
// and checks what each leaves in the design, the undo stack and the recorded script lines. A table
// of one parameter block per primitive feeds two tests: one undoes and redoes each command against
// snapshots of the stored design, the other replays the recorded arguments in a fresh design.
// Further tests cover refused calls, naming, COM identity and a closed design. The last ones skip
// the script call and fill the command records directly through their accessors, or call the
// scripting object's own reading and answering methods.
VARIANT Mm(const wchar_t* text)
{
    return S(text);
}

// The second argument block that every creating method takes after its parameters. With an empty
// name the command picks one itself, and the call's answer tells which.
VARIANT Attributes(const std::wstring& name, const std::wstring& color = L"(132 132 193)")
{
    return Block(L"Attributes", {{L"Name", S(name)},
                                 {L"Flags", S(L"")},
                                 {L"Color", S(color)},
                                 {L"Transparency", I(0)},
                                 {L"PartCoordinateSystem", S(L"Global")},
                                 {L"MaterialValue", S(L"\"\"")},
                                 {L"SolveInside", B(false)}});
}

VARIANT Point(const wchar_t* x, const wchar_t* y, const wchar_t* z)
{
    return Block(L"PLPoint", {{L"X", S(x)}, {L"Y", S(y)}, {L"Z", S(z)}});
}

// Every segment here is a straight line over two points, from start to start + 1. Segment(0) and
// Segment(1) therefore share point 1 and need three points in all.
VARIANT Segment(int start)
{
    return Block(L"PLSegment", {{L"SegmentType", S(L"Line")}, {L"StartIndex", I(start)}, {L"NoOfPoints", I(2)}});
}

// One creating method with valid arguments and the kind of body it must make.
struct PrimitiveCase {
    const wchar_t* method;
    // A function and not a ready VARIANT, so that every call builds a block of its own; the table
    // is walked by more than one test.
    std::function<VARIANT()> parameters;
    int bodyKind; // 3 solid, 2 sheet, 1 wire
};

// Built once, on first use. The order of the rows is the order in which the parts are made, in the
// replay test as well.
const std::vector<PrimitiveCase>& Cases()
{
    static const std::vector<PrimitiveCase> cases = {
        {L"CreateBox",
         [] {
             // Units are mixed on purpose of the parser: 200mil is 5.08 mm, next to sizes in
             // millimetres.
             return Block(L"BoxParameters", {{L"XPosition", Mm(L"1mm")},
                                             {L"YPosition", Mm(L"0mm")},
                                             {L"ZPosition", Mm(L"0mm")},
                                             {L"XSize", Mm(L"10mm")},
                                             {L"YSize", Mm(L"200mil")},
                                             {L"ZSize", Mm(L"2mm")}});
         },
         3},
        {L"CreateCylinder",
         [] {
             return Block(L"CylinderParameters", {{L"XCenter", Mm(L"0mm")},
                                                  {L"YCenter", Mm(L"0mm")},
                                                  {L"ZCenter", Mm(L"0mm")},
                                                  {L"Radius", Mm(L"2mm")},
                                                  {L"Height", Mm(L"5mm")},
                                                  {L"WhichAxis", S(L"Z")},
                                                  {L"NumSides", S(L"0")}});
         },
         3},
        {L"CreateSphere",
         [] {
             return Block(L"SphereParameters", {{L"XCenter", Mm(L"0mm")},
                                                {L"YCenter", Mm(L"0mm")},
                                                {L"ZCenter", Mm(L"0mm")},
                                                {L"Radius", Mm(L"3mm")}});
         },
         3},
        {L"CreateCone",
         [] {
             return Block(L"ConeParameters", {{L"XCenter", Mm(L"0mm")},
                                              {L"YCenter", Mm(L"0mm")},
                                              {L"ZCenter", Mm(L"0mm")},
                                              {L"WhichAxis", S(L"Z")},
                                              {L"Height", Mm(L"4mm")},
                                              {L"BottomRadius", Mm(L"2mm")},
                                              {L"TopRadius", Mm(L"1mm")}});
         },
         3},
        {L"CreateTorus",
         [] {
             return Block(L"TorusParameters", {{L"XCenter", Mm(L"0mm")},
                                               {L"YCenter", Mm(L"0mm")},
                                               {L"ZCenter", Mm(L"0mm")},
                                               {L"MajorRadius", Mm(L"5mm")},
                                               {L"MinorRadius", Mm(L"1mm")},
                                               {L"WhichAxis", S(L"Z")}});
         },
         3},
        {L"CreateRegularPolyhedron",
         [] {
             // The start point lies 2 mm from the centre along X, across the Z axis, and so gives
             // both the size and the turn of the six-sided base.
             return Block(L"PolyhedronParameters", {{L"XCenter", Mm(L"0mm")},
                                                    {L"YCenter", Mm(L"0mm")},
                                                    {L"ZCenter", Mm(L"0mm")},
                                                    {L"XStart", Mm(L"2mm")},
                                                    {L"YStart", Mm(L"0mm")},
                                                    {L"ZStart", Mm(L"0mm")},
                                                    {L"Height", Mm(L"3mm")},
                                                    {L"NumSides", S(L"6")},
                                                    {L"WhichAxis", S(L"Z")}});
         },
         3},
        {L"CreateRectangle",
         [] {
             // Covered, so the outline becomes a sheet and the expected kind is 2.
             return Block(L"RectangleParameters", {{L"IsCovered", B(true)},
                                                   {L"XStart", Mm(L"0mm")},
                                                   {L"YStart", Mm(L"0mm")},
                                                   {L"ZStart", Mm(L"0mm")},
                                                   {L"Width", Mm(L"3mm")},
                                                   {L"Height", Mm(L"2mm")},
                                                   {L"WhichAxis", S(L"Z")}});
         },
         2},
        {L"CreateCircle",
         [] {
             // The one closed outline in the table that is not covered: it stays a wire, kind 1,
             // where the covered ellipse after it gives kind 2.
             return Block(L"CircleParameters", {{L"IsCovered", B(false)},
                                                {L"XCenter", Mm(L"0mm")},
                                                {L"YCenter", Mm(L"0mm")},
                                                {L"ZCenter", Mm(L"0mm")},
                                                {L"Radius", Mm(L"2mm")},
                                                {L"WhichAxis", S(L"Z")},
                                                {L"NumSegments", S(L"0")}});
         },
         1},
        {L"CreateEllipse",
         [] {
             return Block(L"EllipseParameters", {{L"IsCovered", B(true)},
                                                 {L"XCenter", Mm(L"0mm")},
                                                 {L"YCenter", Mm(L"0mm")},
                                                 {L"ZCenter", Mm(L"0mm")},
                                                 {L"MajRadius", Mm(L"3mm")},
                                                 {L"Ratio", S(L"0.5")},
                                                 {L"WhichAxis", S(L"Z")},
                                                 {L"NumSegments", S(L"0")}});
         },
         2},
        {L"CreateRegularPolygon",
         [] {
             // Same centre, start point and side count as the polyhedron above, but without a
             // height: a covered sheet instead of a solid.
             return Block(L"RegularPolygonParameters", {{L"IsCovered", B(true)},
                                                        {L"XCenter", Mm(L"0mm")},
                                                        {L"YCenter", Mm(L"0mm")},
                                                        {L"ZCenter", Mm(L"0mm")},
                                                        {L"XStart", Mm(L"2mm")},
                                                        {L"YStart", Mm(L"0mm")},
                                                        {L"ZStart", Mm(L"0mm")},
                                                        {L"NumSides", S(L"6")},
                                                        {L"WhichAxis", S(L"Z")}});
         },
         2},
        {L"CreatePolyline",
         [] {
             // Covering is asked for, but the path is open, and the expected body is a wire. The
             // points and segments are put together with A and not Block, because the same key,
             // "PLPoint:=" or "PLSegment:=", stands before each entry of the list.
             return Block(
                 L"PolylineParameters",
                 {{L"IsPolylineCovered", B(true)},
                  {L"IsPolylineClosed", B(false)},
                  {L"PolylinePoints", A({S(L"NAME:PolylinePoints"), S(L"PLPoint:="), Point(L"0mm", L"0mm", L"0mm"),
                                         S(L"PLPoint:="), Point(L"4mm", L"0mm", L"0mm"), S(L"PLPoint:="),
                                         Point(L"4mm", L"3mm", L"0mm")})},
                  {L"PolylineSegments",
                   A({S(L"NAME:PolylineSegments"), S(L"PLSegment:="), Segment(0), S(L"PLSegment:="), Segment(1)})},
                  {L"PolylineXSection", Block(L"PolylineXSection", {{L"XSectionType", S(L"None")},
                                                                    {L"XSectionOrient", S(L"Auto")},
                                                                    {L"XSectionWidth", Mm(L"0mm")},
                                                                    {L"XSectionHeight", Mm(L"0mm")},
                                                                    {L"XSectionNumSegments", S(L"0")},
                                                                    {L"XSectionBendType", S(L"Corner")}})}});
         },
         1},
        {L"CreateBondWire",
         [] {
             // Lengths, angles and plain numbers meet in one block: the direction is given as bare
             // numbers, alpha and beta in degrees, the rest of the geometry in millimetres.
             return Block(L"BondwireParameters", {{L"WireType", S(L"JEDEC_4Points")},
                                                  {L"WireDiameter", Mm(L"0.025mm")},
                                                  {L"NumSides", S(L"6")},
                                                  {L"XPadPos", Mm(L"0mm")},
                                                  {L"YPadPos", Mm(L"0mm")},
                                                  {L"ZPadPos", Mm(L"0mm")},
                                                  {L"XDir", S(L"1")},
                                                  {L"YDir", S(L"0")},
                                                  {L"ZDir", S(L"0")},
                                                  {L"Distance", Mm(L"1mm")},
                                                  {L"h1", Mm(L"0.2mm")},
                                                  {L"h2", Mm(L"0mm")},
                                                  {L"alpha", S(L"80deg")},
                                                  {L"beta", S(L"0deg")},
                                                  {L"WhichAxis", S(L"Z")}});
         },
         3},
        {L"CreateEquationCurve",
         [] {
             // The functions are texts in the parameter _t, evaluated between tStart and tEnd:
             // over 0 to 3 the X value runs from 0 to 0.003.
             return Block(L"EquationBasedCurveParameters", {{L"XtFunction", S(L"_t*0.001")},
                                                            {L"YtFunction", S(L"sin(_t)*0.001")},
                                                            {L"ZtFunction", S(L"0")},
                                                            {L"tStart", S(L"0")},
                                                            {L"tEnd", S(L"3")},
                                                            {L"NumOfPointsOnCurve", S(L"0")},
                                                            {L"Version", I(1)}});
         },
         1},
        {L"CreateEquationSurface",
         [] {
             // Two parameters, _u and _v, span a surface. The product in Z bends it: 0 along two
             // edges and 2 * 2 * 0.0001 = 0.0004 at the far corner.
             return Block(L"EquationBasedSurfaceParameters", {{L"XuvFunction", S(L"_u*0.001")},
                                                              {L"YuvFunction", S(L"_v*0.001")},
                                                              {L"ZuvFunction", S(L"_u*_v*0.0001")},
                                                              {L"uStart", S(L"0")},
                                                              {L"uEnd", S(L"2")},
                                                              {L"vStart", S(L"0")},
                                                              {L"vEnd", S(L"2")},
                                                              {L"Version", I(1)}});
         },
         2},
    };
    return cases;
}

// Gives each test a new design and the scripting object of its editor. The fixture owns one
// reference to that object; a test that replaces the design or the object must leave both members
// in a state TearDown can handle.
class PrimitiveCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion, and then there may be no
        // object. The reference is given back before the base class takes the shell down.
        if (m_object)
            m_object->Release();
        ShellTest::TearDown();
    }
    // The whole design in its stored form, so that one comparison covers everything that would be
    // saved.
    std::string Stored() { return StoredDesign(m_design); }
    // Asked from m_design at each use, since one test puts another design in its place. It must
    // not be called once m_design is null.
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};
} // namespace

TEST_F(PrimitiveCommandsTest, EachPrimitiveIsOneUndoableCommandThatRecordsItsLine)
{
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(std::wstring(c.method));
        const std::string before = Stored();
        // Counts are compared with those before the call, not with fixed numbers, because all
        // primitives go into the same design and each one stays there after its redo.
        const size_t steps = Executor().GetUndoCount();
        const size_t lines = Executor().GetScriptLines().size();
        // An empty name, so the command has to choose one that no earlier row has used.
        CallResult made = Call(m_object, c.method, {c.parameters(), Attributes(L"")});
        ASSERT_EQ(made.hr, S_OK) << made.code << " " << AString(made.description).ToUtf8();
        // The method's result is the name of the part, the only link from the script call to the
        // part in the hub.
        const AString name(made.Text());
        IHistoryPart* part = HubOf(m_design).FindPartByName(name);
        ASSERT_TRUE(part) << "the answer names the new part: " << name.ToUtf8();
        ASSERT_TRUE(part->GetCurrentBody());
        EXPECT_EQ(part->GetCurrentBody()->GetKind(), c.bodyKind);
        EXPECT_EQ(Executor().GetUndoCount(), steps + 1) << "one undo step";
        ASSERT_EQ(Executor().GetScriptLines().size(), lines + 1) << "one script line";
        const AString line = Executor().GetScriptLines().back();
        // Found at position 0: the line begins with the call, and its first argument is an opened
        // block.
        EXPECT_EQ(line.find(L"oEditor." + AString(c.method) + L"([\"NAME:"), 0u) << line.ToUtf8();
        // The script passed an empty name, yet the line must carry the chosen one; a replay would
        // otherwise depend on how names are handed out.
        EXPECT_NE(line.find(L"\"Name:=\", \"" + name + L"\""), AString::npos) << "the final name is recorded";
        // The recorded line is compared with one formatted from the last command's argument
        // blocks, so the two ways of writing a command cannot drift apart.
        EXPECT_EQ(line, CCommandExecutor::FormatScriptLineFromArguments(*Executor().GetLastCommand()))
            << "the line reads as the one made from the argument blocks";
        // Taken before the undo, as the state that the redo has to reach again.
        const std::string after = Stored();
        // If the command had changed nothing, the undo and redo checks below would pass without
        // proving anything.
        ASSERT_NE(after, before);
        ASSERT_TRUE(Executor().Undo());
        // Compared inside EXPECT_TRUE, which keeps two complete stored designs out of the failure
        // message.
        EXPECT_TRUE(Stored() == before) << "undo restores the stored design";
        EXPECT_FALSE(HubOf(m_design).FindPartByName(name));
        // The redo also leaves the part in place, so the next primitive starts from a design that
        // already holds this one.
        ASSERT_TRUE(Executor().Redo());
        EXPECT_TRUE(Stored() == after) << "redo restores it";
    }
}

namespace {
// A box of xSize by 2 mm by 3 mm at the origin. The key of the X size can be replaced, which gives
// a block that is complete except for one misspelt key.
VARIANT BoxParameters(const wchar_t* xSize, const wchar_t* sizeKey = L"XSize")
{
    return Block(L"BoxParameters", {{L"XPosition", S(L"0mm")},
                                    {L"YPosition", S(L"0mm")},
                                    {L"ZPosition", S(L"0mm")},
                                    {sizeKey, S(xSize)},
                                    {L"YSize", S(L"2mm")},
                                    {L"ZSize", S(L"3mm")}});
}
} // namespace

TEST_F(PrimitiveCommandsTest, BadArgumentsAnswer515WithTheirTextAndChangeNothing)
{
    // The design is given a part and an undo step first, so that a refused call which removed or
    // replaced something would show as well as one that added something.
    ASSERT_EQ(Call(m_object, L"CreateBox", {BoxParameters(L"1mm"), Attributes(L"Base")}).hr, S_OK);
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    const size_t lines = Executor().GetScriptLines().size();
    // One refused call: its arguments, made anew for the call, and a piece of text that its error
    // description must contain.
    struct Bad {
        const char* what;
        std::function<std::vector<VARIANT>()> arguments;
        const wchar_t* inText;
    };
    const Bad cases[] = {
        {"a zero size", [] { return std::vector<VARIANT>{BoxParameters(L"0mm"), Attributes(L"")}; }, L"7/6"},
        {"a misspelt key",
         [] { return std::vector<VARIANT>{BoxParameters(L"1mm", L"XSizee"), Attributes(L"")}; }, L"keys it does not take: \"XSizee\""},
        {"a box without its height",
         [] {
             // All keys but ZSize; the description has to name the missing one.
             return std::vector<VARIANT>{Block(L"BoxParameters", {{L"XPosition", S(L"0mm")},
                                                                  {L"YPosition", S(L"0mm")},
                                                                  {L"ZPosition", S(L"0mm")},
                                                                  {L"XSize", S(L"1mm")},
                                                                  {L"YSize", S(L"2mm")}}),
                                         Attributes(L"")};
         },
         L"has no \"ZSize\""},
        {"a text where a block belongs", [] { return std::vector<VARIANT>{I(3), Attributes(L"")}; }, L"no list"},
        {"a block of another name",
         [] { return std::vector<VARIANT>{Block(L"SphereParameters", {}), Attributes(L"")}; }, L"SphereParameters"},
        {"a key without a value",
         [] { return std::vector<VARIANT>{A({S(L"NAME:BoxParameters"), S(L"XSize:=")}), Attributes(L"")}; },
         L"has no value"},
        {"a colour out of range",
         [] {
             // Both 300 and -1 lie outside a colour channel's range; the text reports the first of
             // them.
             return std::vector<VARIANT>{BoxParameters(L"1mm"), Attributes(L"", L"(300 -1 0)")};
         },
         L": Part Attributes, 300 (7/38)"},
        {"an attribute block without the part's name",
         [] {
             // The block has the right name and a valid key, but no "Name", which may be empty but
             // not left out.
             return std::vector<VARIANT>{BoxParameters(L"1mm"), Block(L"Attributes", {{L"Flags", S(L"")}})};
         },
         L"\"Name\""},
        {"a part coordinate system no system has",
         [] {
             // The keys missing from this block are not what the error is about: it must name the
             // unknown coordinate system.
             return std::vector<VARIANT>{BoxParameters(L"1mm"), Block(L"Attributes", {{L"Name", S(L"Plate")},
                                                                      {L"PartCoordinateSystem", S(L"Nowhere")}})};
         },
         L"no coordinate system is named \"Nowhere\""},
        {"an undefined variable", [] { return std::vector<VARIANT>{BoxParameters(L"w"), Attributes(L"")}; }, L""},
        {"one argument too few", [] { return std::vector<VARIANT>{BoxParameters(L"1mm")}; }, L"takes 2 arguments"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        CallResult r = Call(m_object, L"CreateBox", c.arguments());
        // Failures arrive the way IDispatch reports them: the HRESULT says only that there was an
        // exception, while the 515 and the text travel in the exception's data.
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(r.code, kScriptBadArguments);
        EXPECT_NE(r.description.find(c.inText), std::wstring::npos) << AString(r.description).ToUtf8();
        EXPECT_FALSE(r.description.empty());
        EXPECT_EQ(r.value.vt, VT_EMPTY) << "no result is written";
    }
    // Checked once, after all rows: together they must have left the design, the undo stack and
    // the script lines as they were.
    EXPECT_TRUE(Stored() == before);
    EXPECT_EQ(Executor().GetUndoCount(), steps);
    EXPECT_EQ(Executor().GetScriptLines().size(), lines);
}

TEST_F(PrimitiveCommandsTest, ATakenNameIsMadeUniqueAndRecordedInItsFinalForm)
{
    CallResult first = Call(m_object, L"CreateBox", {BoxParameters(L"1mm"), Attributes(L"Plate")});
    // A taken name is no error: the call succeeds and the part is given another name.
    CallResult second = Call(m_object, L"CreateBox", {BoxParameters(L"2mm"), Attributes(L"Plate")});
    ASSERT_EQ(second.hr, S_OK);
    EXPECT_EQ(first.Text(), L"Plate");
    EXPECT_NE(second.Text(), L"Plate");
    // rfind with position 0 can match only at the start, so this asks whether the new name begins
    // with "Plate".
    EXPECT_EQ(second.Text().rfind(L"Plate", 0), 0u);
    // The line holds the name the part was given and not the "Plate" that the script passed.
    EXPECT_NE(Executor().GetScriptLines().back().find(L"\"Name:=\", \"" + AString(second.Text()) + L"\""),
              AString::npos);
    EXPECT_GE(MessageCount(7, 2), 1) << "the new name is reported";
    // Undone, both names are free again; redone, each part has its own.
    ASSERT_TRUE(Executor().Undo());
    // Two undos, newest first: the second box goes, then the one that held "Plate".
    ASSERT_TRUE(Executor().Undo());
    CallResult again = Call(m_object, L"CreateBox", {BoxParameters(L"3mm"), Attributes(L"Plate")});
    EXPECT_EQ(again.Text(), L"Plate");
    ASSERT_TRUE(Executor().Undo());
    // After undo and redo the part must be found under the same name, not under a newly made one.
    ASSERT_TRUE(Executor().Redo());
    EXPECT_TRUE(HubOf(m_design).FindPartByName(L"Plate"));
    // One "Plate" exists again, just as when the second box was made, and the same substitute
    // comes out. The name thus follows from the names in use, not from a counter that undo leaves
    // running.
    EXPECT_EQ(Call(m_object, L"CreateBox", {BoxParameters(L"4mm"), Attributes(L"Plate")}).Text(),
              AString(second.Text()));
}

TEST_F(PrimitiveCommandsTest, UnknownMethodsAndMembersAreRefused)
{
    // The caller owns this BSTR and frees it before the variable is used for the next name.
    BSTR name = BstrFromWide(L"CreateBoxx");
    DISPID id = 0;
    EXPECT_EQ(m_object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), DISP_E_UNKNOWNNAME);
    // id started as 0, so DISPID_UNKNOWN shows that the failed lookup wrote its answer.
    EXPECT_EQ(id, DISPID_UNKNOWN);
    SysFreeString(name);
    name = BstrFromWide(L"createbox");
    EXPECT_EQ(m_object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK) << "names bind without regard to case";
    SysFreeString(name);
    DISPPARAMS none;
    // An id that belongs to no member. Result, exception and argument-error pointers are all null,
    // which IDispatch allows a caller to pass.
    EXPECT_EQ(m_object->Invoke(100000, IID_NULL, 0, DISPATCH_METHOD, &none, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    void* same = nullptr;
    // A successful query adds a reference, which the Release two lines further on gives back;
    // without it the object would outlive TearDown.
    EXPECT_EQ(m_object->QueryInterface(IID_ISolidraComInterface2, &same), S_OK);
    EXPECT_EQ(same, static_cast<void*>(m_object));
    static_cast<IDispatch*>(same)->Release();
    EXPECT_EQ(m_object->QueryInterface(IID_IClassFactory, &same), E_NOINTERFACE);
}

TEST_F(PrimitiveCommandsTest, ACommandTheKernelRefusesAnswers514AndLeavesTheDesign)
{
    // The design is still empty here, which is also why the undo count at the end is compared with
    // 0.
    const std::string before = Stored();
    // A curve whose points cannot be evaluated validates but makes no body.
    CallResult r = Call(m_object, L"CreateEquationCurve",
                        {Block(L"EquationBasedCurveParameters", {{L"XtFunction", S(L"sqrt(_t-10)")},
                                                                  {L"YtFunction", S(L"0")},
                                                                  {L"ZtFunction", S(L"0")},
                                                                  {L"tStart", S(L"0")},
                                                                  {L"tEnd", S(L"3")},
                                                                  {L"NumOfPointsOnCurve", S(L"0")},
                                                                  {L"Version", I(1)}}),
                         Attributes(L"")});
    ASSERT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.code, kScriptCommandFailed) << AString(r.description).ToUtf8();
    EXPECT_FALSE(r.description.empty());
    EXPECT_TRUE(Stored() == before);
    // A command that failed must not stay on the undo stack, or the next undo would take back
    // something that never happened.
    EXPECT_EQ(Executor().GetUndoCount(), 0u);
}

TEST_F(PrimitiveCommandsTest, AttributesOfTheScriptReachThePart)
{
    // A defined material is taken without a material filter from the host;
    // a non-model part leaves the hub's new-parts flag as it was.
    CSolidraManager& hub = HubOf(m_design);
    // A precondition of the test: with a filter set, the copper below could be accepted or refused
    // for another reason.
    ASSERT_FALSE(hub.GetMaterialFilter());
    // Every attribute differs from those the other tests pass, so a value that was dropped on the
    // way would show in the part.
    CallResult made = Call(m_object, L"CreateBox",
                           {BoxParameters(L"1mm"),
                            Block(L"Attributes", {{L"Name", S(L"Feed")},
                                                  {L"Flags", S(L"NonModel#")},
                                                  {L"Color", S(L"(10 20 30)")},
                                                  {L"Transparency", D(0.25)},
                                                  {L"PartCoordinateSystem", S(L"Global")},
                                                  {L"MaterialValue", S(L"\"copper\"")},
                                                  {L"SolveInside", B(false)}})});
    ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    auto* part = dynamic_cast<CPart*>(hub.FindPartByName(L"Feed"));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetMaterialName(), L"copper");
    // Masked, so that other flags the part may carry do not matter.
    EXPECT_EQ(part->GetFlags() & CPartAttributes::kNonModel, CPartAttributes::kNonModel);
    EXPECT_FALSE(hub.GetNewPartsModelFlag());
    EXPECT_EQ(part->GetAttributes().GetColorString(), L"(10 20 30)");

    // The same kind of call with a material that is not defined: refused as a bad argument, with
    // the material's name in the text.
    CallResult undefined =
        Call(m_object, L"CreateBox",
             {BoxParameters(L"1mm"), Block(L"Attributes", {{L"Name", S(L"")},
                                                           {L"Flags", S(L"")},
                                                           {L"Color", S(L"(10 20 30)")},
                                                           {L"Transparency", D(0)},
                                                           {L"PartCoordinateSystem", S(L"Global")},
                                                           {L"MaterialValue", S(L"\"unobtainium\"")},
                                                           {L"SolveInside", B(false)}})});
    EXPECT_EQ(undefined.code, kScriptBadArguments);
    EXPECT_NE(undefined.description.find(L": Part Attributes, unobtainium (7/4)"), std::wstring::npos)
        << AString(undefined.description).ToUtf8();

    // The equation curve keeps the name the script gave it.
    CallResult curve = Call(m_object, L"CreateEquationCurve",
                            {Block(L"EquationBasedCurveParameters", {{L"XtFunction", S(L"_t*0.001")},
                                                                      {L"YtFunction", S(L"0")},
                                                                      {L"ZtFunction", S(L"0")},
                                                                      {L"tStart", S(L"0")},
                                                                      {L"tEnd", S(L"1")},
                                                                      {L"NumOfPointsOnCurve", S(L"0")},
                                                                      {L"Version", I(1)}}),
                             Attributes(L"Trace")});
    ASSERT_EQ(curve.hr, S_OK) << AString(curve.description).ToUtf8();
    // The name was free, so it comes back unchanged.
    EXPECT_EQ(curve.Text(), L"Trace");
}

TEST_F(PrimitiveCommandsTest, AnEmptyModelAnswersQueriesWithTheirEmptyForms)
{
    // With no parts there is no box to measure; the answer is a fixed cube from -1 to 1 on each
    // axis, returned as a success.
    EXPECT_EQ(Call(m_object, L"GetModelBoundingBox", {}).Numbers(), (std::vector<double>{-1, -1, -1, 1, 1, 1}));
    EXPECT_EQ(Call(m_object, L"GetNumObjects", {}).value.lVal, 0);
    // Index 0 is already out of range when there are no objects, and it counts as a bad argument,
    // not as a failed command.
    EXPECT_EQ(Call(m_object, L"GetObjectName", {I(0)}).code, kScriptBadArguments);
}

TEST_F(PrimitiveCommandsTest, AnObjectWhoseDesignClosedAnswers514)
{
    ASSERT_TRUE(Project().CloseDesign(m_design));
    // Cleared because the closed design must not be reached any more. The scripting object stays,
    // since the fixture holds its own reference, and TearDown still releases it.
    m_design = nullptr;
    CallResult r = Call(m_object, L"CreateBox", {BoxParameters(L"1mm"), Attributes(L"")});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.code, kScriptCommandFailed);
    // The object must notice the closed design and say so. Valid arguments are passed, so only the
    // missing design can be the cause.
    EXPECT_NE(r.description.find(L"closed"), std::wstring::npos);
    // Queries, which change nothing, are refused in the same way as commands.
    EXPECT_EQ(Call(m_object, L"GetNumObjects", {}).code, kScriptCommandFailed);
}

TEST_F(PrimitiveCommandsTest, RecordedArgumentsReplayToTheSameDesignAndTheSameLines)
{
    // Variables with units; every primitive once, with default names.
    for (CDesign* d : {m_design}) {
        // These variables are used by the first box: h is 3 mm and w is 40 mil, or 1.016 mm.
        ASSERT_TRUE(d->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
        ASSERT_TRUE(d->SetVariable(L"w", Value(L"40mil", Units::kMil)));
    }
    // With h = 3 mm the box starts at X = -3 mm and measures 6 by 1.016 by 4 mm. The minus sign,
    // the product, the bare name and the sum with a unit each have to be recorded as text, not as
    // their values.
    CallResult box = Call(m_object, L"CreateBox",
                          {Block(L"BoxParameters", {{L"XPosition", S(L"-h")},
                                                    {L"YPosition", S(L"0mm")},
                                                    {L"ZPosition", S(L"0mm")},
                                                    {L"XSize", S(L"2*h")},
                                                    {L"YSize", S(L"w")},
                                                    {L"ZSize", S(L"h+1mm")}}),
                           Attributes(L"")});
    ASSERT_EQ(box.hr, S_OK) << AString(box.description).ToUtf8();
    // The arguments of each command in order, with the method of the same index in the list below;
    // the replay walks both together.
    std::vector<std::vector<ScriptArgInfo>> recorded;
    std::vector<std::wstring> methods{L"CreateBox"};
    {
        std::vector<ScriptArgInfo> args;
        // Read directly after the call, because the next command takes over the place of the last
        // one.
        Executor().GetLastCommand()->GetScriptArguments(args);
        recorded.push_back(args);
        EXPECT_EQ(Executor().GetScriptLines().back(),
                  CCommandExecutor::FormatScriptLineFromArguments(*Executor().GetLastCommand()));
    }
    for (const PrimitiveCase& c : Cases()) {
        SCOPED_TRACE(std::wstring(c.method));
        // The table's primitives follow the box in the same design, each with a name chosen by its
        // command.
        ASSERT_EQ(Call(m_object, c.method, {c.parameters(), Attributes(L"")}).hr, S_OK);
        std::vector<ScriptArgInfo> args;
        Executor().GetLastCommand()->GetScriptArguments(args);
        recorded.push_back(args);
        methods.push_back(c.method);
    }
    const std::vector<AString> lines = Executor().GetScriptLines();
    const std::string stored = Stored();
    // Each recorded command added one line, so counting recorded.size() lines back from the end
    // gives the first of them, the box, whatever lines stood before it.
    const AString boxLine = lines[lines.size() - recorded.size()];
    EXPECT_NE(boxLine.find(L"\"XSize:=\", \"2*h\", \"YSize:=\", \"w\""), AString::npos)
        << "expressions are recorded as written: " << boxLine.ToUtf8();

    // A fresh design of the same name, with the same variables, replays the arguments.
    ASSERT_TRUE(Project().CloseDesign(m_design));
    // This reference belongs to the closed design's object. It is given back here, before m_object
    // is overwritten with the new one, which TearDown then releases.
    m_object->Release();
    m_design = NewDesign(L"Design1");
    ASSERT_TRUE(m_design);
    // Defined before the replay starts, since the first replayed argument already refers to h, and
    // with the same units, as the stored designs are compared whole.
    ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    ASSERT_TRUE(m_design->SetVariable(L"w", Value(L"40mil", Units::kMil)));
    m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
    for (size_t i = 0; i < recorded.size(); ++i) {
        std::vector<VARIANT> arguments;
        // The recorded arguments are turned back into VARIANTs and take the same path as a
        // script's own, through the call by name.
        for (const ScriptArgInfo& a : recorded[i])
            arguments.push_back(ScriptArgToVariant(a));
        CallResult r = Call(m_object, methods[i], std::move(arguments));
        ASSERT_EQ(r.hr, S_OK) << AString(methods[i]).ToUtf8() << ": " << AString(r.description).ToUtf8();
    }
    // Lines made from replayed arguments must equal the lines of the first run, names included, so
    // recording and reading are inverses for every primitive in the table.
    EXPECT_EQ(Executor().GetScriptLines(), lines) << "the same script lines";
    EXPECT_TRUE(Stored() == stored) << "the same stored design";
}

namespace {
// The part that a record's command made, run the way an interactive caller runs it.
IBody* RunRecord(CDesign* design, CPrimitiveData& data)
{
    CSolidraManager& hub = ShellTest::HubOf(design);
    // The order matters: the command is created only if the validation passed. It is not deleted
    // here after being handed to ExecuteCommand.
    if (!data.ValidatePartAttributes(false, true) || !design->ExecuteCommand(new CPrimitiveCmd(data, &hub)))
        return nullptr;
    // The callers set no name of their own, so this lookup relies on the record holding the part's
    // final name by now.
    IHistoryPart* part = hub.FindPartByName(data.GetPartName());
    return part ? part->GetCurrentBody() : nullptr;
}

// Divides the value by what one millimetre is in SI units: 2 mm is held as 0.002, and 0.002 /
// 0.001 gives 2.
double InMm(const Value& v)
{
    return v.GetValue() / Units::ConvertToSI(1, Units::kMillimeter);
}
} // namespace

TEST_F(PrimitiveCommandsTest, TheRecordsAccessorsFillTheParametersThatTheCommandsBuild)
{
    CSolidraManager& hub = HubOf(m_design);
    constexpr double kPi = 3.14159265358979323846;

    CBoxData box(&hub);
    box.SetPosition(Mm(1), Mm(2), Mm(3));
    box.SetSize(Mm(2), Mm(3), Mm(4));
    // Replaces only the Z size of 4 set just before. The volume below is therefore 2 * 3 * 5 = 30
    // and would be 24 if the single setter did nothing.
    box.SetZSize(Mm(5));
    EXPECT_NEAR(InMm(box.GetYPosition()), 2, 1e-12);
    EXPECT_NEAR(InMm(box.GetXSize()), 2, 1e-12);
    IBody* body = RunRecord(m_design, box);
    ASSERT_TRUE(body);
    EXPECT_NEAR(body->GetVolume(), 2 * 3 * 5, 1e-6);

    CCylData cylinder(&hub);
    cylinder.SetCenter(Mm(10), Mm(0), Mm(0));
    cylinder.SetRadius(Mm(1));
    cylinder.SetHeight(Mm(2));
    // The axis does not affect the volume, so it is checked through its getter.
    cylinder.SetWhichAxis(0);
    Value x, y, z;
    cylinder.GetCenter(x, y, z);
    EXPECT_NEAR(InMm(x), 10, 1e-12);
    EXPECT_EQ(cylinder.GetWhichAxis(), 0);
    body = RunRecord(m_design, cylinder);
    ASSERT_TRUE(body);
    // pi * r * r * h with radius 1 and height 2.
    EXPECT_NEAR(body->GetVolume(), kPi * 2, 1e-4);

    // A rectangle of width 3 and height 4, covered into a sheet.
    CRectData rectangle(&hub);
    rectangle.SetStart(Mm(0), Mm(20), Mm(0));
    rectangle.SetSize(Mm(3), Mm(4));
    rectangle.SetWhichAxis(2);
    rectangle.SetCovered(true);
    EXPECT_NEAR(InMm(rectangle.GetHeight()), 4, 1e-12);
    body = RunRecord(m_design, rectangle);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->GetKind(), 2) << "covered: a sheet";
    // 3 * 4 for the sheet; a wire would have failed the kind check before this.
    EXPECT_NEAR(body->GetArea(), 12, 1e-6);

    // A count of sides is a number without a unit.
    CPolyhedronData polyhedron(&hub);
    // The side count can be set from a plain integer here, and from a Value without units for the
    // polygon below. These two records are only read back, not run.
    polyhedron.SetNumSides(5);
    EXPECT_EQ(polyhedron.GetNumSides().GetValue(), 5);
    EXPECT_EQ(polyhedron.GetNumSides().GetUnits(), Units::kNoUnits);
    CRightPolygonData polygon(&hub);
    polygon.SetNumSides(Value(7.0, Units::kNoUnits));
    EXPECT_EQ(polygon.GetNumSides().GetValue(), 7);

    CSphereData sphere(&hub);
    sphere.SetCenter(Mm(0), Mm(0), Mm(-30));
    sphere.SetRadius(Mm(2));
    // x, y and z are reused from the cylinder; the expected -30 differs from what they held, so a
    // getter that wrote nothing would fail.
    sphere.GetCenter(x, y, z);
    EXPECT_NEAR(InMm(z), -30, 1e-12);
    body = RunRecord(m_design, sphere);
    ASSERT_TRUE(body);
    // The volume of a sphere of radius 2: 4/3 * pi * 8, about 33.51.
    EXPECT_NEAR(body->GetVolume(), 4.0 / 3 * kPi * 8, 1e-3);
}

TEST_F(PrimitiveCommandsTest, TheBondWiresAccessorsReachItsRecordAndTheLowWireIsRecordedByName)
{
    CBondwireData wire(&HubOf(m_design));
    // A number in the record, but a name in the script: type 2 must come out as "LOW" at the end
    // of this test.
    wire.SetWireType(2);
    wire.SetWireDiameter(Mm(0.025));
    wire.SetH1(Mm(0.2));
    wire.SetH2(Mm(0.1));
    // Angles carry their unit, and the getters must give back an equal Value, unit included, not
    // just the same number.
    wire.SetAlpha(Value(80.0, Units::kDegree));
    wire.SetBeta(Value(60.0, Units::kDegree));
    wire.SetXPadPos(Mm(1));
    wire.SetDistance(Mm(2));
    wire.SetWhichAxis(1);
    EXPECT_EQ(wire.GetWireType(), 2);
    EXPECT_NEAR(InMm(wire.GetH1()), 0.2, 1e-12);
    EXPECT_NEAR(InMm(wire.GetH2()), 0.1, 1e-12);
    EXPECT_TRUE(wire.GetAlpha() == Value(80.0, Units::kDegree));
    EXPECT_TRUE(wire.GetBeta() == Value(60.0, Units::kDegree));
    EXPECT_NEAR(InMm(wire.GetWireDiameter()), 0.025, 1e-12);
    // Pad position, distance and axis are checked in the record itself, which shows that the
    // setters write to the data the command is built from.
    EXPECT_NEAR(InMm(wire.Record().xPadPos), 1, 1e-12);
    EXPECT_NEAR(InMm(wire.Record().distance), 2, 1e-12);
    EXPECT_EQ(wire.Record().GetAxis(), 1);

    std::vector<ScriptArgInfo> arguments;
    wire.GetScriptArguments(arguments);
    // Two blocks in the order in which the creating methods take them: parameters first,
    // attributes second.
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0].GetBlock().Name(), L"BondwireParameters");
    EXPECT_EQ(arguments[1].GetBlock().Name(), L"Attributes");
    // A copy to read from, so the recorded argument is not what the exchange works on.
    io::CBlock block = arguments[0].GetBlock();
    AString type;
    // The true asks the exchange to read from the block into type.
    ASSERT_EQ(io::DoDataExchange(block, true, L"WireType", type), io::kNoError);
    EXPECT_EQ(type, L"LOW");
}

TEST_F(PrimitiveCommandsTest, TheReadersRunEveryStepAndTheNewNamesComeFromTheCommand)
{
    // The methods tested here are not reached by name through IDispatch, so the pointer is cast to
    // the class itself. The cast is unchecked and relies on the editor creating exactly this kind
    // of object.
    auto* object = static_cast<CSolidraComInterface*>(m_object);
    // One pointer for the object's four interfaces.
    for (REFIID iid : {IID_IUnknown, IID_IDispatch, IID_ISolidraComInterface, IID_ISolidraComInterface2}) {
        void* answered = nullptr;
        ASSERT_EQ(m_object->QueryInterface(iid, &answered), S_OK);
        // COM requires the same pointer for IUnknown at every query; here the other three
        // interfaces share it too.
        EXPECT_EQ(answered, static_cast<void*>(m_object));
        // Gives back the reference that the successful query added, once for each interface.
        m_object->Release();
    }
    // Starts as a non-null pointer, so the null expected afterwards must have been written by the
    // refused query.
    void* other = &other;
    EXPECT_EQ(m_object->QueryInterface(MakeGUID(L"{00000000-1111-2222-3333-444444444444}"), &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);

    // A bad first argument still lets the attributes be read and validated, with their message.
    CBoxData box(&HubOf(m_design));
    // Counted beforehand, so that exactly one new message is required and not just any.
    const int colours = MessageCount(7, 38);
    VARIANT nothing;
    VariantInit(&nothing);
    VARIANT attributes = Attributes(L"Plate", L"(300 0 0)");
    // An empty VARIANT stands in place of the parameters and 300 is no valid colour, so both
    // arguments are bad. The result is false, but reading does not stop at the first failure: the
    // user gets the messages for both.
    EXPECT_FALSE(object->ReadParamsAndAttributes(box, nothing, attributes));
    EXPECT_EQ(MessageCount(7, 38), colours + 1);
    EXPECT_EQ(box.GetPartName(), L"Plate") << "the attributes were read after the failed parameters";
    // In a direct call the VARIANTs remain the test's own, so it clears them itself.
    VariantClear(&attributes);

    VARIANT parameters = BoxParameters(L"1mm");
    attributes = Attributes(L"Plate");
    // The same record is used again after the failed attempt; good arguments must be enough to
    // make it valid.
    ASSERT_TRUE(object->ReadParamsAndAttributes(box, parameters, attributes));
    VariantClear(&parameters);
    VariantClear(&attributes);
    // The pointer is still used after ExecuteCommand to ask for the new names, so the command must
    // outlive its execution.
    TarvexCommand* command = new CBoxCommand(box, &HubOf(m_design));
    ASSERT_TRUE(m_design->ExecuteCommand(command));
    BSTR name = nullptr;
    object->ReturnNewObjectName(*command, &name);
    ASSERT_TRUE(name);
    EXPECT_EQ(WideFromBstr(name), L"Plate");
    // The name is handed over as a BSTR that the caller has to free.
    SysFreeString(name);
    CallResult names;
    object->ReturnNewObjectNames(*command, &names.value);
    // The plural form answers a list, even for a single part.
    EXPECT_EQ(names.Texts(), std::vector<std::wstring>{L"Plate"});

    // A command that made no part: an empty name, not a null one, and an empty list.
    CBoxData unrunRecord(&HubOf(m_design));
    // Lives on the stack and is never executed, so it has no new part to name.
    CBoxCommand unrun(unrunRecord, &HubOf(m_design));
    name = nullptr;
    object->ReturnNewObjectName(unrun, &name);
    // SysStringLen answers 0 for a null BSTR as well, so this check is what tells an empty string
    // from none.
    ASSERT_TRUE(name);
    EXPECT_EQ(SysStringLen(name), 0u);
    SysFreeString(name);
    CallResult none;
    object->ReturnNewObjectNames(unrun, &none.value);
    // Even without names the answer is an array of VARIANTs, so a script can loop over it without
    // a special case.
    EXPECT_EQ(none.value.vt, VT_ARRAY | VT_VARIANT);
    EXPECT_TRUE(none.Texts().empty());

    VARIANT empty;
    CSolidraComInterface::MakeEmptyVariantArray(&empty);
    // 8204 is 8192 + 12, VT_ARRAY combined with VT_VARIANT.
    EXPECT_EQ(empty.vt, 8204);
    // The array itself must exist, with no elements; the type alone would also fit a null array
    // pointer.
    ASSERT_TRUE(empty.parray);
    EXPECT_TRUE(empty.parray->elements.empty());
    VariantClear(&empty);
}

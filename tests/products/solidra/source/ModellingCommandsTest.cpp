// The commands that combine, move, copy, sweep and cut selected parts, run
// by name through the design's scripting object on the real kernel, in a
// design sized by variables with units: each is one undoable command that
// records one script line; undo and redo restore the stored design exactly;
// the recorded arguments replayed on a fresh design give the same design
// and the same lines.
#include <functional>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "halvane/TokenStream.h"
#include "solidra/BooleanCommands.h"
#include "solidra/SelectionCommandBuilder.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"
#include "solidra/TransformCommands.h"

using namespace scripttest;

namespace {
std::vector<VARIANT> BoxArgs(const std::wstring& name, const wchar_t* x, const wchar_t* y, const wchar_t* z,
                         const wchar_t* dx, const wchar_t* dy, const wchar_t* dz)
{
    return {Block(L"BoxParameters", {{L"XPosition", S(x)},
                                     {L"YPosition", S(y)},
                                     {L"ZPosition", S(z)},
                                     {L"XSize", S(dx)},
                                     {L"YSize", S(dy)},
                                     {L"ZSize", S(dz)}}),
            NewPartAttributes(name)};
}

std::vector<VARIANT> RectangleArgs(const std::wstring& name, const wchar_t* x, const wchar_t* y, const wchar_t* z,
                               const wchar_t* axis)
{
    return {Block(L"RectangleParameters", {{L"IsCovered", B(true)},
                                           {L"XStart", S(x)},
                                           {L"YStart", S(y)},
                                           {L"ZStart", S(z)},
                                           {L"Width", S(L"h/2")},
                                           {L"Height", S(L"w")},
                                           {L"WhichAxis", S(axis)}}),
            NewPartAttributes(name)};
}

VARIANT PathPoint(const wchar_t* x, const wchar_t* y, const wchar_t* z)
{
    return Block(L"PLPoint", {{L"X", S(x)}, {L"Y", S(y)}, {L"Z", S(z)}});
}

// A straight wire up the z axis from (x, y, 0).
std::vector<VARIANT> LineArgs(const std::wstring& name, const wchar_t* x, const wchar_t* y)
{
    return {Block(L"PolylineParameters",
                  {{L"IsPolylineCovered", B(true)},
                   {L"IsPolylineClosed", B(false)},
                   {L"PolylinePoints", A({S(L"NAME:PolylinePoints"), S(L"PLPoint:="), PathPoint(x, y, L"0mm"),
                                          S(L"PLPoint:="), PathPoint(x, y, L"2*h")})},
                   {L"PolylineSegments",
                    A({S(L"NAME:PolylineSegments"), S(L"PLSegment:="),
                       Block(L"PLSegment", {{L"SegmentType", S(L"Line")}, {L"StartIndex", I(0)}, {L"NoOfPoints", I(2)}})})},
                   {L"PolylineXSection", Block(L"PolylineXSection", {{L"XSectionType", S(L"None")},
                                                                     {L"XSectionOrient", S(L"Auto")},
                                                                     {L"XSectionWidth", S(L"0mm")},
                                                                     {L"XSectionHeight", S(L"0mm")},
                                                                     {L"XSectionNumSegments", S(L"0")},
                                                                     {L"XSectionBendType", S(L"Corner")}})}}),
            NewPartAttributes(name)};
}

VARIANT SelectionBlock(const std::wstring& names)
{
    return Block(L"Selections", {{L"Selections", S(names)}, {L"NewPartsModelFlag", S(L"Model")}});
}

// The block of a boolean that takes the selection in order.
VARIANT OrderedSelection(const std::wstring& names)
{
    return Block(L"Selections", {{L"Selections", S(names)}});
}

VARIANT BlankTool(const std::wstring& blanks, const std::wstring& tools)
{
    return Block(L"Selections", {{L"Blank Parts", S(blanks)}, {L"Tool Parts", S(tools)}});
}

VARIANT KeepBlock(const wchar_t* block, bool keep)
{
    return Block(block, {{L"KeepOriginals", B(keep)}});
}

VARIANT SweepBlock(const wchar_t* block, std::vector<std::pair<std::wstring, VARIANT>> own)
{
    std::vector<std::pair<std::wstring, VARIANT>> items = {
        {L"DraftAngle", S(L"0deg")}, {L"DraftType", S(L"Round")}, {L"CheckFaceFaceIntersection", B(false)}};
    items.insert(items.end(), own.begin(), own.end());
    return Block(block, std::move(items));
}

// One call of a script method and what it must have done.
struct ModellingStep {
    const wchar_t* method;
    std::function<std::vector<VARIANT>()> arguments;
    // Names the method answers (in order; empty: none).
    std::vector<std::wstring> answer;
    std::function<void(CSolidraManager&)> check;
};

int BodyKindOf(CSolidraManager& hub, const wchar_t* name)
{
    IHistoryPart* part = hub.FindPartByName(name);
    return part && part->GetCurrentBody() ? part->GetCurrentBody()->GetKind() : -1;
}

const std::vector<ModellingStep>& ModellingSteps()
{
    static const std::vector<ModellingStep> steps = {
        {L"CreateBox", [] { return BoxArgs(L"A", L"-h", L"-h", L"0mm", L"2*h", L"2*h", L"h"); }, {L"A"}, nullptr},
        {L"CreateBox", [] { return BoxArgs(L"B", L"0mm", L"0mm", L"0mm", L"h", L"w", L"2*h"); }, {L"B"}, nullptr},
        {L"CreateBox", [] { return BoxArgs(L"C", L"3*h", L"0mm", L"0mm", L"h", L"h", L"h"); }, {L"C"}, nullptr},
        {L"CreateBox", [] { return BoxArgs(L"D", L"3*h", L"0mm", L"0mm", L"w", L"w", L"2*h"); }, {L"D"}, nullptr},
        {L"CreateBox", [] { return BoxArgs(L"E", L"0mm", L"5*h", L"0mm", L"h", L"h", L"h"); }, {L"E"}, nullptr},
        {L"CreateBox", [] { return BoxArgs(L"F", L"h/2", L"5*h", L"0mm", L"h", L"h", L"h"); }, {L"F"}, nullptr},
        {L"CreateBox", [] { return BoxArgs(L"G", L"0mm", L"-5*h", L"0mm", L"h", L"h", L"h"); }, {L"G"}, nullptr},
        {L"CreateBox", [] { return BoxArgs(L"H", L"h/2", L"-5*h", L"0mm", L"h", L"h", L"h"); }, {L"H"}, nullptr},
        {L"CreateBox", [] { return BoxArgs(L"I", L"-h", L"-9*h", L"-h/2", L"2*h", L"h", L"h"); }, {L"I"}, nullptr},
        {L"CreateRectangle", [] { return RectangleArgs(L"R1", L"-9*h", L"5*h", L"0mm", L"Z"); }, {L"R1"}, nullptr},
        {L"CreateRectangle", [] { return RectangleArgs(L"R2", L"9*h", L"0mm", L"0mm", L"Y"); }, {L"R2"}, nullptr},
        {L"CreateRectangle", [] { return RectangleArgs(L"R3", L"-9*h", L"-5*h", L"0mm", L"Z"); }, {L"R3"}, nullptr},
        {L"CreatePolyline", [] { return LineArgs(L"L", L"-9*h", L"-5*h"); }, {L"L"}, nullptr},
        {L"Move",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"A,B"),
                                         Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"w")},
                                                                        {L"TranslateVectorY", S(L"0mm")},
                                                                        {L"TranslateVectorZ", S(L"h/3")}})};
         },
         {},
         nullptr},
        {L"Rotate",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"A"), Block(L"RotateParameters", {{L"RotateAxis", S(L"Z")},
                                                                                       {L"RotateAngle", S(L"30deg")}})};
         },
         {},
         nullptr},
        {L"Scale",
         [] {
             return std::vector<VARIANT>{
                 SelectionBlock(L"C"), Block(L"ScaleParameters", {{L"ScaleX", S(L"2")}, {L"ScaleY", S(L"1")}, {L"ScaleZ", S(L"1.5")}})};
         },
         {},
         nullptr},
        {L"Mirror",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"D"), Block(L"MirrorParameters", {{L"MirrorBaseX", S(L"3*h")},
                                                                                       {L"MirrorBaseY", S(L"0mm")},
                                                                                       {L"MirrorBaseZ", S(L"0mm")},
                                                                                       {L"MirrorNormalX", S(L"0mm")},
                                                                                       {L"MirrorNormalY", S(L"1mm")},
                                                                                       {L"MirrorNormalZ", S(L"0mm")}})};
         },
         {},
         nullptr},
        {L"Unite", [] { return std::vector<VARIANT>{OrderedSelection(L"A,B"), KeepBlock(L"UniteParameters", false)}; }, {},
         [](CSolidraManager& hub) {
             EXPECT_TRUE(hub.FindPartByName(L"A"));
             EXPECT_FALSE(hub.FindPartByName(L"B")) << "the tool is consumed";
         }},
        {L"Subtract",
         [] { return std::vector<VARIANT>{BlankTool(L"C", L"D"), KeepBlock(L"SubtractParameters", true)}; }, {},
         [](CSolidraManager& hub) { EXPECT_TRUE(hub.FindPartByName(L"D")) << "kept"; }},
        {L"Intersect", [] { return std::vector<VARIANT>{OrderedSelection(L"E,F"), KeepBlock(L"IntersectParameters", false)}; },
         {}, [](CSolidraManager& hub) { EXPECT_FALSE(hub.FindPartByName(L"F")); }},
        {L"Imprint", [] { return std::vector<VARIANT>{BlankTool(L"G", L"H"), KeepBlock(L"ImprintParameters", false)}; },
         {}, [](CSolidraManager& hub) { EXPECT_FALSE(hub.FindPartByName(L"H")); }},
        {L"DuplicateAlongLine",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"G"),
                                         Block(L"DuplicateToAlongLineParameters", {{L"CreateNewObjects", B(true)},
                                                                                   {L"XComponent", S(L"2*h")},
                                                                                   {L"YComponent", S(L"0mm")},
                                                                                   {L"ZComponent", S(L"0mm")},
                                                                                   {L"NumClones", S(L"3")}}),
                                         A({})};
         },
         {L"G_1", L"G_2"},
         [](CSolidraManager& hub) {
             EXPECT_EQ(BodyKindOf(hub, L"G_2"), 3);
             // The host design is told what was copied, copy by copy.
             auto* design = dynamic_cast<CDesign*>(hub.GetDesign());
             ASSERT_TRUE(design);
             ASSERT_FALSE(design->GetDuplications().empty());
             const CDesign::Duplication& told = design->GetDuplications().back();
             const int source = hub.FindPartByName(L"G")->GetID();
             EXPECT_EQ(told.sourceParts, std::vector<int>{source});
             ASSERT_EQ(told.copyIDs.size(), 2u);
             for (int copy = 0; copy < 2; ++copy) {
                 const auto found = told.copyIDs[copy].find(source);
                 ASSERT_NE(found, told.copyIDs[copy].end()) << copy;
                 EXPECT_EQ(found->second, hub.FindPartByName(copy ? L"G_2" : L"G_1")->GetID());
                 EXPECT_GT(told.copyIDs[copy].size(), 6u) << "faces, edges and vertices too";
             }
         }},
        {L"DuplicateAroundAxis",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"C"),
                                         Block(L"DuplicateAroundAxisParameters", {{L"CreateNewObjects", B(true)},
                                                                                  {L"WhichAxis", S(L"Z")},
                                                                                  {L"AngleStr", S(L"90deg")},
                                                                                  {L"NumClones", S(L"4")}}),
                                         A({})};
         },
         {L"C_1", L"C_2", L"C_3"},
         nullptr},
        {L"DuplicateMirror",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"E"),
                                         Block(L"DuplicateToMirrorParameters", {{L"CreateNewObjects", B(true)},
                                                                                {L"DuplicateMirrorBaseX", S(L"0mm")},
                                                                                {L"DuplicateMirrorBaseY", S(L"4*h")},
                                                                                {L"DuplicateMirrorBaseZ", S(L"0mm")},
                                                                                {L"DuplicateMirrorNormalX", S(L"0mm")},
                                                                                {L"DuplicateMirrorNormalY", S(L"1mm")},
                                                                                {L"DuplicateMirrorNormalZ", S(L"0mm")}}),
                                         A({})};
         },
         {L"E_1"},
         nullptr},
        {L"SweepAlongVector",
         [] {
             return std::vector<VARIANT>{
                 SelectionBlock(L"R1"), SweepBlock(L"VectorSweepParameters", {{L"SweepVectorX", S(L"0mm")},
                                                                          {L"SweepVectorY", S(L"0mm")},
                                                                          {L"SweepVectorZ", S(L"h")}})};
         },
         {}, [](CSolidraManager& hub) { EXPECT_EQ(BodyKindOf(hub, L"R1"), 3); }},
        {L"SweepAroundAxis",
         [] {
             return std::vector<VARIANT>{
                 SelectionBlock(L"R2"), SweepBlock(L"AxisSweepParameters", {{L"SweepAxis", S(L"Z")},
                                                                        {L"SweepAngle", S(L"90deg")},
                                                                        {L"NumOfSegments", S(L"0")}})};
         },
         {}, [](CSolidraManager& hub) { EXPECT_EQ(BodyKindOf(hub, L"R2"), 3); }},
        {L"SweepAlongPath",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"R3,L"),
                                         SweepBlock(L"PathSweepParameters", {{L"TwistAngle", S(L"0deg")}})};
         },
         {},
         [](CSolidraManager& hub) {
             EXPECT_EQ(BodyKindOf(hub, L"R3"), 3);
             EXPECT_FALSE(hub.FindPartByName(L"L")) << "the path is consumed";
         }},
        {L"Section",
         [] {
             return std::vector<VARIANT>{
                 SelectionBlock(L"I"), Block(L"SectionToParameters", {{L"CreateNewObjects", B(true)}, {L"SectionPlane", S(L"XY")}})};
         },
         {L"I_Section1"},
         [](CSolidraManager& hub) {
             EXPECT_EQ(BodyKindOf(hub, L"I_Section1"), 2) << "a sheet";
             // The sectioned part's new last operation has its property server.
             std::vector<IGeometryOperation*> history;
             dynamic_cast<CPart&>(*hub.FindPartByName(L"I")).GetOperations(history);
             ASSERT_FALSE(history.empty());
             EXPECT_TRUE(hub.GetDataManager()->FindOperationPropertyOf(history.back()));
         }},
        {L"Split",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"I"), Block(L"SplitToParameters", {{L"SplitPlane", S(L"YZ")},
                                                                                        {L"WhichSide", S(L"Both")},
                                                                                        {L"SplitCrossingObjectsOnly", B(false)}})};
         },
         {L"I_Split1"},
         [](CSolidraManager& hub) { EXPECT_EQ(BodyKindOf(hub, L"I_Split1"), 3); }},
    };
    return steps;
}

class ModellingCommandsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        OpenDesign();
    }
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        ShellTest::TearDown();
    }
    void OpenDesign()
    {
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
        ASSERT_FALSE(HasFatalFailure());
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    std::string Stored() { return StoredDesign(m_design); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    // The recorded lines of commands (the undo and redo of the test left out), one a line.
    AString CommandLines()
    {
        AString text;
        for (const AString& line : Executor().GetScriptLines())
            if (line.find(L"oDesign.Undo") != 0 && line.find(L"oDesign.Redo") != 0)
                text += line + L"\n";
        return text;
    }
    CallResult Run(const ModellingStep& step) { return Call(m_object, step.method, step.arguments()); }
    // Runs the steps up to (not including) the one of that method.
    void RunUpTo(const wchar_t* method)
    {
        for (const ModellingStep& step : ModellingSteps()) {
            if (std::wstring(step.method) == method)
                return;
            ASSERT_EQ(Run(step).hr, S_OK) << AString(step.method).ToUtf8();
        }
    }
    std::wstring Answer(const CallResult& r)
    {
        std::wstring joined;
        if (r.value.vt == VT_BSTR)
            return r.Text();
        for (const std::wstring& name : r.Texts())
            joined += (joined.empty() ? L"" : L",") + name;
        return joined;
    }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};
} // namespace

TEST_F(ModellingCommandsTest, EachMethodIsOneUndoableStepAndItsRecordingReplays)
{
    std::vector<std::pair<std::wstring, std::vector<ScriptArgInfo>>> recorded;
    for (const ModellingStep& step : ModellingSteps()) {
        SCOPED_TRACE(AString(step.method).ToUtf8());
        const std::string before = Stored();
        const size_t steps = Executor().GetUndoCount();
        const size_t lines = Executor().GetScriptLines().size();
        CallResult r = Run(step);
        ASSERT_EQ(r.hr, S_OK) << r.code << " " << AString(r.description).ToUtf8();
        if (!step.answer.empty()) {
            std::wstring expected;
            for (const std::wstring& name : step.answer)
                expected += (expected.empty() ? L"" : L",") + name;
            EXPECT_EQ(Answer(r), expected);
        }
        if (step.check)
            step.check(HubOf(m_design));
        EXPECT_EQ(Executor().GetUndoCount(), steps + 1) << "one undo step";
        ASSERT_EQ(Executor().GetScriptLines().size(), lines + 1) << "one script line";
        EXPECT_EQ(Executor().GetScriptLines().back().find(L"oEditor." + AString(step.method) + L"("), 0u);
        const std::string after = Stored();
        ASSERT_NE(after, before);
        ASSERT_TRUE(Executor().Undo());
        EXPECT_TRUE(Stored() == before) << "undo restores the stored design";
        ASSERT_TRUE(Executor().Redo());
        EXPECT_TRUE(Stored() == after) << "redo gives it again";
        std::vector<ScriptArgInfo> arguments;
        Executor().GetLastCommand()->GetScriptArguments(arguments);
        recorded.emplace_back(step.method, arguments);
    }
    const AString lines = CommandLines();
    const std::string stored = Stored();

    ASSERT_TRUE(Project().CloseDesign(m_design));
    m_object->Release();
    m_object = nullptr;
    OpenDesign();
    for (const auto& [method, arguments] : recorded) {
        std::vector<VARIANT> variants;
        for (const ScriptArgInfo& a : arguments)
            variants.push_back(ScriptArgToVariant(a));
        CallResult r = Call(m_object, method, std::move(variants));
        ASSERT_EQ(r.hr, S_OK) << AString(method).ToUtf8() << ": " << AString(r.description).ToUtf8();
    }
    EXPECT_TRUE(CommandLines() == lines) << "the same script lines:\n" << CommandLines().ToUtf8() << "\nnot\n"
                                         << lines.ToUtf8();
    EXPECT_TRUE(Stored() == stored) << "the same stored design";
}

TEST_F(ModellingCommandsTest, RefusedArgumentsAndCommandsChangeNothing)
{
    RunUpTo(L"Move");
    const std::string before = Stored();
    const size_t steps = Executor().GetUndoCount();
    const AString lines = CommandLines();
    struct Refused {
        const char* what;
        const wchar_t* method;
        std::function<std::vector<VARIANT>()> arguments;
        int code;
        const wchar_t* inText;
    };
    const Refused cases[] = {
        {"a unite of one part", L"Unite",
         [] { return std::vector<VARIANT>{OrderedSelection(L"A"), KeepBlock(L"UniteParameters", false)}; },
         kScriptBadArguments, L"7/84"},
        {"a unite of parts that do not exist", L"Unite",
         [] { return std::vector<VARIANT>{OrderedSelection(L"X,Y"), KeepBlock(L"UniteParameters", false)}; },
         kScriptBadArguments, L"7/30"},
        {"a subtract without blank part", L"Subtract",
         [] { return std::vector<VARIANT>{BlankTool(L"", L"D"), KeepBlock(L"SubtractParameters", false)}; },
         kScriptBadArguments, L"7/85"},
        {"a subtract of a part from itself", L"Subtract",
         [] { return std::vector<VARIANT>{BlankTool(L"C,D", L"D"), KeepBlock(L"SubtractParameters", false)}; },
         kScriptBadArguments, L"7/93"},
        {"a path sweep of one part", L"SweepAlongPath",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"L"),
                                         SweepBlock(L"PathSweepParameters", {{L"TwistAngle", S(L"0deg")}})};
         },
         kScriptBadArguments, L"7/86"},
        {"a path sweep of sheets alone", L"SweepAlongPath",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"R1,R3"),
                                         SweepBlock(L"PathSweepParameters", {{L"TwistAngle", S(L"0deg")}})};
         },
         kScriptBadArguments, L"7/86"},
        {"one clone along a line", L"DuplicateAlongLine",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"G"),
                                         Block(L"DuplicateToAlongLineParameters", {{L"CreateNewObjects", B(true)},
                                                                                   {L"XComponent", S(L"h")},
                                                                                   {L"YComponent", S(L"0mm")},
                                                                                   {L"ZComponent", S(L"0mm")},
                                                                                   {L"NumClones", S(L"1")}}),
                                         A({})};
         },
         kScriptBadArguments, L""},
        {"a section without plane", L"Section",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"I"), Block(L"SectionToParameters", {{L"CreateNewObjects", B(true)},
                                                                                              {L"SectionPlane", S(L"Dummy")}})};
         },
         kScriptBadArguments, L""},
        {"a split of a part the plane does not cross", L"Split",
         [] {
             return std::vector<VARIANT>{SelectionBlock(L"C"), Block(L"SplitToParameters", {{L"SplitPlane", S(L"YZ")},
                                                                                            {L"WhichSide", S(L"Both")},
                                                                                            {L"SplitCrossingObjectsOnly", B(true)}})};
         },
         kScriptCommandFailed, L""},
        {"a move whose arguments are two texts", L"Move", [] { return std::vector<VARIANT>{S(L"A"), S(L"w")}; },
         kScriptBadArguments, L""},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        CallResult r = Call(m_object, c.method, c.arguments());
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(r.code, c.code) << AString(r.description).ToUtf8();
        EXPECT_NE(r.description.find(c.inText), std::wstring::npos) << AString(r.description).ToUtf8();
        EXPECT_EQ(r.value.vt, VT_EMPTY) << "no result is written";
        EXPECT_TRUE(Stored() == before);
        EXPECT_EQ(Executor().GetUndoCount(), steps) << "no undo step";
        EXPECT_TRUE(CommandLines() == lines) << "no script line";
    }
}

TEST_F(ModellingCommandsTest, CopiesTakeTheClassTheScriptGivesOrThatOfTheirSource)
{
    CallResult made = Call(m_object, L"CreateBox",
                           {Block(L"BoxParameters", {{L"XPosition", S(L"0mm")},
                                                     {L"YPosition", S(L"0mm")},
                                                     {L"ZPosition", S(L"0mm")},
                                                     {L"XSize", S(L"h")},
                                                     {L"YSize", S(L"h")},
                                                     {L"ZSize", S(L"h")}}),
                            Block(L"Attributes", {{L"Name", S(L"Guide")},
                                                  {L"Flags", S(L"NonModel")},
                                                  {L"Color", S(L"(132 132 193)")},
                                                  {L"Transparency", I(0)},
                                                  {L"PartCoordinateSystem", S(L"Global")},
                                                  {L"MaterialValue", S(L"\"\"")},
                                                  {L"SolveInside", B(false)}})});
    ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    const auto duplicate = [&](VARIANT selection) {
        return Call(m_object, L"DuplicateAlongLine",
                    {selection,
                     Block(L"DuplicateToAlongLineParameters", {{L"CreateNewObjects", B(true)},
                                                               {L"XComponent", S(L"2*h")},
                                                               {L"YComponent", S(L"0mm")},
                                                               {L"ZComponent", S(L"0mm")},
                                                               {L"NumClones", S(L"2")}}),
                     A({})});
    };
    CSolidraManager& hub = HubOf(m_design);
    // Without the class in the script the copy follows its source.
    CallResult same = duplicate(Block(L"Selections", {{L"Selections", S(L"Guide")}}));
    ASSERT_EQ(same.hr, S_OK) << AString(same.description).ToUtf8();
    ASSERT_EQ(same.Texts().size(), 1u);
    EXPECT_FALSE(hub.FindPartByName(same.Texts()[0])->IsModel());
    EXPECT_NE(Executor().GetScriptLines().back().find(L"\"NewPartsModelFlag:=\", \"UseSourcePart\""), AString::npos);
    // "Model" makes a model part of it, and the hub's flag stays as it was.
    hub.SetNewPartsModelFlag(true);
    CallResult model = duplicate(SelectionBlock(L"Guide"));
    ASSERT_EQ(model.hr, S_OK) << AString(model.description).ToUtf8();
    EXPECT_TRUE(hub.FindPartByName(model.Texts()[0])->IsModel());
    EXPECT_TRUE(hub.GetNewPartsModelFlag());
    hub.SetNewPartsModelFlag(false);
    // The recorded duplicate carries the design's own argument last, empty.
    std::vector<ScriptArgInfo> arguments;
    Executor().GetLastCommand()->GetScriptArguments(arguments);
    ASSERT_EQ(arguments.size(), 3u);
    EXPECT_EQ(arguments[2].ArgType(), ScriptArgInfo::kElements);
    EXPECT_TRUE(arguments[2].GetElements().empty());
}

TEST_F(ModellingCommandsTest, SubtractFromSeveralBlanksConsumesTheToolOnlyWithTheLast)
{
    RunUpTo(L"Move");
    CallResult r = Call(m_object, L"Subtract", {BlankTool(L"C E", L"D"), KeepBlock(L"SubtractParameters", false)});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    CSolidraManager& hub = HubOf(m_design);
    EXPECT_FALSE(hub.FindPartByName(L"D")) << "the last blank consumes the tool";
    const AString line = Executor().GetScriptLines().back();
    EXPECT_NE(line.find(L"\"Blank Parts:=\", \"C,E\", \"Tool Parts:=\", \"D\""), AString::npos) << line.ToUtf8();
    EXPECT_EQ(line.find(L"\"Selections:=\""), AString::npos);
    ASSERT_TRUE(Executor().Undo());
    EXPECT_TRUE(hub.FindPartByName(L"D"));
}

namespace {
// What each command's enable state is for a selection (1 enabled).
struct EnableRow {
    const wchar_t* selection;
    int unite, section, split, sweepAxis, sweepPath;
};
} // namespace

TEST_F(ModellingCommandsTest, EnableStatesFollowTheSelection)
{
    RunUpTo(L"Move");
    CSolidraManager& hub = HubOf(m_design);
    CSelectionCommandBuilder builder(hub);
    const EnableRow rows[] = {
        {L"", 0, 0, 0, 0, 0},
        {L"A", 0, 1, 1, 0, 0},
        {L"A,B", 1, 1, 1, 0, 0},
        {L"A,R1", 0, 0, 1, 0, 0},
        {L"R1,R3", 1, 0, 1, 1, 0},
        {L"R1", 0, 0, 1, 1, 0},
        {L"R3,L", 0, 0, 1, 1, 1},
        {L"L", 0, 0, 1, 1, 0},
        {L"A,L", 0, 0, 1, 0, 0},
    };
    for (const EnableRow& row : rows) {
        SCOPED_TRACE(AString(row.selection).ToUtf8());
        std::vector<int> ids;
        for (const AString& name : CGeometryData::SplitNameList(row.selection))
            ids.push_back(hub.FindPartByName(name)->GetID());
        hub.GetDataManager()->SelectPartList(ids);
        EXPECT_EQ(builder.IsEnabled(CSelectionCommandBuilder::kUnite), row.unite == 1);
        EXPECT_EQ(builder.IsEnabled(CSelectionCommandBuilder::kIntersect), row.unite == 1);
        EXPECT_EQ(builder.IsEnabled(CSelectionCommandBuilder::kSection), row.section == 1);
        EXPECT_EQ(builder.IsEnabled(CSelectionCommandBuilder::kSplit), row.split == 1);
        EXPECT_EQ(builder.IsEnabled(CSelectionCommandBuilder::kSweepAroundAxis), row.sweepAxis == 1);
        EXPECT_EQ(builder.IsEnabled(CSelectionCommandBuilder::kSweepAlongVector), row.sweepAxis == 1);
        EXPECT_EQ(builder.IsEnabled(CSelectionCommandBuilder::kSweepAlongPath), row.sweepPath == 1);
        EXPECT_TRUE(builder.IsEnabled(CSelectionCommandBuilder::kSubtract)) << "the model has parts";
    }
}

TEST_F(ModellingCommandsTest, MenuCommandsRunOnTheSelectionAndRecordTheirLine)
{
    RunUpTo(L"Move");
    CSolidraManager& hub = HubOf(m_design);
    CSelectionCommandBuilder builder(hub);
    const auto select = [&](std::initializer_list<const wchar_t*> names) {
        std::vector<int> ids;
        for (const wchar_t* name : names)
            ids.push_back(hub.FindPartByName(name)->GetID());
        hub.GetDataManager()->SelectPartList(ids);
    };
    const size_t steps = Executor().GetUndoCount();
    select({L"E", L"F"});
    builder.ExecuteUnite();
    EXPECT_FALSE(hub.FindPartByName(L"F")) << "the first selected part takes the other";
    select({L"I"});
    builder.ExecuteSplit(1, 0, false);
    EXPECT_TRUE(hub.FindPartByName(L"I_Split1"));
    select({L"R2"});
    builder.SweepAroundAxis(2, Value(L"90deg", Units::kDegree), Value(L"0deg", Units::kDegree), 1,
                            Value(L"0", Units::kNoUnits));
    EXPECT_EQ(BodyKindOf(hub, L"R2"), 3);
    builder.ExecuteSubtract({hub.FindPartByName(L"C")->GetID()}, {hub.FindPartByName(L"D")->GetID()}, true);
    EXPECT_TRUE(hub.FindPartByName(L"D")) << "kept, as the dialog asked";
    EXPECT_EQ(Executor().GetUndoCount(), steps + 4);
    const AString lines = CommandLines();
    for (const wchar_t* method : {L"oEditor.Unite(", L"oEditor.Split(", L"oEditor.SweepAroundAxis(", L"oEditor.Subtract("})
        EXPECT_NE(lines.find(method), AString::npos) << AString(method).ToUtf8();
    // A selection the command refuses runs nothing and says why.
    select({L"A"});
    builder.ExecuteUnite();
    EXPECT_EQ(Executor().GetUndoCount(), steps + 4);
    EXPECT_GE(MessageCount(7, 84), 1);
}

TEST_F(ModellingCommandsTest, AMethodOfAClosedDesignAnswers514)
{
    RunUpTo(L"Move");
    ASSERT_TRUE(Project().CloseDesign(m_design));
    m_design = nullptr;
    CallResult r = Call(m_object, L"Unite", {OrderedSelection(L"A,B"), KeepBlock(L"UniteParameters", false)});
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.code, kScriptCommandFailed);
    EXPECT_EQ(Call(m_object, L"DuplicateAroundAxis", {SelectionBlock(L"C"), A({}), A({})}).code, kScriptCommandFailed);
}

TEST_F(ModellingCommandsTest, SeveralSelectedPartsEachGetTheirOperation)
{
    RunUpTo(L"Move");
    CSolidraManager& hub = HubOf(m_design);
    // Two profiles along one path: the second along a clone of it, the first along the path itself.
    const int parts = hub.GetPartCount();
    CallResult swept = Call(m_object, L"SweepAlongPath",
                            {SelectionBlock(L"R1,L,R3"), SweepBlock(L"PathSweepParameters", {{L"TwistAngle", S(L"0deg")}})});
    ASSERT_EQ(swept.hr, S_OK) << AString(swept.description).ToUtf8();
    EXPECT_EQ(BodyKindOf(hub, L"R1"), 3);
    EXPECT_EQ(BodyKindOf(hub, L"R3"), 3);
    EXPECT_FALSE(hub.FindPartByName(L"L"));
    EXPECT_EQ(hub.GetPartCount(), parts - 1) << "the path went, and no clone of it is left over";
    // A mirror copy per selected part.
    CallResult mirrored = Call(m_object, L"DuplicateMirror",
                               {SelectionBlock(L"G,H"),
                                Block(L"DuplicateToMirrorParameters", {{L"CreateNewObjects", B(true)},
                                                                       {L"DuplicateMirrorBaseX", S(L"0mm")},
                                                                       {L"DuplicateMirrorBaseY", S(L"-3*h")},
                                                                       {L"DuplicateMirrorBaseZ", S(L"0mm")},
                                                                       {L"DuplicateMirrorNormalX", S(L"0mm")},
                                                                       {L"DuplicateMirrorNormalY", S(L"1mm")},
                                                                       {L"DuplicateMirrorNormalZ", S(L"0mm")}}),
                                A({})});
    ASSERT_EQ(mirrored.hr, S_OK) << AString(mirrored.description).ToUtf8();
    EXPECT_EQ(mirrored.Text(), L"G_1") << "the first copy's name";
    EXPECT_TRUE(hub.FindPartByName(L"H_1"));
    // A move of two parts records the selection and the first part's record, without its part.
    ASSERT_EQ(Call(m_object, L"Move",
                   {SelectionBlock(L"A,B"), Block(L"TranslateParameters", {{L"TranslateVectorX", S(L"h")},
                                                                           {L"TranslateVectorY", S(L"0mm")},
                                                                           {L"TranslateVectorZ", S(L"0mm")}})})
                  .hr,
              S_OK);
    std::vector<ScriptArgInfo> arguments;
    Executor().GetLastCommand()->GetScriptArguments(arguments);
    ASSERT_EQ(arguments.size(), 2u);
    EXPECT_EQ(arguments[0].GetName(), L"Selections");
    EXPECT_EQ(arguments[1].GetName(), L"TranslateParameters");
    EXPECT_FALSE(arguments[1].GetBlock().Has(L"PartID"));
    EXPECT_FALSE(arguments[1].GetBlock().Has(L"KernelVersion"));
    auto* move = dynamic_cast<CMoveData*>(static_cast<CSolidraCommandEd*>(Executor().GetLastCommand())->GetData());
    ASSERT_TRUE(move);
    EXPECT_EQ(move->GetParameterList().size(), 2u) << "one record per selected part";
}

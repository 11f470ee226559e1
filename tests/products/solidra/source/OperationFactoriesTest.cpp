// The hub's makers for dialog mode on the real kernel: the record a drawing
// mode makes takes the selection, and the command the hub makes from it,
// run by the design, gives the same stored design and script line as the
// scripted command with the same values on a fresh design.
#include <functional>
#include <memory>
#include <vector>

#include "DrawingTestSupport.h"
#include "SelectionEditScripts.h"
#include "geometrycore/IHistoryPart.h"
#include "geomkernel/EntityIDList.h"
#include "halvane/Variables.h"
#include "geomkernel/LocalOperationParameters.h"
#include "solidra/FaceEdgeMoveCommands.h"
#include "solidra/GeometryData.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SelectionsData.h"
#include "solidra/SolidraDataManager.h"
#include "ventari/ScriptArgInfo.h"

using namespace scripttest;

namespace {
// Checks that the dialog route and the script route to an operation end in the same result. The
// fixture builds a small design whose sizes hang on the variable h, and a table gives for a draw
// mode the selection, the script arguments and the expected operation type. The first test
// selects, has the hub make a record, fills it, runs its command and keeps the script line and
// stored design, then repeats the operation by script on a newly opened design and compares. The
// second test looks into the records themselves, at what the selection puts into them when they
// are made.
class OperationFactoriesTest : public DrawingTest {
public:
    CSolidraManager& Hub() { return HubOf(m_design); }
    // Gives -1 when the open design has no part of that name. The tests reopen the design, so the
    // ID is looked up at each use and not kept.
    int PartID(const wchar_t* name)
    {
        IHistoryPart* part = Hub().FindPartByName(name);
        return part ? part->GetID() : -1;
    }
    int FaceAt(const wchar_t* part, const wchar_t* x, const wchar_t* y, const wchar_t* z)
    {
        CallResult r = Call(m_object, L"GetFaceIDAtPosition", {Block(L"Parameters", {{L"BodyName", S(part)},
                                                                                      {L"XPosition", S(x)},
                                                                                      {L"YPosition", S(y)},
                                                                                      {L"ZPosition", S(z)}})});
        // The variant's type is checked before lVal is read; a call that yields no integer gives
        // -1.
        return r.value.vt == VT_I4 ? r.value.lVal : -1;
    }
    // The top face of the slab, at z = h.
    int SlabTop() { return FaceAt(L"Slab", L"1mm", L"1mm", L"3mm"); }
    // The list keeps the order of the names, which the rows match to the order in their scripted
    // selection, as in "Slab,Sheet".
    CEntityIDList PartsNamed(std::vector<const wchar_t*> names)
    {
        CEntityIDList list;
        for (const wchar_t* name : names)
            list.AddBody(PartID(name));
        return list;
    }
    // A covered square sheet of the side from (x, y, z) across the axis.
    void SquareSheet(const wchar_t* name, const wchar_t* x, const wchar_t* y, const wchar_t* z, const wchar_t* side,
                     const wchar_t* axis)
    {
        // Width and height are the same expression, so it does not matter which of them runs along
        // which direction of the plane.
        CallResult made = Call(m_object, L"CreateRectangle",
                               {Block(L"RectangleParameters", {{L"IsCovered", B(true)},
                                                               {L"XStart", S(x)},
                                                               {L"YStart", S(y)},
                                                               {L"ZStart", S(z)},
                                                               {L"Width", S(side)},
                                                               {L"Height", S(side)},
                                                               {L"WhichAxis", S(axis)}}),
                                NewPartAttributes(name)});
        // A failed ASSERT returns from this helper only. The caller runs on unless it asks
        // HasFatalFailure, as the first test does after opening a design.
        ASSERT_EQ(made.hr, S_OK) << AString(made.description).ToUtf8();
    }
    // A sheet of side h/3 in the plane y = -h, facing the slab.
    void FrontSheet() { SquareSheet(L"Front", L"1mm", L"-h", L"1mm", L"h/3", L"Y"); }
    void Select(const CEntityIDList& list) { Hub().GetDataManager()->AddEntitiesToSelection(list, true); }

protected:
    // A slab of 2h by h by h at the origin and a square sheet of side h beside it.
    void OnDesignOpened() override
    {
        // h has to exist before the box and the sheet are made, because their sizes and positions
        // are expressions in it.
        ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kNoUnits)));
        CallResult box = Call(m_object, L"CreateBox",
                              {CreateBoxParameters(L"0mm", L"0mm", L"0mm", L"2*h", L"h", L"h"), NewPartAttributes(L"Slab")});
        ASSERT_EQ(box.hr, S_OK) << AString(box.description).ToUtf8();
        SquareSheet(L"Sheet", L"0mm", L"3*h", L"0mm", L"h", L"Z");
    }
};

// One operation to compare. The selection and the arguments are functions, not values, because
// face IDs have to be looked up in the open design and both are needed once per design.
struct FactoryRow {
    int drawMode;
    // The type the record made for drawMode must report.
    int operationType;
    const wchar_t* method;
    // What is selected before the record is made.
    std::function<CEntityIDList(OperationFactoriesTest&)> selection;
    // The scripted command's arguments; the record takes the second (its
    // parameters) unless `fill` sets them.
    std::function<std::vector<VARIANT>(OperationFactoriesTest&)> arguments;
    // Null for rows whose record can read the scripted parameter block as it stands.
    std::function<void(CGeometryData&)> fill;
};

std::vector<FactoryRow> FactoryRows()
{
    auto slab = [](OperationFactoriesTest& t) { return t.PartsNamed({L"Slab"}); };
    // Nothing in the table touches a design while it is built; the lambdas run later, when the
    // test has one open.
    return {
        {13, 23, L"Move", slab, [](auto&) { return MoveSlabArguments(); }, nullptr},
        {14, 21, L"Mirror", slab, [](auto&) { return MirrorSlabArguments(); }, nullptr},
        {20, 68, L"DuplicateMirror", slab,
         [](auto&) {
             // The mirror plane lies at z = 2*h = 6mm with its normal along Z, so the slab from 0
             // to 3mm is mirrored to 9mm to 12mm, clear of the original.
             return std::vector<VARIANT>{EditSelections(L"Slab"),
                                         Block(L"DuplicateToMirrorParameters", {{L"CreateNewObjects", B(true)},
                                                                                {L"DuplicateMirrorBaseX", S(L"0mm")},
                                                                                {L"DuplicateMirrorBaseY", S(L"0mm")},
                                                                                {L"DuplicateMirrorBaseZ", S(L"2*h")},
                                                                                {L"DuplicateMirrorNormalX", S(L"0mm")},
                                                                                {L"DuplicateMirrorNormalY", S(L"0mm")},
                                                                                {L"DuplicateMirrorNormalZ", S(L"1mm")}}),
                                         A({})};
         },
         nullptr},
        {21, 64, L"DuplicateAlongLine", [](auto& t) { return t.PartsNamed({L"Slab", L"Sheet"}); },
         [](auto&) {
             // A step of 2*h = 6mm along Z is longer than the slab's height of 3mm, so
             // neighbouring copies do not touch.
             return std::vector<VARIANT>{EditSelections(L"Slab,Sheet"),
                                         Block(L"DuplicateToAlongLineParameters", {{L"CreateNewObjects", B(true)},
                                                                                   {L"XComponent", S(L"0mm")},
                                                                                   {L"YComponent", S(L"0mm")},
                                                                                   {L"ZComponent", S(L"2*h")},
                                                                                   {L"NumClones", S(L"3")}}),
                                         A({})};
         },
         nullptr},
        {28, 31, L"SweepAlongVector", [](auto& t) { return t.PartsNamed({L"Sheet"}); },
         [](auto&) { return SweepSheetArguments(); }, nullptr},
        // The face comes from the selection, its part with it; the values from the setters.
        {31, 41, L"MoveFaces",
         [](auto& t) {
             // Only the face is added, not the slab's body: the record has to find the part from
             // the face.
             CEntityIDList list;
             list.AddFace(t.SlabTop());
             return list;
         },
         [](auto& t) {
             // The script names both the part and the face ID, where the record gets both from the
             // selection.
             std::vector<VARIANT> faces;
             faces.push_back(I(t.SlabTop()));
             return std::vector<VARIANT>{
                 EditSelections(L"Slab"),
                 Block(L"Parameters", {{L"MoveFacesParameters", Block(L"MoveFacesParameters",
                                                                      {{L"MoveAlongNormalFlag", B(false)},
                                                                       {L"OffsetDistance", S(L"0mm")},
                                                                       {L"MoveVectorX", S(L"0mm")},
                                                                       {L"MoveVectorY", S(L"0mm")},
                                                                       {L"MoveVectorZ", S(L"h/3")},
                                                                       {L"FacesToMove", A(std::move(faces))}})}})};
         },
         [](CGeometryData& data) {
             // The cast to a reference throws std::bad_cast if the hub made a record of another
             // type, so a wrong record cannot pass unnoticed.
             auto& move = dynamic_cast<CMoveFacesData&>(data);
             // These are the same expressions as in the scripted block. Keep the two in step, h/3
             // included, since script lines are compared as well as geometry.
             move.SetOffsetDistance(Value(L"0mm", Units::kMillimeter));
             move.SetMoveVector(Value(L"0mm", Units::kMillimeter), Value(L"0mm", Units::kMillimeter),
                                Value(L"h/3", Units::kMillimeter));
         }},
        // A sheet in front of the slab, projected onto it along +Y.
        {39, 29, L"ImprintProjection",
         [](auto& t) {
             t.FrontSheet();
             return t.PartsNamed({L"Slab", L"Front"});
         },
         [](auto&) {
             // A boolean-like selection: no new-parts flag.
             return std::vector<VARIANT>{Block(L"Selections", {{L"Selections", S(L"Slab,Front")}}),
                                         Block(L"ImprintProjectionParameters", {{L"KeepOriginals", B(false)},
                                                                                {L"NormalProjection", B(false)},
                                                                                {L"Distance", S(L"2*h")},
                                                                                {L"DirectionX", S(L"0")},
                                                                                {L"DirectionY", S(L"1")},
                                                                                {L"DirectionZ", S(L"0")}})};
         },
         nullptr},
    };
}
} // namespace

TEST_F(OperationFactoriesTest, CommandsMadeFromDrawModeRecordsAreTheScriptedCommands)
{
    for (const FactoryRow& row : FactoryRows()) {
        // Names the row in failure messages, which otherwise would show the same line for every
        // row.
        SCOPED_TRACE(AString(row.method).ToUtf8());
        CloseDesign();
        OpenDesign();
        // A failed ASSERT in OnDesignOpened does not end this test by itself. The check also stops
        // here after a fatal failure inside the previous row's FrontSheet.
        ASSERT_FALSE(HasFatalFailure());
        // These two outlive the block below, which destroys the record and the variable name space
        // before the design is closed.
        AString line;
        std::string stored;
        {
            Select(row.selection(*this));
            // The record takes the selection when it is made, so Select has to come first.
            std::unique_ptr<CGeometryData> data = Hub().MakeDataForDrawMode(row.drawMode);
            ASSERT_TRUE(data);
            EXPECT_EQ(data->GetOperationType(), row.operationType);
            // The design's variables are in force, as in the dialog's tab.
            VariableNameSpace names(true, true, 0);
            // Without the design's variables, expressions such as 2*h in the values below would
            // have no h to refer to.
            m_design->FillVariableNameSpace(names, false);
            names.SetVariableSearchFlags(VariableNameSpace::kFirstFlag);
            std::vector<VARIANT> arguments = row.arguments(*this);
            if (row.fill) {
                row.fill(*data);
            } else {
                ScriptArgInfo parameters;
                // Entry 0 holds the selections, which the record already has from Select; entry 1
                // is the parameter block.
                ASSERT_TRUE(ScriptArgFromVariantReported(arguments[1], parameters));
                ASSERT_TRUE(data->SetFromScriptArgument(parameters));
            }
            // A plain VARIANT has no destructor, so the contents are released by hand, once the
            // record has read them.
            for (VARIANT& argument : arguments)
                VariantClear(&argument);
            ASSERT_TRUE(data->ValidatePartAttributes(false, true));
            // Counted just before the command, since building the design and the front sheet may
            // have left steps of their own.
            const size_t steps = Executor().GetUndoCount();
            ASSERT_TRUE(m_design->ExecuteCommand(Hub().MakeCommandForData(*data)));
            ASSERT_EQ(Executor().GetUndoCount(), steps + 1);
            line = Executor().GetScriptLines().back();
            stored = Stored();
        }
        // The scripted run needs a design rebuilt by the same steps; on the first one the
        // operation has already changed the parts.
        CloseDesign();
        OpenDesign();
        // This is needed for more than the selection: in the projection row the function also
        // creates the sheet "Front", which the script then names.
        Select(row.selection(*this));
        // The arguments are built anew, because the first set was cleared and a face ID has to
        // come from this design.
        CallResult scripted = Call(m_object, row.method, row.arguments(*this));
        ASSERT_EQ(scripted.hr, S_OK) << AString(scripted.description).ToUtf8();
        EXPECT_EQ(Executor().GetScriptLines().back(), line);
        // Compared inside EXPECT_TRUE, so a mismatch does not print both stored designs in full.
        EXPECT_TRUE(Stored() == stored);
    }
}

TEST_F(OperationFactoriesTest, SelectionPresetsOfTheRecords)
{
    // Nothing selected: the move record holds no per-part record; it is the
    // record that refuses the empty selection.
    Select(CEntityIDList());
    std::unique_ptr<CGeometryData> move = Hub().MakeDataForDrawMode(13);
    // The pointer cast gives null both for a missing record and for one of another type, so the
    // ASSERT below covers the two cases.
    auto* moveRecord = dynamic_cast<CSelectionsData*>(move.get());
    ASSERT_TRUE(moveRecord);
    EXPECT_TRUE(moveRecord->GetParameterList().empty());
    EXPECT_FALSE(move->ValidatePartAttributes(false, false));

    // Faces of two parts: one per-part record each, every face under its part,
    // moved by a vector.
    const int faces0 = SlabTop(), faces1 = FaceAt(L"Sheet", L"1mm", L"10mm", L"0mm");
    // The sheet also lies at z = 0 but starts at y = 3*h = 9mm, so y = 10mm above hits the sheet
    // and y = 1mm here hits the slab's underside.
    const int faces2 = FaceAt(L"Slab", L"1mm", L"1mm", L"0mm");
    CEntityIDList faces;
    faces.AddFace(faces0);
    // The sheet's face goes between the two slab faces, so the record has to group by part and
    // cannot just join neighbours.
    faces.AddFace(faces1);
    faces.AddFace(faces2);
    Select(faces);
    std::unique_ptr<CGeometryData> data = Hub().MakeDataForDrawMode(31);
    auto* faceData = dynamic_cast<CSelectionsData*>(data.get());
    ASSERT_TRUE(faceData);
    const auto& records = faceData->GetParameterList();
    ASSERT_EQ(records.size(), 2u);
    std::vector<std::vector<int>> filed;
    for (const auto& record : records) {
        const auto* faceRecord = dynamic_cast<const CMoveFacesParameters*>(record.get());
        ASSERT_TRUE(faceRecord);
        EXPECT_FALSE(faceRecord->GetMoveAlongNormalFlag());
        filed.push_back(faceRecord->GetFacesToMove());
    }
    // Parts stand in the order of their first selected face and faces in selection order: slab top
    // and bottom, then the sheet.
    EXPECT_EQ(filed, (std::vector<std::vector<int>>{{faces0, faces2}, {faces1}}));

    EXPECT_FALSE(Hub().MakeDataForDrawMode(12)) << "a polyline has no dialog-mode record";
}

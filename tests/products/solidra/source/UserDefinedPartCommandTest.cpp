// The part-creating command of a user-defined primitive plug-in, with a
// plug-in installed in a personal library of its own.
#include <filesystem>
#include <memory>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/TokenStream.h"
#include "solidra/PrimitiveCommands.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"

// Installs a plug-in library in a temporary personal library, binds a part record to it and checks
// what the record, the command made from it and the script methods do with its parameters. Each
// test first calls InstallNamedBox, which creates the design and the record, and then SetDll,
// which selects the plug-in and gives the record its entries. Parameters are read as a list of
// name and value pairs, changed, and written back or set by index. The record must be released
// before the design it was built on.
class UserDefinedPartCommandTest : public ShellTest {
protected:
    // The plug-in installed in the desktop's personal library, which lies in
    // its temporary folder; a record of a new design bound to it.
    CUserDefinedPartData& InstallNamedBox()
    {
        const std::filesystem::path installed =
            m_folder / "temp/PersonalLib/UserDefinedPrimitives/Boxes/libNamedBox.so";
        // copy_file does not create folders, and it throws when the target exists, so this helper
        // can run only once per test.
        std::filesystem::create_directories(installed.parent_path());
        std::filesystem::copy_file(NAMED_BOX_PLUGIN, installed);
        m_design = NewDesign(L"Design1");
        m_data = std::make_unique<CUserDefinedPartData>(&HubOf(m_design));
        // The fixture keeps ownership; the reference is good until TearDown resets m_data.
        return *m_data;
    }
    void TearDown() override
    {
        // Members are destroyed only after TearDown has returned, which would be too late without
        // this reset.
        m_data.reset(); // before the design goes
        ShellTest::TearDown();
    }

    CDesign* m_design = nullptr;
    std::unique_ptr<CUserDefinedPartData> m_data;
};

TEST_F(UserDefinedPartCommandTest, APlugInPartIsOneUndoableCommandNamedByThePlugIn)
{
    CUserDefinedPartData& data = InstallNamedBox();
    CDesign* design = m_design;
    CSolidraManager& hub = HubOf(design);
    EXPECT_EQ(data.GetPartName(), L"part1") << "no default attributes before a plug-in is set";
    ASSERT_TRUE(data.SetDll(2, L"Boxes/NamedBox"));
    EXPECT_EQ(data.GetPartName(), L"NamedBox1");
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
    // The pairs are a separate list: changes to them reach the record only through SetParameters.
    data.Record().GetParameters(pairs);
    // Height becomes 1mm and every other entry 4mm, which gives the volume checked below: 4 x 4 x
    // 1 = 16 cubic millimetres.
    for (auto& [name, value] : pairs)
        value = Value(Units::ConvertToSI(name == L"Height" ? 1 : 4, Units::kMillimeter), Units::kMillimeter);
    data.Record().SetParameters(pairs);
    ASSERT_TRUE(data.ValidatePartAttributes(false, true));
    ASSERT_TRUE(design->ExecuteCommand(new CUserDefinedPartCmdEd(data, &hub)));
    IHistoryPart* part = hub.FindPartByName(L"NamedBox1");
    ASSERT_TRUE(part);
    EXPECT_NEAR(part->GetCurrentBody()->GetVolume(), 16, 1e-6);
    // A result of 0 means that the script line starts with this text, so the parameter block is
    // the first argument of the call.
    EXPECT_EQ(design->GetExecutor().GetScriptLines().back().find(
                  L"oEditor.CreateUserDefinedPart([\"NAME:UserDefinedPrimitiveParameters\""),
              0u);
    // The plug-in's face names are found by script.
    IDispatch* object = EditorOf(design).CreateScriptingObject(nullptr);
    scripttest::CallResult top = scripttest::Call(object, L"GetFaceIDByName", {scripttest::S(L"NamedBox1"),
                                                                               scripttest::S(L"top")});
    object->Release();
    EXPECT_NE(top.value.lVal, int(id::invalidID));

    // A single Undo has to remove the whole part. It is looked up by name again after each step,
    // since the earlier pointer may no longer be valid.
    ASSERT_TRUE(design->GetExecutor().Undo());
    EXPECT_FALSE(hub.FindPartByName(L"NamedBox1"));
    ASSERT_TRUE(design->GetExecutor().Redo());
    EXPECT_TRUE(hub.FindPartByName(L"NamedBox1"));
}

TEST_F(UserDefinedPartCommandTest, AParameterValueIsSetByItsIndexAndAnIndexPastTheEntriesChangesNothing)
{
    CUserDefinedPartData& data = InstallNamedBox();
    ASSERT_TRUE(data.SetDll(2, L"Boxes/NamedBox"));
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> before, after;
    data.Record().GetParameters(before);
    // With two entries or more, the loop over the untouched ones below runs at least once, and
    // size() - 1 cannot wrap around.
    ASSERT_GE(before.size(), 2u);
    const unsigned last = unsigned(before.size() - 1);
    data.SetParameterValue(last, Mm(7));
    data.Record().GetParameters(after);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[last].first, before[last].first) << "the entry keeps its name";
    EXPECT_NEAR(after[last].second.GetValue(), Mm(7).GetValue(), 1e-15);
    for (unsigned i = 0; i < last; ++i)
        EXPECT_TRUE(after[i] == before[i]) << "entry " << i << " stays";

    // size() is the first index past the end, the closest one that must be refused; 9mm differs
    // from the 7mm set before, so a write to the last entry would show.
    data.SetParameterValue(unsigned(after.size()), Mm(9));
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> unchanged;
    data.Record().GetParameters(unchanged);
    EXPECT_TRUE(unchanged == after) << "an index equal to the number of entries changes nothing";
}

TEST_F(UserDefinedPartCommandTest, TheScriptProjectsAPlugInsParametersThroughItsEntries)
{
    CUserDefinedPartData& data = InstallNamedBox();
    ASSERT_TRUE(data.SetDll(2, L"Boxes/NamedBox"));
    data.SetParameterValue(0, Mm(4));
    std::vector<ScriptArgInfo> recorded;
    data.GetScriptArguments(recorded);
    // Guards the access to recorded[0] below.
    ASSERT_FALSE(recorded.empty());
    const ScriptArgInfo& block = recorded[0];
    ASSERT_EQ(block.GetName(), L"UserDefinedPrimitiveParameters");
    IDispatch* object = EditorOf(m_design).CreateScriptingObject(nullptr);
    // The plug-in has no projection entries: the first form keeps the
    // parameters and answers 1, the second answers 0.
    for (const auto& [method, flag] : {std::pair{L"ProjectParametersOnToValidPlane", 1},
                                       std::pair{L"ProjectParametersOnToValidPlane2", 0}}) {
        SCOPED_TRACE(AString(method).ToUtf8());
        // The recorded block goes out as a variant and returns as the first of two array elements,
        // the second being the flag; it is converted back so that it can be compared with the
        // original.
        scripttest::CallResult r = scripttest::Call(object, method, {ScriptArgToVariant(block)});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
        ASSERT_EQ(r.value.vt, VT_ARRAY | VT_VARIANT);
        ASSERT_EQ(r.value.parray->elements.size(), 2u);
        ScriptArgInfo back;
        std::wstring problem;
        ASSERT_TRUE(ScriptArgFromVariant(r.value.parray->elements[0], back, problem)) << AString(problem).ToUtf8();
        EXPECT_TRUE(back == block) << "the parameters come back as they went";
        EXPECT_EQ(r.value.parray->elements[1].vt, VT_I4);
        EXPECT_EQ(r.value.parray->elements[1].lVal, flag);
    }
    // A block of another name is refused with an error code, and no result array is returned.
    scripttest::CallResult bad =
        scripttest::Call(object, L"ProjectParametersOnToValidPlane", {scripttest::Block(L"BoxParameters", {})});
    EXPECT_EQ(bad.code, kScriptBadArguments);
    EXPECT_EQ(bad.value.vt, VT_EMPTY);
    object->Release();
}

// The part-creating command of a user-defined primitive plug-in, with a
// plug-in installed in a personal library of its own.
#include <filesystem>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/TokenStream.h"
#include "solidra/PrimitiveCommands.h"

using UserDefinedPartCommandTest = ShellTest;

TEST_F(UserDefinedPartCommandTest, APlugInPartIsOneUndoableCommandNamedByThePlugIn)
{
    // The desktop's personal library lies in its temporary folder.
    const std::filesystem::path installed = m_folder / "temp/PersonalLib/UserDefinedPrimitives/Boxes/libNamedBox.so";
    std::filesystem::create_directories(installed.parent_path());
    std::filesystem::copy_file(NAMED_BOX_PLUGIN, installed);

    CDesign* design = NewDesign(L"Design1");
    CSolidraManager& hub = HubOf(design);
    CUserDefinedPartData data(&hub);
    EXPECT_EQ(data.GetPartName(), L"part1") << "no default attributes before a plug-in is set";
    ASSERT_TRUE(data.SetDll(2, L"Boxes/NamedBox"));
    EXPECT_EQ(data.GetPartName(), L"NamedBox1");
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
    data.Record().GetParameters(pairs);
    for (auto& [name, value] : pairs)
        value = Value(Units::ConvertToSI(name == L"Height" ? 1 : 4, Units::kMillimeter), Units::kMillimeter);
    data.Record().SetParameters(pairs);
    ASSERT_TRUE(data.ValidatePartAttributes(false, true));
    ASSERT_TRUE(design->ExecuteCommand(new CUserDefinedPartCmdEd(data, &hub)));
    IHistoryPart* part = hub.FindPartByName(L"NamedBox1");
    ASSERT_TRUE(part);
    EXPECT_NEAR(part->GetCurrentBody()->GetVolume(), 16, 1e-6);
    EXPECT_EQ(design->GetExecutor().GetScriptLines().back().find(
                  L"oEditor.CreateUserDefinedPart([\"NAME:UserDefinedPrimitiveParameters\""),
              0u);
    // The plug-in's face names are found by script.
    IDispatch* object = EditorOf(design).CreateScriptingObject(nullptr);
    scripttest::CallResult top = scripttest::Call(object, L"GetFaceIDByName", {scripttest::S(L"NamedBox1"),
                                                                               scripttest::S(L"top")});
    object->Release();
    EXPECT_NE(top.value.lVal, int(id::invalidID));

    ASSERT_TRUE(design->GetExecutor().Undo());
    EXPECT_FALSE(hub.FindPartByName(L"NamedBox1"));
    ASSERT_TRUE(design->GetExecutor().Redo());
    EXPECT_TRUE(hub.FindPartByName(L"NamedBox1"));
}

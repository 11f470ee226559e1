// Engine commands as a script host drives them through the module loaded by
// name: what the live model holds after each command, after undo and after
// the design is saved and opened again.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "ModuleEditor.h"
#include "desktop/DesktopServices.h"

using moduletest::Attributes;
using moduletest::BoxAt;
using moduletest::Editor;

namespace {

const char* const kSelectionsOf = "[\"NAME:Selections\", \"Selections:=\", \"%s\", \"NewPartsModelFlag:=\", \"Model\"]";

std::string Selections(const std::string& names)
{
    std::string text = kSelectionsOf;
    return text.replace(text.find("%s"), 2, names);
}

std::string Position(const std::string& block, const std::string& part, double x, double y, double z)
{
    return "[\"NAME:" + block + "\", \"BodyName:=\", \"" + part + "\", \"XPosition:=\", \"" + std::to_string(x) +
           "mm\", \"YPosition:=\", \"" + std::to_string(y) + "mm\", \"ZPosition:=\", \"" + std::to_string(z) + "mm\"]";
}

class EngineFaultsTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        m_desktop = std::make_unique<CDesktop>(Options());
        m_project = &m_desktop->NewProject(L"Project1");
        m_editor = Open(nullptr);
    }
    void TearDown() override
    {
        m_reopened.reset();
        m_editor.reset();
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }
    // A new design, or the one saved at `path`.
    std::unique_ptr<Editor> Open(const AString* path)
    {
        AString error;
        io::ReadError status;
        CDesign* design = path ? m_project->OpenDesign(*path, error, &status)
                               : m_project->InsertDesign(L"Design1", L"Solidra", error);
        auto editor = std::make_unique<Editor>(*m_project, design);
        EXPECT_TRUE(editor->Object()) << error.ToUtf8();
        return editor;
    }
    // The design saved and opened again beside the live one.
    Editor& Reopened()
    {
        const AString path = PathOf("saved" + std::to_string(++m_saves) + ".design");
        m_editor->SavedText(path);
        m_reopened = Open(&path);
        return *m_reopened;
    }
    Editor& Live() { return *m_editor; }
    void Run(const std::string& method, const std::string& arguments)
    {
        const scriptcalls::CallResult r = Live().Run(method, arguments);
        ASSERT_TRUE(r.ok()) << method << ": " << r.text;
    }
    int Posted(int messageID) const { return m_desktop->GetMessageWindow().Count(7, messageID); }
    int FaceAt(const std::string& part, double x, double y, double z)
    {
        const scriptcalls::CallResult r = Live().Run("GetFaceIDAtPosition", Position("Parameters", part, x, y, z));
        EXPECT_TRUE(r.ok()) << r.text;
        return int(r.Number());
    }
    int OperationIndex(const std::string& part, const std::string& operation)
    {
        return int(Live().Run("GetOperationIndex", "\"" + part + "\", \"" + operation + "\", 0").Number());
    }

    std::unique_ptr<CDesktop> m_desktop;
    CProject* m_project = nullptr;
    std::unique_ptr<Editor> m_editor;
    std::unique_ptr<Editor> m_reopened;
    int m_saves = 0;
};

// ---- deleting a split ----

class SplitDeletionTest : public EngineFaultsTest {
protected:
    void SetUp() override
    {
        EngineFaultsTest::SetUp();
        Run("CreateBox", BoxAt("A", "-1mm", "0mm", "0mm", "2mm", "1mm", "1mm"));
        Run("Split", Selections("A") + ", [\"NAME:SplitToParameters\", \"SplitPlane:=\", \"YZ\", "
                                       "\"WhichSide:=\", \"Both\", \"SplitCrossingObjectsOnly:=\", False]");
        ASSERT_NEAR(Live().Volume("A"), 1.0, 1e-9);
        ASSERT_NEAR(Live().Volume("A_Split1"), 1.0, 1e-9);
    }
    // The split undone: A whole again, the other half gone, also reopened.
    void ExpectSplitUndone()
    {
        for (Editor* editor : {&Live(), &Reopened()}) {
            EXPECT_NEAR(editor->Volume("A"), 2.0, 1e-9);
            EXPECT_EQ(editor->Solids(), std::vector<std::string>{"A"});
            EXPECT_EQ(editor->Run("GetNumObjects").Number(), 1) << "no part is left without a body";
        }
        ASSERT_TRUE(Live().Design().Undo());
        EXPECT_NEAR(Live().Volume("A"), 1.0, 1e-9);
        EXPECT_NEAR(Live().Volume("A_Split1"), 1.0, 1e-9);
        ASSERT_TRUE(Live().Design().Redo());
        EXPECT_NEAR(Live().Volume("A"), 2.0, 1e-9);
        EXPECT_EQ(Live().Run("GetNumObjects").Number(), 1);
    }
};

TEST_F(SplitDeletionTest, TheIndexOfTheSplitDeletesTheSplitWithItsOtherHalf)
{
    // Both queries count the same list: the split's settings are no entry.
    const int index = OperationIndex("A", "SplitEdit");
    ASSERT_EQ(index, 1);
    Run("DeleteOperation", "[\"NAME:Parameters\", [\"NAME:PartOperations\", [\"NAME:A\", \"OperationIndices:=\", [" +
                               std::to_string(index) + "]]]]");
    ExpectSplitUndone();
}

TEST_F(SplitDeletionTest, DeletingTheLastOperationLeavesNoPartWithoutABody)
{
    Run("DeleteLastOperation", "[\"NAME:Selections\", \"Selections:=\", \"A\"]");
    ExpectSplitUndone();
}

} // namespace

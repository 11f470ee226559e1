// A part is found by its name as the design stands after renames, deletes,
// undo and redo: a name given up finds nothing, a name taken again finds the
// new part, in the live design and in the one saved and opened again.
#include <cmath>
#include <string>
#include <vector>

#include "ModuleEditor.h"
#include "ProjectTest.h"

namespace {
using namespace moduletest;

class PartNamesTest : public ProjectTest {
protected:
    bool Rename(Editor& editor, const std::string& from, const std::string& to)
    {
        return editor.Run("RenamePart", "[\"NAME:Rename Data\", \"Old Name:=\", \"" + from + "\", \"New Name:=\", \"" + to + "\"]")
            .ok();
    }
    // The volumes by name (in mm³, to a millionth); a name of no part reads as -1.
    std::vector<double> Volumes(Editor& editor, const std::vector<std::string>& names)
    {
        std::vector<double> volumes;
        for (const std::string& name : names) {
            const scriptcalls::CallResult r = editor.Run("GetObjectVolume", "\"" + name + "\"");
            volumes.push_back(r.ok() ? std::round(r.Number() * 1e6) / 1e6 : -1);
        }
        return volumes;
    }
};

TEST_F(PartNamesTest, ANameFindsThePartThatHoldsItNow)
{
    AString error;
    Editor editor(*m_project, m_project->InsertDesign(L"Names", L"Solidra", error));
    ASSERT_TRUE(editor.Object()) << error.ToUtf8();
    ASSERT_TRUE(editor.SetVariable("w", "2mm"));
    ASSERT_TRUE(editor.Run("CreateBox", Box("A", "1mm", "1mm", "1mm")).ok());
    ASSERT_TRUE(editor.Run("CreateBox", Box("B", "w", "w", "w")).ok());
    const std::vector<std::string> names{"A", "B", "C"};
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{1, 8, -1}));

    ASSERT_TRUE(Rename(editor, "A", "C"));
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{-1, 8, 1}));
    EXPECT_FALSE(Rename(editor, "A", "D")) << "a name given up names nothing";
    ASSERT_TRUE(editor.Run("CreateBox", Box("A", "3mm", "3mm", "3mm")).ok());
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{27, 8, 1}));

    ASSERT_TRUE(editor.Run("Delete", Selections("B")).ok());
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{27, -1, 1}));
    ASSERT_TRUE(editor.Run("CreateBox", Box("B", "4mm", "4mm", "4mm")).ok());
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{27, 64, 1}));
    ASSERT_TRUE(editor.SetVariable("w", "5mm"));
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{27, 64, 1})) << "the deleted box took w with it";

    // Back to the rename, then forward again.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(editor.Design().Undo());
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{-1, 8, 1}));
    ASSERT_TRUE(editor.Design().Undo());
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{1, 8, -1}));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(editor.Design().Redo());
    EXPECT_EQ(Volumes(editor, names), (std::vector<double>{27, 64, 1}));

    const AString path = PathOf("names.design");
    editor.SavedText(path);
    io::ReadError status;
    Editor reopened(*m_project, m_project->OpenDesign(path, error, &status));
    ASSERT_TRUE(reopened.Object()) << error.ToUtf8();
    EXPECT_EQ(Volumes(reopened, names), (std::vector<double>{27, 64, 1}));
    ASSERT_TRUE(m_project->CloseDesign(&reopened.Design()));
    ASSERT_TRUE(m_project->CloseDesign(&editor.Design()));
}
} // namespace

// A command the design refuses changes nothing a user can see: not the live
// model (volumes, the history tree's groups, the model box), not the saved
// text (the ID counter with it), not the undo steps or the recorded lines;
// and a later command on the same parts works.
#include <string>
#include <vector>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "ModuleEditor.h"
#include "desktop/DesignObjects.h"

using moduletest::Box;
using moduletest::BoxAt;
using moduletest::DesignState;
using moduletest::Editor;
using moduletest::Selections;

namespace {

class RefusedCommandTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        m_desktop = std::make_unique<CDesktop>(Options());
        m_project = &m_desktop->NewProject(L"Project1");
        AString error;
        m_editor = std::make_unique<Editor>(*m_project, m_project->InsertDesign(L"Design1", L"Solidra", error));
        ASSERT_TRUE(m_editor->Object()) << error.ToUtf8();
    }
    void TearDown() override
    {
        m_editor.reset();
        m_project = nullptr;
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }
    Editor& E() { return *m_editor; }
    DesignState State() { return E().State(PathOf("state" + std::to_string(++m_states) + ".design")); }
    void Make(const std::string& method, const std::string& arguments)
    {
        const scriptcalls::CallResult r = E().Run(method, arguments);
        ASSERT_TRUE(r.ok()) << method << ": " << r.text;
    }
    int FaceAt(const std::string& part, const std::string& x, const std::string& y, const std::string& z)
    {
        return int(E().Run("GetFaceIDAtPosition", "[\"NAME:Parameters\", \"BodyName:=\", \"" + part +
                                                       "\", \"XPosition:=\", \"" + x + "\", \"YPosition:=\", \"" + y +
                                                       "\", \"ZPosition:=\", \"" + z + "\"]")
                       .Number());
    }
    int EdgeAt(const std::string& part, const std::string& x, const std::string& y, const std::string& z)
    {
        return int(E().Run("GetEdgeIDAtPosition", "[\"NAME:Parameters\", \"BodyName:=\", \"" + part +
                                                       "\", \"XPosition:=\", \"" + x + "\", \"YPosition:=\", \"" + y +
                                                       "\", \"ZPosition:=\", \"" + z + "\"]")
                       .Number());
    }

    struct Refused {
        const char* what;
        std::string method;
        std::string arguments;
        int code; // 514 the command failed, 515 bad arguments
    };
    // Each call is refused with its code and leaves the design as it was.
    void ExpectRefusedAndNothingChanged(const std::vector<Refused>& cases)
    {
        for (const Refused& c : cases) {
            SCOPED_TRACE(c.what);
            const DesignState before = State();
            const scriptcalls::CallResult r = E().Run(c.method, c.arguments);
            EXPECT_EQ(r.code, c.code) << c.method << ": " << r.text;
            EXPECT_FALSE(r.ok());
            const DesignState after = State();
            EXPECT_TRUE(after == before) << c.method << ": " << after.DifferenceTo(before);
        }
    }

    std::unique_ptr<CDesktop> m_desktop;
    CProject* m_project = nullptr;
    std::unique_ptr<Editor> m_editor;
    int m_states = 0;
};

std::string PerPart(const std::string& block, const std::string& items)
{
    return "[\"NAME:Parameters\", [\"NAME:" + block + "\", " + items + "]]";
}

// A size or a local edit's value that names no variable of the design is a
// bad argument, as is a deletion of a name no part has.
TEST_F(RefusedCommandTest, NamesTheDesignLacksAreBadArguments)
{
    ASSERT_TRUE(E().SetVariable("w", "3mm"));
    Make("CreateBox", Box("B", "w", "w", "w"));
    Make("CreateRectangle", "[\"NAME:RectangleParameters\", \"IsCovered:=\", True, \"XStart:=\", \"10mm\", "
                            "\"YStart:=\", \"0mm\", \"ZStart:=\", \"0mm\", \"Width:=\", \"w\", \"Height:=\", \"w\", "
                            "\"WhichAxis:=\", \"Z\"], " + moduletest::Attributes("S"));
    const int edge = EdgeAt("B", "1.5mm", "0mm", "3mm");
    const int top = FaceAt("B", "1.5mm", "1.5mm", "3mm");
    ASSERT_GT(edge, 0);
    ASSERT_GT(top, 0);
    const std::string edges = "\"Edges:=\", [" + std::to_string(edge) + "], \"Vertices:=\", []";
    ExpectRefusedAndNothingChanged({
        {"a box's height", "CreateBox", Box("C", "1mm", "1mm", "nothere"), 515},
        {"a box's width", "CreateBox", Box("C", "nothere", "1mm", "1mm"), 515},
        {"a box's corner", "CreateBox", BoxAt("C", "1mm", "nothere+1mm", "0mm", "1mm", "1mm", "1mm"), 515},
        {"a fillet's radius", "Fillet",
         Selections("B") + ", " + PerPart("FilletParameters", edges + ", \"Radius:=\", \"zz\", \"Setback:=\", \"0mm\""),
         515},
        {"a chamfer's range", "Chamfer",
         Selections("B") + ", " + PerPart("ChamferParameters", edges + ", \"ChamferType:=\", \"Symmetric\", "
                                                                         "\"LeftRange:=\", \"zz/2\""),
         515},
        {"an offset", "OffsetFaces", Selections("B") + ", [\"NAME:OffsetParameters\", \"OffsetDistance:=\", \"zz\"]",
         515},
        {"a thickness", "ThickenSheet",
         Selections("S") + ", [\"NAME:SheetThickenParameters\", \"Thickness:=\", \"2*zz\", \"BothSides:=\", False]",
         515},
        {"a face move", "MoveFaces",
         Selections("B") + ", " + PerPart("MoveFacesParameters",
                                          "\"MoveAlongNormalFlag:=\", True, \"OffsetDistance:=\", \"zz\", "
                                          "\"MoveVectorX:=\", \"0mm\", \"MoveVectorY:=\", \"0mm\", "
                                          "\"MoveVectorZ:=\", \"0mm\", \"FacesToMove:=\", [" + std::to_string(top) + "]"),
         515},
        {"a deletion of no part", "Delete", Selections("Nope"), 515},
        {"a deletion of nothing", "Delete", Selections(""), 515},
        {"the last operation of no part", "DeleteLastOperation", Selections("Nope"), 515},
        {"the last operation of nothing", "DeleteLastOperation", Selections(""), 515},
        {"the history of no part", "PurgeHistory", Selections("Nope"), 515},
        {"the history of nothing", "PurgeHistory", Selections(""), 515},
    });
    // The same edits with the design's variable work.
    Make("Fillet", Selections("B") + ", " +
                       PerPart("FilletParameters", edges + ", \"Radius:=\", \"w/3\", \"Setback:=\", \"0mm\""));
    EXPECT_LT(E().Volume("B"), 27.0);
}

} // namespace

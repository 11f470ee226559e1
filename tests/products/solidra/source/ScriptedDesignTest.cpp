// A design script run by solidra-script, as a user runs it, against the same
// design built in this process through the geometry core: the stored
// "GeometryCore" blocks are the same text. The script the recorder wrote,
// run again on a fresh desktop, stores the same block and records the same
// script, byte for byte.
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "ShellTestSupport.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/SphereParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/TokenStream.h"

// POSIX leaves it to the program to declare this variable. RunScript copies it so that the child
// process sees the same environment as the test, plus two entries.
extern char** environ;

namespace {
// Variables in mm, mil and deg; a box, a cylinder and a sphere sized by them.
const char kDesign[] = R"py(import os
import solidra
oDesktop = solidra.GetDesktop()
oProject = oDesktop.NewProject("Project1")
oDesign = oProject.InsertDesign("Design1", "Solidra")
oEditor = oDesign.SetActiveEditor("3D Modeler")
oDesign.SetVariable("w", "12mm")
oDesign.SetVariable("h", "62mil")
oDesign.SetVariable("tilt", "30deg")
oDesign.SetVariable("r", "w/4 + 10mil")


def attributes(name):
    return ["NAME:Attributes", "Name:=", name, "Flags:=", "", "Color:=", "(132 132 193)", "Transparency:=", 0,
            "PartCoordinateSystem:=", "Global", "MaterialValue:=", '""', "SolveInside:=", False]


oEditor.CreateBox(["NAME:BoxParameters", "XPosition:=", "-w/2", "YPosition:=", "-w/2", "ZPosition:=", "0mm",
                   "XSize:=", "w", "YSize:=", "w", "ZSize:=", "h"], attributes("Plate"))
oEditor.CreateCylinder(["NAME:CylinderParameters", "XCenter:=", "r*cos(tilt)", "YCenter:=", "r*sin(tilt)",
                        "ZCenter:=", "h", "Radius:=", "r/3", "Height:=", "2*h", "WhichAxis:=", "Z",
                        "NumSides:=", "0"], attributes("Post"))
oEditor.CreateSphere(["NAME:SphereParameters", "XCenter:=", "0mm", "YCenter:=", "0mm", "ZCenter:=", "h + 40mil",
                      "Radius:=", "r/2"], attributes("Ball"))
)py";

// Appended to a script that has already set oDesign. The leading newline ends the last line of
// that script, and os is imported again because a recorded script need not import it. The script
// text is taken before the Save, so this Save cannot appear in the recording.
const char kRecordAndSave[] = R"py(
import os
with open(os.environ["RECORD_TO"], "w") as out:
    out.write(oDesign.GetScriptText())
oDesign.Save(os.environ["SAVE_TO"])
)py";

class ScriptedDesignTest : public ShellTest {
protected:
    // Runs solidra-script on the file with the two paths in its environment; its exit status.
    int RunScript(const std::string& script, const std::string& recordTo, const std::string& saveTo)
    {
        // The strings own the characters that envp points to. Both paths must be added before the
        // pointers are taken, because a later push_back may move the strings and leave the
        // pointers dangling.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        env.push_back("RECORD_TO=" + recordTo);
        env.push_back("SAVE_TO=" + saveTo);
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        // posix_spawn takes no count; it finds the end of the environment, and of argv, by the
        // null pointer.
        envp.push_back(nullptr);
        // argv needs writable char pointers, so the program path and the script path are copied
        // into local strings.
        std::string program = SOLIDRA_SCRIPT, file = script;
        char* argv[] = {program.data(), file.data(), nullptr};
        pid_t pid = 0;
        // posix_spawn returns an error number instead of setting errno, and does not search PATH.
        // The two null arguments let the child inherit the test's open files, so its output
        // appears with the test's own.
        if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal has no exit status and gives -1, the same as a failed start,
        // so neither can pass for the 0 the tests expect.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Write(const std::string& name, const std::string& text)
    {
        // The temporary stream is closed at the end of this statement, so the whole text is in the
        // file before a child process opens it. Binary mode keeps the line ends as given.
        std::ofstream(m_folder / name, std::ios::binary) << text;
    }
    // The text of the first block of the name, anywhere in the block.
    static const io::CBlock* FindBlock(const io::CBlock& block, const AString& name)
    {
        // Depth first, the block itself before its contents. The result points into the tree
        // passed in and is valid only as long as that tree.
        if (block.Name() == name)
            return &block;
        for (const io::CBlock_item& item : block)
            if (const io::CBlock* inner = item.GetIfBlock())
                if (const io::CBlock* found = FindBlock(*inner, name))
                    return found;
        return nullptr;
    }
    static std::string GeometryCoreText(const io::CBlock& design)
    {
        const io::CBlock* core = FindBlock(design, L"GeometryCore");
        // A missing block gives an empty string. Both tests therefore also look for an expression
        // in the text, so that two missing blocks cannot count as equal.
        return core ? io::BlockToText(*core) : std::string();
    }
    std::string StoredGeometryCore(const std::string& file)
    {
        io::CBlock block;
        AString error;
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void. After a failed
        // read the test is already marked as failed and goes on with whatever the block holds.
        EXPECT_TRUE(io::ReadBlockFromFile(m_folder / file, block, error)) << error.ToUtf8();
        return GeometryCoreText(block);
    }
};

Value Text(const wchar_t* expression)
{
    return Value(expression, Units::kMillimeter);
}

template <class Make>
void MakePart(CDesign* design, const AString& name, Make make)
{
    // The part is created and given its attributes inside one model command. A null result, or one
    // that is not a CPart, makes the command's function return false.
    ASSERT_TRUE(ShellTest::RunModelCommand(design, L"Create", [&](CSolidraManager& hub) {
        CGeometryManager* manager = hub.GetGeometryManager();
        auto* part = dynamic_cast<CPart*>(make(*manager));
        // The attributes the script gives.
        if (part) {
            part->SetName(name);
            part->SetColor(132, 132, 193);
            // The script's other attributes, such as transparency 0, are not set here; the
            // comparison relies on a new part storing the same values.
            part->SetPartCoordinateSystemID(manager->GetGlobalCoordinateSystemID());
        }
        return part != nullptr;
    }));
}
} // namespace

TEST_F(ScriptedDesignTest, AScriptGivesTheDesignOfTheGeometryCoreAndItsRecordingReplays)
{
    // Through the geometry core, in this process.
    CDesign* design = NewDesign(L"Design1");
    ASSERT_TRUE(design);
    ASSERT_TRUE(design->SetVariable(L"w", Value(L"12mm", Units::kMillimeter)));
    ASSERT_TRUE(design->SetVariable(L"h", Value(L"62mil", Units::kMil)));
    ASSERT_TRUE(design->SetVariable(L"tilt", Value(L"30deg", Units::kDegree)));
    // The same four variables in the same order as in kDesign, r last because it refers to w:
    // 12mm/4 + 10mil = 3mm + 0.254mm = 3.254mm.
    ASSERT_TRUE(design->SetVariable(L"r", Value(L"w/4 + 10mil", Units::kMillimeter)));
    MakePart(design, L"Plate", [](CGeometryManager& m) {
        CBoxParameters p(&m, m.GetModelUnits());
        // With w = 12mm the plate runs from -6mm to 6mm in x and y, and is 62mil = 1.5748mm high.
        p.SetValues(Text(L"-w/2"), Text(L"-w/2"), Text(L"0mm"), Text(L"w"), Text(L"w"), Text(L"h"));
        return m.GetGeomOperationsManager()->CreateBox(p);
    });
    MakePart(design, L"Post", [](CGeometryManager& m) {
        CCylinderParameters p(&m, m.GetModelUnits());
        // The final 2 is the counterpart of "WhichAxis:=", "Z" in the script. The post stands on
        // the plate, its base at z = h.
        p.SetValues(Text(L"r*cos(tilt)"), Text(L"r*sin(tilt)"), Text(L"h"), Text(L"r/3"), Text(L"2*h"), 2);
        return m.GetGeomOperationsManager()->CreateCylinder(p);
    });
    MakePart(design, L"Ball", [](CGeometryManager& m) {
        CSphereParameters p(&m, m.GetModelUnits());
        p.SetValues(Text(L"0mm"), Text(L"0mm"), Text(L"h + 40mil"), Text(L"r/2"));
        return m.GetGeomOperationsManager()->CreateSphere(p);
    });
    io::CBlock stored;
    AString error;
    ASSERT_TRUE(design->WriteDesign(stored, PathOf("direct"), error)) << error.ToUtf8();
    const std::string direct = GeometryCoreText(stored);
    // Finding the expression shows that the text is not empty and holds the formula instead of its
    // computed value.
    ASSERT_NE(direct.find("r*cos(tilt)"), std::string::npos) << "the expressions are stored as written";

    // The script, run as a user runs it.
    Write("design.py", std::string(kDesign) + kRecordAndSave);
    // Fatal on failure, because everything below reads the two files this run writes.
    ASSERT_EQ(RunScript((m_folder / "design.py").string(), (m_folder / "first.py").string(),
                        (m_folder / "first.design").string()),
              0);
    EXPECT_EQ(StoredGeometryCore("first.design"), direct);

    // What it recorded, run on a fresh desktop.
    const std::string recorded = ReadFile(PathOf("first.py"));
    EXPECT_NE(recorded.find("\"XCenter:=\", \"r*cos(tilt)\""), std::string::npos) << recorded;
    Write("replay.py", recorded + kRecordAndSave);
    ASSERT_EQ(RunScript((m_folder / "replay.py").string(), (m_folder / "second.py").string(),
                        (m_folder / "second.design").string()),
              0);
    EXPECT_EQ(StoredGeometryCore("second.design"), direct);
    // Recording the replay must give the recording itself, so a script can be recorded and run
    // repeatedly without drifting.
    EXPECT_EQ(ReadFile(PathOf("second.py")), recorded);
}

namespace {
// Property edits of the same design: the plate's height by an expression and
// the post's radius in mils, each one recorded line.
const char kPropertyEdits[] = R"py(
oEditor.ChangeProperty(["NAME:ChangedProps", "Tab:=", "Command", "Server:=", "Plate:CreateBox:1",
                        "ZSize:=", ["NAME:ZSize", "Value:=", "2*h"]])
oEditor.ChangeProperty(["NAME:ChangedProps", "Tab:=", "Command", "Server:=", "Post:CreateCylinder:1",
                        "Radius:=", ["NAME:Radius", "Value:=", "20mil"]])
try:
    oEditor.ChangeProperty(["NAME:ChangedProps", "Tab:=", "Command", "Server:=", "Post:CreateCylinder:1",
                            "Radius:=", ["NAME:Radius", "Value:=", "tilt"]])
    raise SystemExit("an angle for a radius was taken")
except solidra.ScriptError as error:
    assert error.code == 515, error.code
)py";
} // namespace

TEST_F(ScriptedDesignTest, RecordedPropertyEditsReplayToTheSameDesign)
{
    Write("edits.py", std::string(kDesign) + kPropertyEdits + kRecordAndSave);
    // Status 0 also proves the refusal: had the angle been accepted as a radius, SystemExit would
    // end the script with a nonzero status, as would an error code other than 515.
    ASSERT_EQ(RunScript((m_folder / "edits.py").string(), (m_folder / "first.py").string(),
                        (m_folder / "first.design").string()),
              0);
    // There is no in-process counterpart here; the first run's result is the reference for the
    // replay.
    const std::string edited = StoredGeometryCore("first.design");
    EXPECT_NE(edited.find("2*h"), std::string::npos) << "the expression is stored as written";
    const std::string recorded = ReadFile(PathOf("first.py"));
    EXPECT_NE(recorded.find("oEditor.ChangeProperty([\"NAME:ChangedProps\", \"Tab:=\", \"Command\", \"Server:=\", "
                            "\"Post:CreateCylinder:1\", \"Radius:=\", [\"NAME:Radius\", \"Value:=\", \"20mil\"]])"),
              std::string::npos)
        << recorded;
    // The searched text is the end of a ChangeProperty call whose value is tilt. The variable's
    // definition and r*cos(tilt) continue differently after the name, so they do not match.
    EXPECT_EQ(recorded.find("tilt\"]])"), std::string::npos) << "a refused edit records nothing";
    Write("replay.py", recorded + kRecordAndSave);
    ASSERT_EQ(RunScript((m_folder / "replay.py").string(), (m_folder / "second.py").string(),
                        (m_folder / "second.design").string()),
              0);
    EXPECT_EQ(StoredGeometryCore("second.design"), edited);
    EXPECT_EQ(ReadFile(PathOf("second.py")), recorded);
}

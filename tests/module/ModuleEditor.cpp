#include "ModuleEditor.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "desktop/CommandExecutor.h"
#include "desktop/IDesignEditor.h"
#include "halvane/Block.h"
#include "scripthost/LiteralStatementReader.h"

namespace moduletest {

std::string Attributes(const std::string& name)
{
    return "[\"NAME:Attributes\", \"Name:=\", \"" + name +
           "\", \"Flags:=\", \"\", \"Color:=\", \"(143 175 143)\", \"Transparency:=\", 0.0, "
           "\"PartCoordinateSystem:=\", \"Global\", \"MaterialName:=\", \"vacuum\", \"SolveInside:=\", True]";
}

std::string BoxAt(const std::string& name, const std::string& px, const std::string& py, const std::string& pz,
                  const std::string& x, const std::string& y, const std::string& z)
{
    return "[\"NAME:BoxParameters\", \"XPosition:=\", \"" + px + "\", \"YPosition:=\", \"" + py +
           "\", \"ZPosition:=\", \"" + pz + "\", \"XSize:=\", \"" + x + "\", \"YSize:=\", \"" + y +
           "\", \"ZSize:=\", \"" + z + "\"], " + Attributes(name);
}

std::string Box(const std::string& name, const std::string& x, const std::string& y, const std::string& z)
{
    return BoxAt(name, "0mm", "0mm", "0mm", x, y, z);
}

std::string Selections(const std::string& names)
{
    return "[\"NAME:Selections\", \"Selections:=\", \"" + names + "\"]";
}

Editor::Editor(CProject& project, CDesign* design) : m_project(project), m_design(design)
{
    if (m_design && m_design->GetDesignEditor())
        m_object = m_design->GetDesignEditor()->CreateScriptingObject(m_design->GetMainEditorInstance());
}

Editor::~Editor()
{
    if (m_object)
        m_object->Release();
}

scriptcalls::CallResult Editor::Run(const std::string& method, const std::string& arguments)
{
    return scriptcalls::Call(m_object, method, arguments);
}

double Editor::Volume(const std::string& part)
{
    const scriptcalls::CallResult r = Run("GetObjectVolume", "\"" + part + "\"");
    EXPECT_TRUE(r.ok()) << part << ": " << r.text;
    return r.Number();
}

std::vector<std::string> Editor::Solids()
{
    return Run("GetObjectsInGroup", "\"Solids\"").Texts();
}

bool Editor::SetVariable(const std::string& name, const std::string& text)
{
    io::CBlock block(L"AllTabs");
    block.Add(L"Name", AString::FromUtf8(name));
    block.Add(L"Value", AString::FromUtf8(text));
    AString error;
    const bool done = m_design->ChangeProperty(block, error);
    EXPECT_TRUE(done) << error.ToUtf8();
    return done;
}

double Editor::Evaluate(const std::string& name)
{
    double value = 0;
    AString error;
    EXPECT_TRUE(m_design->EvaluateVariable(AString::FromUtf8(name), value, error)) << error.ToUtf8();
    return value;
}

std::string Editor::SavedText(const AString& path)
{
    AString error;
    EXPECT_TRUE(m_project.SaveDesign(*m_design, path, error)) << error.ToUtf8();
    std::ifstream in(path.ToUtf8(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void Replay(const std::vector<AString>& lines, Editor& into)
{
    for (const AString& line : lines) {
        scripthost::LiteralCall call;
        ASSERT_TRUE(scripthost::LiteralStatementReader::ReadCall(line.ToUtf8(), call)) << line.ToUtf8();
        if (call.object == "oDesign" && call.method == "ChangeProperty") {
            ASSERT_EQ(call.arguments.size(), 1u);
            const auto& items = call.arguments[0].items;
            ASSERT_FALSE(items.empty());
            io::CBlock block(AString::FromUtf8(items[0].text.substr(5)));
            for (size_t i = 1; i + 1 < items.size(); i += 2) {
                std::string key = items[i].text;
                key.resize(key.size() - 2); // "Name:="
                block.Add(AString::FromUtf8(key), AString::FromUtf8(items[i + 1].text));
            }
            AString error;
            ASSERT_TRUE(into.Design().ChangeProperty(block, error)) << error.ToUtf8();
            continue;
        }
        ASSERT_EQ(call.object, "oEditor") << line.ToUtf8();
        const std::string text = line.ToUtf8();
        const size_t open = text.find('(');
        const scriptcalls::CallResult r = into.Run(call.method, text.substr(open + 1, text.size() - open - 2));
        ASSERT_TRUE(r.ok()) << text << ": " << r.text;
    }
}

} // namespace moduletest

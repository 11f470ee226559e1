#pragma once
// The window's tests read the model back as a script does: calls of the
// shown design's scripting object (a new object each call), the arguments
// of a recorded CreateBox, and the design as the host stores it.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "../../module/ScriptCalls.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"
#include "desktop/DesignObjects.h"
#include "desktop/IDesignEditor.h"

inline std::string BoxArguments(const std::string& name, const std::string& x, const std::string& y,
                                const std::string& z, const std::string& dx, const std::string& dy,
                                const std::string& dz)
{
    return "[\"NAME:BoxParameters\", \"XPosition:=\", \"" + x + "\", \"YPosition:=\", \"" + y +
           "\", \"ZPosition:=\", \"" + z + "\", \"XSize:=\", \"" + dx + "\", \"YSize:=\", \"" + dy +
           "\", \"ZSize:=\", \"" + dz + "\"], [\"NAME:Attributes\", \"Name:=\", \"" + name +
           "\", \"Flags:=\", \"\", \"Color:=\", \"(143 175 143)\", \"Transparency:=\", 0.0, "
           "\"PartCoordinateSystem:=\", \"Global\", \"MaterialName:=\", \"vacuum\", \"SolveInside:=\", True]";
}

// A call of the design's scripting object; E_FAIL without a design or editor.
inline scriptcalls::CallResult CallDesignEditor(CDesign* design, const std::string& method,
                                                const std::string& arguments)
{
    IDispatch* object = design && design->GetDesignEditor()
                            ? design->GetDesignEditor()->CreateScriptingObject(design->GetMainEditorInstance())
                            : nullptr;
    if (!object) {
        scriptcalls::CallResult none;
        none.hr = E_FAIL;
        none.text = "no scripting object";
        return none;
    }
    scriptcalls::CallResult result = scriptcalls::Call(object, method, arguments);
    object->Release();
    return result;
}

// The design as the host stores it, without its ID ranges (its files go to `filesFolder`).
inline std::string StoredDesignText(CDesign& design, const AString& filesFolder)
{
    io::CBlock block;
    AString error;
    EXPECT_TRUE(design.WriteDesign(block, filesFolder, error)) << error.ToUtf8();
    std::istringstream text(io::BlockToText(block));
    std::string out, line;
    while (std::getline(text, line))
        if (line.find("IDRange(") == std::string::npos)
            out += line + "\n";
    return out;
}

/*
 * Turns DXF and GDSII layouts into parts by running a separate translator program.
 * GetOwnLayoutComponent hands out the translator and the converters by name. CreateTranslation
 * runs the program, which writes a drawing file, and reads that into a CLayoutTranslation; an
 * importer made by a converter then builds the parts from it in one undoable command. The program
 * path, the timeout, the last error and the notes sit in one state shared by the whole process.
 * Error and notes are cleared when a translation starts, so they must be fetched before the next
 * one.
 */
#include "solidra/LayoutTranslator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "halvane/Block.h"
#include "halvane/System.h"
#include "halvane/Units.h"
#include "halvane/Value.h"
#include "lumenta/Editor.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraCommand.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
const char* const kLayoutProgramName = "solidra-layout";
constexpr unsigned kLayoutDefaultTimeout = 5 * 60 * 1000;
constexpr int kLayoutCircleAxisZ = 2;
// Upper limit for the drawing file, 2^30 bytes; ReadWholeFile never loads more than the limit it
// is given.
constexpr size_t kLayoutMaxDrawingBytes = size_t(1) << 30;

// The translator's settings and last failure; owned here, set by tests only.
struct LayoutTranslatorState {
    AString program;
    unsigned timeout = 0;
    AString lastError;
    AString lastNotes;
};
LayoutTranslatorState& TranslatorState()
{
    static LayoutTranslatorState state;
    return state;
}

// The folders beside the module: the one of the object that holds this
// code (the installed module, or a program linking it) and its ../lib.
std::vector<std::filesystem::path> FoldersBesideModule()
{
    std::vector<std::filesystem::path> folders;
    std::filesystem::path object;
    Dl_info info;
    // The address of a function in this code leads dladdr to the object that contains it. Only an
    // absolute path is taken, since a relative one would depend on the current folder.
    if (dladdr(reinterpret_cast<void*>(&GetOwnLayoutComponent), &info) && info.dli_fname &&
        info.dli_fname[0] == '/')
        object = info.dli_fname;
    std::error_code ec;
    // Code linked into the program itself is named as the program was started.
    if (object.empty())
        object = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!object.empty()) {
        // For an object /opt/app/bin/tool this gives /opt/app/bin first and then /opt/app/lib.
        folders.push_back(object.parent_path());
        folders.push_back(object.parent_path().parent_path() / "lib");
    }
    return folders;
}

// The file's text, at most `limit` bytes of it; false when it is longer or cannot be read.
bool ReadWholeFile(const std::string& path, size_t limit, std::string& text)
{
    text.clear();
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    std::ifstream in(path, std::ios::binary);
    if (ec || !in)
        return false;
    // When the file is too long, the text still holds its first `limit` bytes although the result
    // is false. RunLayoutProgram uses that for the program's messages, where the beginning is
    // enough. The second resize drops what could not be read, for instance if the file shrank in
    // between.
    text.resize(size_t(std::min<std::uintmax_t>(size, limit)));
    in.read(text.data(), std::streamsize(text.size()));
    text.resize(size_t(in.gcount()));
    return size <= limit;
}

// What the program told on its error output, its lines joined by "; "
// without its name before each; at most about 2000 characters.
std::string ToldLines(const std::string& text)
{
    static const std::string kPrefix = std::string(kLayoutProgramName) + ": ";
    std::string told;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(kPrefix, 0) == 0)
            line.erase(0, kPrefix.size());
        if (line.empty())
            continue;
        if (told.size() + line.size() > 2000) {
            told += "; ...";
            break;
        }
        told += (told.empty() ? "" : "; ") + line;
    }
    return told;
}

// Stores the reason for GetLayoutTranslatorLastError and returns false, so a caller can fail and
// report in a single return statement.
bool FailTranslation(const std::string& reason)
{
    TranslatorState().lastError = AString::FromUtf8(reason);
    return false;
}

// Runs the program on the layout; the drawing it wrote, or false with the reason.
bool RunLayoutProgram(const AString& layoutFile, const char* format, const AString& drawingFile,
                      CLayoutDrawing& drawing)
{
    const AString program = GetLayoutTranslatorProgram();
    std::error_code ec;
    // The error_code overload keeps a missing or unreadable path from throwing; it simply counts
    // as not installed.
    if (program.empty() || !std::filesystem::is_regular_file(program.ToUtf8(), ec))
        return FailTranslation("the layout translator " + std::string(kLayoutProgramName) + " is not installed" +
                               (program.empty() ? std::string() : " (no " + program.ToUtf8() + ")"));
    // The messages go beside the drawing. The import helper passes a file in a private temporary
    // folder, so this file is removed together with that folder.
    const std::string errors = (std::filesystem::path(drawingFile.ToUtf8()).parent_path() / "errors.txt").string();
    TarvProcessOptions options;
    options.stdoutPath = AString::FromUtf8(errors);
    options.mergeStderrIntoStdout = true;
    // "--": a file name is never taken for an option.
    const std::vector<AString> argv = {program, L"--format", AString::FromUtf8(format), L"--", layoutFile,
                                       drawingFile};
    TarvProcessHandle handle = nullptr;
    if (TarvCreateProcess(program, argv, handle, AString(), {}, &options) != 0 || !handle)
        return FailTranslation("the layout translator " + program.ToUtf8() + " could not be started");
    // A timeout of 0 means the default of 300000 ms, so waiting without limit cannot be set. The
    // message below shows seconds: 300000 becomes "300 s" and 1500 becomes "1.5 s".
    const unsigned timeout = TranslatorState().timeout ? TranslatorState().timeout : kLayoutDefaultTimeout;
    if (TarvWaitForSingleObject(handle, timeout) != kTarvWaitObject0) {
        // The whole process tree is ended, so that no child of the program goes on working after
        // the import has given up. The handle is closed on this path too.
        TarvTerminateProcessTree(handle);
        TarvCloseHandle(handle);
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g s", timeout / 1000.0);
        return FailTranslation("the layout translator did not end within " + std::string(seconds));
    }
    // Starts as a failure value, so an exit code that could not be fetched is not taken for
    // success.
    int code = -1;
    TarvGetProcessExitCode(handle, code);
    TarvCloseHandle(handle);
    std::string said;
    // The result is ignored on purpose: a missing file leaves the text empty and a long one leaves
    // its first 16384 bytes, and both will do for a message.
    ReadWholeFile(errors, 16384, said);
    said = ToldLines(said);
    if (code != 0)
        return FailTranslation("the layout translator ended with status " + std::to_string(code) +
                               (said.empty() ? std::string() : ": " + said));
    // What it left out of a drawing it wrote (shapes it could not draw).
    TranslatorState().lastNotes = AString::FromUtf8(said);
    std::string text, reason;
    if (!ReadWholeFile(drawingFile.ToUtf8(), kLayoutMaxDrawingBytes, text))
        return FailTranslation("the layout translator's drawing cannot be read or is larger than 1 GB");
    if (!drawing.Read(text, reason))
        return FailTranslation("the layout translator's drawing cannot be read: " + reason);
    // A drawing without shapes is a failure here, so a DXF or GDSII translation that succeeds has
    // at least one shape.
    if (drawing.GetShapes().empty())
        return FailTranslation("the layout holds nothing to import");
    return true;
}

class CLayoutTranslator : public ILayoutTranslatorFactory {
public:
    // The script file's path serves as the place where the program writes its drawing. Returns
    // null with the last error set on failure; otherwise the caller owns the new object. Other
    // file types give a translation with an empty drawing and do not start the program.
    ILayoutTranslation* CreateTranslation(const AString& scriptFile, const LongFileName& layoutFile, IDesign*, void*,
                                          int, const std::vector<AString>& partNames) override
    {
        TranslatorState().lastError.clear();
        TranslatorState().lastNotes.clear();
        const int type = layoutFile.GetFileType();
        const bool dxf = type == 55 || type == 56;
        const bool gdsii = type == 57 || type == 58 || type == 59;
        CLayoutDrawing drawing;
        // Nothing for a converter to do with any other file.
        if ((dxf || gdsii) &&
            !RunLayoutProgram(layoutFile.GetFullPath(), dxf ? "dxf" : "gdsii", scriptFile, drawing))
            return nullptr;
        return new CLayoutTranslation(std::move(drawing), partNames);
    }
};

// A part name of the layer's name: letters, digits and "_", not a digit first.
AString LayerPartName(const std::string& layer)
{
    std::string name;
    // Works byte by byte, so in the "C" locale each byte of a non-ASCII UTF-8 character becomes
    // its own "_". "Top-Cu" gives "Top_Cu", "1" gives "L1" and an empty name gives "L". The
    // unsigned type matters because isalnum is undefined for negative values other than EOF.
    for (unsigned char c : layer)
        name += std::isalnum(c) || c == '_' ? char(c) : '_';
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0])))
        name = "L" + name;
    return AString::FromUtf8(name);
}

// A colour per layer, the same for the same layer in every import.
void LayerColour(int layer, int& r, int& g, int& b)
{
    static const int kLayoutPalette[][3] = {{230, 159, 0},  {86, 180, 233}, {0, 158, 115}, {240, 228, 66},
                                            {0, 114, 178},  {213, 94, 0},   {204, 121, 167}, {153, 153, 153}};
    // The palette has eight colours and repeats: layer 9 gets entry 1, the same as layer 1.
    const int* c = kLayoutPalette[size_t(layer) % std::size(kLayoutPalette)];
    r = c[0];
    g = c[1];
    b = c[2];
}

// Builds one shape in the plane z = 0 and returns null if the polyline cannot be formed.
// Coordinates are multiplied by toModel to reach model units. Circles and polygons become covered
// sheets, while an open line stays uncovered.
IPart* MakeLayoutShape(CGeometryManager& geometry, const CLayoutShape& shape, double toModel, int units)
{
    CGeomOperationsManager* operations = geometry.GetGeomOperationsManager();
    if (shape.kind == CLayoutShape::kCircle) {
        CCircleParameters parameters(&geometry, units);
        const auto length = [&](double v) { return Value(Units::ConvertToSI(v * toModel, units), units); };
        parameters.SetValues(length(shape.points[0].x), length(shape.points[0].y), length(0), length(shape.radius),
                             kLayoutCircleAxisZ);
        parameters.SetIsCovered(true);
        return operations->CreateCircle(parameters);
    }
    const bool closed = shape.kind == CLayoutShape::kPolygon;
    std::vector<CPos3D> positions;
    std::vector<bool> arcs;
    for (const CLayoutPoint& p : shape.points) {
        positions.emplace_back(p.x * toModel, p.y * toModel, 0);
        arcs.push_back(p.arcMiddle);
    }
    if (closed) {
        // The first point is repeated at the end, so the closing edge is an ordinary segment, and
        // an arc whose middle is the last point finds its end point without wrapping.
        positions.push_back(positions.front());
        arcs.push_back(false);
    }
    std::vector<std::pair<int, int>> segments;
    // An arc uses up two steps, its middle and its end, and a straight segment one. For the
    // polygon "L A L" the arc flags are 0 1 0 0 after closing: an arc starts at index 0, a line at
    // index 2, and the loop stops at 3.
    for (size_t k = 0; k + 1 < positions.size();) {
        const bool arc = arcs[k + 1];
        segments.emplace_back(arc ? kPolylineArcSegment : kPolylineLineSegment, int(k));
        k += arc ? 2 : 1;
    }
    CPolylineParameters parameters(&geometry, units);
    if (!CPolylineParameters::CreateFromPoints(parameters, units, positions, segments))
        return nullptr;
    parameters.SetClosed(closed);
    parameters.SetCovered(closed);
    return operations->CreatePolyline(parameters);
}

// Makes the drawing's parts inside the running geometry operation; false
// when one cannot be made.
bool MakeLayoutParts(CSolidraManager& hub, const CLayoutTranslation& translation, std::vector<IPart*>& made)
{
    CGeometryManager* geometry = hub.GetGeometryManager();
    if (!geometry || !geometry->GetGeomOperationsManager())
        return false;
    const CLayoutDrawing& drawing = translation.GetDrawing();
    const int units = geometry->GetModelUnits();
    const double modelUnit = Units::ConvertToSI(1.0, units);
    // Metres per drawing unit divided by metres per model unit: a drawing in micrometres (1e-6)
    // and a model in millimetres (1e-3) give 0.001. A unit of 0 leaves the coordinates as they
    // are.
    const double toModel = drawing.GetMetresPerUnit() > 0 ? drawing.GetMetresPerUnit() / modelUnit : 1.0;
    std::vector<AString> names = translation.GetPartNames();
    std::vector<AString> current;
    hub.GetMatchingPartNames(L"*", current);
    // Names known when the translation was made are joined with those in the model now, as parts
    // may have been added before the command runs.
    names.insert(names.end(), current.begin(), current.end());
    std::set<AString> taken(names.begin(), names.end());
    std::vector<int> counts(drawing.GetLayers().size(), 0);
    const double transparency = CSolidraPreferences::GetInstance().GetTransparency();
    for (const CLayoutShape& shape : drawing.GetShapes()) {
        // The cast gives null both for a shape that was not made and for a part of another class,
        // so one test covers the two.
        auto* part = dynamic_cast<CPart*>(MakeLayoutShape(*geometry, shape, toModel, units));
        if (!part)
            return false;
        const AString base = LayerPartName(drawing.GetLayers()[size_t(shape.layer)]);
        AString name;
        do {
            // The counter belongs to the layer and keeps running from shape to shape. Parts of
            // layer "Cu" are named Cu, Cu_1, Cu_2 and so on, skipping names already taken. Two
            // layers whose names clean up to the same text stay apart through the shared set.
            const int n = counts[size_t(shape.layer)]++;
            name = n ? AString(base + L"_" + AString::FromUtf8(std::to_string(n))) : base;
        } while (taken.count(name));
        taken.insert(name);
        part->SetName(name);
        int r = 0, g = 0, b = 0;
        LayerColour(shape.layer, r, g, b);
        part->SetColor(r, g, b);
        part->SetTransparency(transparency);
        made.push_back(part);
    }
    return true;
}

class CLayoutImporter : public ILayoutImporter {
public:
    CLayoutImporter(CSolidraManager* hub, const CLayoutTranslation* translation)
        : m_hub(hub), m_translation(translation)
    {
    }
    bool RunForScript(IProject*, IDesignInstance*, const ScriptArgInfo& argument) override { return Run(argument); }
    bool RunForFile(IProject*, IDesignInstance*, const LongFileName& file, bool) override
    {
        // Builds the block a script would pass, so both entry points run and record the same
        // command.
        io::CBlock block(L"NAME:Parameters");
        block.Add(L"FileName", file.GetFullPath());
        return Run(ScriptArgInfo(block));
    }

private:
    // One undoable command, recorded with the argument, that makes the parts.
    bool Run(const ScriptArgInfo& argument)
    {
        if (!m_hub || !m_translation || m_translation->GetDrawing().GetShapes().empty() || !argument.IsBlock())
            return false;
        // The command keeps its own copy, because the translation belongs to the caller, and the
        // import helper frees it when the import returns.
        auto translation = std::make_shared<CLayoutTranslation>(*m_translation);
        return m_hub->RunCommand(new CHubCommand(m_hub, L"ImportDXFOrGDSII", argument.GetBlock(),
                                                 [translation](CSolidraManager& hub) {
                                                     std::vector<IPart*> parts;
                                                     return MakeLayoutParts(hub, *translation, parts);
                                                 }));
    }
    CSolidraManager* m_hub;
    const CLayoutTranslation* m_translation;
};

class CLayoutConverter : public ILayoutConverterFactory {
public:
    ILayoutImporter* CreateImporter(IEditor* editor, ILayoutTranslation* translation, int) override
    {
        // An editor or a translation of a foreign class becomes null here and is not refused until
        // Run, which then returns false without creating a command.
        auto* own = dynamic_cast<ISolidra*>(editor);
        return new CLayoutImporter(own ? own->GetManager() : nullptr,
                                   dynamic_cast<const CLayoutTranslation*>(translation));
    }
};
} // namespace

// The objects are static and shared, so callers must not delete them. Each pointer is cast to its
// interface before it turns into void*, since the caller casts it back to exactly that interface
// type. Unknown names give null, which lets the helper's lookup go on to outside libraries.
void* GetOwnLayoutComponent(const AString& name)
{
    static CLayoutTranslator translator;
    static CLayoutConverter dxf;
    static CLayoutConverter gdsii;
    if (name == L"Pellavor")
        return static_cast<ILayoutTranslatorFactory*>(&translator);
    if (name == L"DXFToAurelon")
        return static_cast<ILayoutConverterFactory*>(&dxf);
    if (name == L"GDSIIToAurelon")
        return static_cast<ILayoutConverterFactory*>(&gdsii);
    return nullptr;
}

void SetLayoutTranslatorProgram(const AString& path)
{
    TranslatorState().program = path;
}

void SetLayoutTranslatorTimeout(unsigned milliseconds)
{
    TranslatorState().timeout = milliseconds;
}

// A path that was set wins without a check that it exists. Otherwise the first folder beside the
// module that holds the program is used. If none does, the path in the first folder is returned
// all the same, so that the error in RunLayoutProgram can name where it was expected.
AString GetLayoutTranslatorProgram()
{
    if (!TranslatorState().program.empty())
        return TranslatorState().program;
    const std::vector<std::filesystem::path> folders = FoldersBesideModule();
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(folder / kLayoutProgramName, ec))
            return AString::FromUtf8((folder / kLayoutProgramName).string());
    }
    return folders.empty() ? AString() : AString::FromUtf8((folders.front() / kLayoutProgramName).string());
}

AString GetLayoutTranslatorLastError()
{
    return TranslatorState().lastError;
}

// Filled when the program ended with status 0 but still printed something. The import helper shows
// it as a warning after an otherwise successful import.
AString GetLayoutTranslatorLastNotes()
{
    return TranslatorState().lastNotes;
}

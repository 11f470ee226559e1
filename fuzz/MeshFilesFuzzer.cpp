// The readers of the surface-mesh files on any input: the old file set
// (points, facets, materials, wire bonds), the mesh block file, the v6 file
// set, the streamed mesh and the abstract model file. Each read succeeds or
// reports an error; what the block file, the streamed mesh and the abstract
// model read also writes and reads back.
//
// Input: the first byte picks the format ('o', 'm', 'v', 's', 'a'; others
// by their value), the rest holds the format's files in a fixed order,
// separated by the line "#@file".
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "bsmmesh/bsm_abstract_model.h"
#include "bsmmesh/bsm_facet.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_process_state.h"
#include "bsmmesh/bsm_wire_bond.h"
#include "halvane/TokenStream.h"

namespace {

namespace fs = std::filesystem;

const std::string kSeparator = "\n#@file\n";

struct Format {
    char key;
    std::vector<const char*> extensions; // files of the set, in input order
};

const std::vector<Format>& Formats()
{
    static const std::vector<Format> formats = {
        {'o', {".pnt", ".fac", ".mfc", ".wbd"}},
        {'m', {".msh"}},
        {'v', {".pts", ".lin", ".tri"}},
        {'s', {}},
        {'a', {".2dmd"}},
    };
    return formats;
}

// A private folder for the files of one run, removed at exit.
const fs::path& Folder()
{
    static const struct Holder {
        fs::path path;
        Holder()
        {
            path = fs::temp_directory_path() / ("mesh-files-fuzz-" + std::to_string(getpid()));
            fs::create_directories(path);
        }
        ~Holder()
        {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } holder;
    return holder.path;
}

AString Base() { return AString((Folder() / "x").wstring()); }

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> Split(const std::string& text)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        size_t at = text.find(kSeparator, from);
        parts.push_back(text.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos)
            return parts;
        from = at + kSeparator.size();
    }
}

std::string Join(const Format& format)
{
    std::string text(1, format.key);
    for (size_t i = 0; i < format.extensions.size(); ++i)
        text += (i ? kSeparator : "") + ReadFile(Folder() / (std::string("x") + format.extensions[i]));
    return text;
}

// Two facets, a wire bond, a lifted point: a little of everything the files hold.
void MakeSample(bsm_mesh& mesh)
{
    mesh.SetBoundingBox(0, 0, 0, 2, 1, 1);
    std::vector<bsm_point*> p;
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 2; ++i)
            p.push_back(mesh.IssuePoint(i, j, i == 1 && j == 1 ? 0.5 : 0.0, true, false));
    bsm_facet* a = mesh.IssueFacet(2, L"face one", 1, -1);
    bsm_facet* b = mesh.IssueFacet(2, L"face two", 2, -1);
    mesh.IssueTriangle(p[0], p[1], p[4], a);
    mesh.IssueTriangle(p[0], p[4], p[3], a);
    mesh.IssueRectangle(p[1], p[2], p[5], p[4], b);
    bsm_wire_bond* w = mesh.IssueWireBond(L"bond 1");
    w->SetStartPoint(p[3]);
    w->AddPoint(p[1]);
    w->AddPoint(p[5]);
}

std::vector<fuzz::Seed> Seeds()
{
    std::vector<fuzz::Seed> seeds;
    bsm::ResetProcessState();
    bsm_mesh mesh(L"sample", -1);
    MakeSample(mesh);
    if (mesh.WriteOldMesh(Base()))
        seeds.push_back({"old-set", Join(Formats()[0])});
    if (mesh.WriteMshFile(Base(), L"mesh", false, 1, false))
        seeds.push_back({"block-file", Join(Formats()[1])});
    if (mesh.WriteMeshV6(Base(), 1.0, 0, 0, 2, 1, 2))
        seeds.push_back({"v6-set", Join(Formats()[2])});
    CToken_ostream out;
    if (mesh.WriteMeshToTokenStream(out, L"mesh"))
        seeds.push_back({"streamed", "s" + out.Text()});
    bsm_abstract_model model;
    model.model_name = L"model with blanks";
    bsm_abm_body& body = model.bodies.emplace_back();
    body.body_id = 3;
    body.name = L"body";
    body.faces = {{1, {{1, 0}, {2, 1}}}};
    body.edges = {{4, {{1, 2}, {2, 3}}}};
    body.model_vertices = {{1, 1}, {2, 3}};
    model.facet_face_map = {{1, 1}, {2, 1}};
    if (model.Write(Base(), L"sum"))
        seeds.push_back({"abstract-model", Join(Formats()[4])});
    return seeds;
}

void WriteFiles(const Format& format, const std::vector<std::string>& parts)
{
    for (size_t i = 0; i < format.extensions.size(); ++i) {
        std::ofstream out(Folder() / (std::string("x") + format.extensions[i]), std::ios::binary | std::ios::trunc);
        if (i < parts.size())
            out << parts[i];
    }
}

void ReadBlockFile()
{
    bsm_mesh mesh(L"x", -1);
    if (mesh.ReadMshFile(Base(), L"mesh") != 0)
        return;
    // The reader finds its block among text it cannot parse; the writer, which
    // replaces the block inside the file, refuses such a file rather than drop
    // what it cannot read. The round trip is checked on a file of its own.
    std::error_code ignored;
    fs::remove(Folder() / "x.msh", ignored);
    fuzz::Require(mesh.WriteMshFile(Base(), L"mesh", false, 1, false), "a block file that was read writes again");
    bsm::ResetProcessState();
    bsm_mesh again(L"x", -1);
    fuzz::Require(again.ReadMshFile(Base(), L"mesh") == 0, "a block file written from a read mesh reads back");
    fuzz::Require(again.element_list.size() == mesh.element_list.size(), "the block file keeps the elements");
}

void ReadStreamed(const std::string& text)
{
    bsm_mesh mesh(L"x", -1);
    CToken_istream in;
    in.OpenText(text);
    if (mesh.ReadMeshFromTokenStream(in, L"mesh") > 1)
        return;
    CToken_ostream out;
    fuzz::Require(mesh.WriteMeshToTokenStream(out, L"mesh"), "a streamed mesh that was read writes again");
    bsm::ResetProcessState();
    bsm_mesh again(L"x", -1);
    CToken_istream back;
    back.OpenText(out.Text());
    fuzz::Require(again.ReadMeshFromTokenStream(back, L"mesh") <= 1, "a streamed mesh written from a read mesh reads");
    fuzz::Require(again.element_list.size() == mesh.element_list.size(), "the streamed mesh keeps the elements");
}

void ReadAbstractModel()
{
    bsm_abstract_model model;
    if (!model.Read(Base(), L"sum"))
        return;
    if (!model.Write(Base(), L"sum"))
        return; // a text with a line break cannot be written as one value
    const std::string first = ReadFile(Folder() / "x.2dmd");
    bsm_abstract_model again;
    fuzz::Require(again.Read(Base(), L"sum"), "an abstract model written from a read model reads back");
    fuzz::Require(again.Write(Base(), L"sum") && ReadFile(Folder() / "x.2dmd") == first,
                  "an abstract model read back writes the same text");
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    const std::vector<Format>& formats = Formats();
    const Format* format = &formats[data[0] % formats.size()];
    for (const Format& f : formats)
        if (f.key == static_cast<char>(data[0]))
            format = &f;
    bsm::ResetProcessState();
    WriteFiles(*format, Split(text));
    switch (format->key) {
    case 'o': {
        bsm_mesh mesh(L"x", -1);
        (void)mesh.ReadOldMesh(Base());
        break;
    }
    case 'm':
        ReadBlockFile();
        break;
    case 'v': {
        bsm_mesh mesh(L"x", -1);
        (void)mesh.ReadMeshV6(Base(), -1, 2);
        break;
    }
    case 's':
        ReadStreamed(text);
        break;
    default:
        ReadAbstractModel();
        break;
    }
    return 0;
}

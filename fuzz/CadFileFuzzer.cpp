// Reading CAD files and body files on the real kernel: any bytes, under a
// name whose extension the first byte chooses, are imported as a CAD file and
// restored as a body file. Each read gives bodies or a refusal with none, and
// never crashes, hangs or leaks; whatever was imported saves as a body file
// that restores again with as many bodies.
//
// STEP, IGES and BRep files are read by OpenCASCADE in a child process, whose
// faults and loops end as refusals; the fuzzer shortens the child's time
// limit so that a reader caught in a loop is refused well within the
// fuzzer's own limit. What runs in this process (the kind from the content,
// the whole-file checks, the triangle-mesh reader and shells, the body-file
// reader) is what the fuzzer's coverage follows.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "FuzzSupport.h"
#include "brixel/BrixelApi.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "halvane/System.h"

namespace {

namespace fs = std::filesystem;

// The extensions the first byte chooses from: each kind's own, one the
// kernel writes body files under, and one that names no kind.
constexpr std::array<const char*, 6> kExtensions = {".step", ".iges", ".brep", ".stl", ".sbd", ".dat"};

// The kernel library loaded by name, one kernel object for the process, and
// a folder of its own for the files.
class Reader {
public:
    Reader()
    {
        setenv("BRIXEL_READING_TIME_LIMIT", "5", 1);
        auto* factory = static_cast<INativeKernelFactory*>(
            TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
        fuzz::Require(factory != nullptr, "the kernel library loads");
        m_kernel = factory->CreateKernel(0);
        fuzz::Require(m_kernel != nullptr, "the kernel makes a kernel object");
        m_folder = fs::temp_directory_path() / ("cad_file_fuzzer-" + std::to_string(getpid()));
        fs::create_directories(m_folder);
    }
    ~Reader()
    {
        m_kernel->ReleaseKernel();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    INativeKernel& Kernel() { return *m_kernel; }
    std::string Path(const std::string& name) const { return (m_folder / name).string(); }

private:
    INativeKernel* m_kernel = nullptr;
    fs::path m_folder;
};

Reader& TheReader()
{
    static Reader reader;
    return reader;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Drop(std::vector<IBody*>& bodies)
{
    for (IBody* body : bodies) {
        body->DetachBody();
        body->ReleaseBody();
    }
    bodies.clear();
}

// A binary triangle mesh of a tetrahedron with outward triangles.
std::string BinaryTetrahedron()
{
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int triangles[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    std::string bytes(80, ' ');
    const uint32_t count = 4;
    bytes.append(reinterpret_cast<const char*>(&count), sizeof(count));
    for (const auto& t : triangles) {
        const float normal[3] = {0, 0, 0};
        bytes.append(reinterpret_cast<const char*>(normal), sizeof(normal));
        for (int corner : t)
            bytes.append(reinterpret_cast<const char*>(corners[corner]), sizeof(corners[corner]));
        bytes.append(2, '\0');
    }
    return bytes;
}

// A seed: the byte choosing the extension, then the file.
fuzz::Seed Seed(const std::string& name, size_t extension, const std::string& bytes)
{
    return {name, std::string(1, static_cast<char>(extension)) + bytes};
}

// A block with a cylinder standing on it, written by the kernel in every
// kind it writes; a binary triangle mesh; the smallest OpenCASCADE BRep
// samples where they are installed.
std::vector<fuzz::Seed> Seeds()
{
    INativeKernel& kernel = TheReader().Kernel();
    std::vector<IBody*> bodies{kernel.MakeBlock(4, 3, 2, -1), kernel.MakeCylinder(3, 1, -1)};
    std::vector<fuzz::Seed> seeds;
    for (size_t e = 0; e < kExtensions.size(); ++e) {
        const std::string path = TheReader().Path(std::string("seed") + kExtensions[e]);
        if (e == 4 ? kernel.SaveBodiesToFile(AString::FromUtf8(path), bodies, true, L"mm", 1000.0)
                   : e < 4 && kernel.ExportBodiesToFile(path.c_str(), -1, -1, 1, bodies, 1, L"mm", 1000.0,
                                                        CTransf3D(), 2, 0))
            seeds.push_back(Seed(std::string("block-and-cylinder") + kExtensions[e], e, ReadBytes(path)));
    }
    Drop(bodies);
    seeds.push_back(Seed("tetrahedron-binary.stl", 3, BinaryTetrahedron()));
    for (const char* sample : {"face1.brep", "wedge_ok.brep"}) {
        const std::string bytes = ReadBytes(std::string("/usr/share/opencascade/data/occ/") + sample);
        if (!bytes.empty())
            seeds.push_back(Seed(sample, 2, bytes));
    }
    return seeds;
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    Reader& reader = TheReader();
    INativeKernel& kernel = reader.Kernel();
    const std::string path = reader.Path(std::string("input") + kExtensions[data[0] % kExtensions.size()]);
    WriteBytes(path, fuzz::Text(data + 1, size - 1));

    std::vector<IBody*> bodies;
    AString unit;
    const bool imported = kernel.ImportBodiesFromFile(path.c_str(), bodies, unit);
    fuzz::Require(imported || bodies.empty(), "a refused file gives no body");
    for (IBody* body : bodies) {
        (void)body->GetKind();
        (void)body->GetNumFaces();
        (void)body->GetNumVertices();
    }
    if (!bodies.empty()) {
        const std::string saved = reader.Path("saved.sbd");
        fuzz::Require(kernel.SaveBodiesToFile(AString::FromUtf8(saved), bodies, true, unit, 1000.0),
                      "imported bodies save as a body file");
        std::vector<IBody*> restored;
        AString restoredUnit;
        fuzz::Require(kernel.RestoreBodiesFromFile(AString::FromUtf8(saved), restored, restoredUnit) == 0,
                      "a saved body file restores");
        fuzz::Require(restored.size() == bodies.size(), "a saved body file restores every body");
        Drop(restored);
    }
    Drop(bodies);

    // The same bytes as a body file, read by name as a design's bodies are.
    const int answer = kernel.RestoreBodiesFromFile(AString::FromUtf8(path), bodies, unit);
    fuzz::Require(answer == 0 || bodies.empty(), "a refused body file gives no body");
    Drop(bodies);
    return 0;
}

// Files: the kernel's own body files (in files and in blocks) and the CAD
// formats.
#include <algorithm>
#include <cmath>
#include <string>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

#include "BodyFileFormat.h"
#include "BrixelKernel.h"
#include "CadExchange.h"
#include "Guard.h"
#include "OccConvert.h"
#include "halvane/Block.h"
#include "halvane/ReadError.h"

namespace brixel {

namespace {

// The body's state with the transform applied to its geometry.
bool Transformed(const BodyState& in, const CTransf3D& transform, BodyState& out)
{
    // The full copy comes first, so the early returns for a missing shape and for the identity
    // already hand back a complete state, and the later steps replace only shape, topology and
    // entities.
    out = in;
    if (in.shape.IsNull())
        return true;
    gp_Trsf trsf;
    gp_GTrsf gtrsf;
    TransformKind kind = ClassifyTransform(transform, trsf, gtrsf);
    if (kind == TransformKind::kIdentity)
        return true;
    // On this and the later failure `out` still holds the untransformed copy, so a caller must
    // drop it when the result is false.
    if (kind == TransformKind::kSingular)
        return false;
    TopoDS_Shape shape;
    std::unique_ptr<BRepBuilderAPI_ModifyShape> maker;
    // A gp_Trsf holds rotation, translation, mirroring and uniform scale only; a transform that
    // shears or scales unevenly needs the gp_GTrsf maker. The last argument asks for copied
    // geometry, so the result shares none with the body it came from.
    if (kind == TransformKind::kAffine)
        maker = std::make_unique<BRepBuilderAPI_GTransform>(in.shape, gtrsf, true);
    else
        maker = std::make_unique<BRepBuilderAPI_Transform>(in.shape, trsf, true);
    if (!maker->IsDone())
        return false;
    out.shape = maker->Shape();
    out.topology = MakeTopology(out.shape);
    // Attributes belong to faces, edges and vertices of the old shape, and the maker's history
    // tells which new ones they became. Both `in` and `maker` are used through references here and
    // must outlive the call.
    CarryResult carried = CarryAttributes({CarrySource{&in, ImagesOf(*maker)}}, *out.topology);
    for (int k = 0; k < kNumEntityKinds; ++k)
        out.entities[k] = carried.attributes[k];
    return true;
}

// Copies the states of the living bodies in the order given. Dead bodies are skipped, but a
// pointer that From() turns down fails the whole list and may leave `states` partly filled. Names
// are added in step with states: for A alive, B dead and C alive both lists hold A and C, so one
// index serves both.
bool LiveStates(const std::vector<IBody*>& bodies, std::vector<BodyState>& states,
                std::vector<AString>* names = nullptr)
{
    for (IBody* b : bodies) {
        const CBrixelBody* body = CBrixelBody::From(b);
        if (!body)
            return false;
        if (body->IsAlive()) {
            states.push_back(body->State());
            if (names)
                names->push_back(b->GetName());
        }
    }
    return true;
}

bool WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so an error such as a full disk may show only now. The stream is
    // therefore tested after the close, not after the write.
    out.close();
    return static_cast<bool>(out);
}

// The bytes of the file from `from` on, at most `count` of them, and the
// file's size; false when it does not open or read.
bool ReadFilePart(const std::string& path, unsigned long long from, size_t count, std::string& bytes,
                  unsigned long long& fileSize)
{
    // Opening at the end makes tellg() give the file's size.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return false;
    const std::streamoff end = in.tellg();
    // A start past the end is moved back to the end, which gives an empty result rather than a
    // failure.
    if (end < 0 || !in.seekg(static_cast<std::streamoff>(std::min<unsigned long long>(from, end))))
        return false;
    // The byte count below is cut to what remains: 50 bytes asked from offset 90 of a 100-byte
    // file give 10.
    fileSize = static_cast<unsigned long long>(end);
    // One block read at once: byte-wise growth costs a megabyte file tens
    // of milliseconds of copies and fresh pages.
    bytes.resize(static_cast<size_t>(std::min<unsigned long long>(count, fileSize - std::min(from, fileSize))));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // If fewer bytes arrive than were asked for, the string shrinks to what was read. Such a short
    // read sets the eof and fail bits but not the bad bit, which is why the return tests bad()
    // alone.
    bytes.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    unsigned long long size = 0;
    // The largest possible count is cut to the file's size by ReadFilePart, so no memory beyond
    // that size is asked for.
    return ReadFilePart(path, 0, std::numeric_limits<size_t>::max(), text, size);
}

// The first bytes of a file, enough to tell its kind.
constexpr size_t kKindBytes = 4096;

// The bytes the checks of a file of the format need: for STEP, whose reader
// reads the file itself, its end; for the others the whole file.
bool ReadForChecks(const std::string& path, CadFormat format, unsigned long long size, std::string& bytes)
{
    // The closing line and what may pad the file after it.
    constexpr unsigned long long kStepEnd = 65536;
    unsigned long long ignored = 0;
    // The size test comes first because the subtraction is unsigned and would wrap for a smaller
    // file. A STEP file of 1,000,000 bytes is read from offset 934,464.
    if (format == CadFormat::kStep && size > kStepEnd &&
        ReadFilePart(path, size - kStepEnd, kStepEnd, bytes, ignored) && IsWholeStep(bytes))
        return true;
    // Also the way out for a STEP file whose tail did not pass IsWholeStep; the whole text then
    // replaces the tail in `bytes`.
    return ReadWholeFile(path, bytes);
}

// The kind of a file (its content tells it; its name when the content does
// not), its size and the bytes its checks need; false when it does not read.
bool ReadKindAndChecks(const char* path, CadFormat& format, unsigned long long& size, std::string& text)
{
    std::string head;
    // `size` is the size of the whole file, not of the head, and an empty file is refused before
    // its kind is looked at.
    if (!ReadFilePart(path, 0, kKindBytes, head, size) || size == 0)
        return false;
    format = CadFormatOfContent(head, size);
    if (format == CadFormat::kNone)
        format = CadFormatOfName(path);
    // For a large STEP file `text` may be just the tail, so callers pass the path and the full
    // size on to the CAD reader as well.
    return ReadForChecks(path, format, size, text) && !text.empty();
}
} // namespace

bool CBrixelKernel::ExportBodiesToFile(const char* path, int, int, int, const std::vector<IBody*>& bodies, int,
                                       const AString& unitName, double unitsPerMeter, const CTransf3D& transform,
                                       int, int)
{
    if (!path || !*path || bodies.empty())
        return false;
    return Guarded(L"ExportBodiesToFile", false, [&] {
        std::vector<BodyState> states;
        std::vector<AString> names;
        // A list with nothing alive in it ends here, before any file is created or cut to zero
        // length.
        if (!LiveStates(bodies, states, &names) || states.empty())
            return false;
        for (BodyState& state : states) {
            BodyState moved;
            // The work is done on copied states, so the bodies in the kernel keep their place. One
            // failed transform stops the export with nothing written.
            if (!Transformed(state, transform, moved))
                return false;
            state = std::move(moved);
        }
        const CadFormat format = CadFormatOfName(path);
        // A name that stands for no CAD format selects the kernel's own body file, which takes the
        // whole states. The CAD formats below receive shapes and names only.
        if (format == CadFormat::kNone) {
            BodyFileContent content{unitName, unitsPerMeter, std::move(states)};
            return WriteFile(path, WriteBodyFile(content));
        }
        // Each body on its own, with its part's name, so that an import of
        // the file gives the parts back by name.
        std::vector<NamedShape> shapes;
        // Bodies without a shape are left out here, so the index runs over `states` and `names`
        // together and a gap does not shift the names.
        for (size_t i = 0; i < states.size(); ++i)
            if (!states[i].shape.IsNull())
                shapes.push_back({states[i].shape, names[i]});
        return WriteCadFile(format, path, shapes, unitName, unitsPerMeter);
    });
}

CBrixelBody* CBrixelKernel::NewNamedBody(const TopoDS_Shape& shape, const AString& name)
{
    CBrixelBody* body = NewBody(shape);
    // With an empty name the body keeps whatever name NewBody gave it.
    if (body && !name.empty())
        body->SetName(name);
    return body;
}

bool CBrixelKernel::ImportBodiesFromFile(const char* path, std::vector<IBody*>& bodies, AString& unitName)
{
    if (!path || !*path)
        return false;
    return Guarded(L"ImportBodiesFromFile", false, [&] {
        CadFormat format = CadFormat::kNone;
        unsigned long long size = 0;
        std::string text;
        if (!ReadKindAndChecks(path, format, size, text))
            return false;
        // Only STEP files may be read in part, so `text` is the complete body file here.
        if (format == CadFormat::kBodyFile) {
            std::string error;
            BodyFileContent content;
            if (!ReadBodyFile(text, content, error)) {
                TavDebug(L"Brixel", 1, L"body file %s: %s", path, error.c_str());
                return false;
            }
            // New bodies are added behind those already in the caller's list; nothing is added
            // unless the whole file parsed.
            for (const BodyState& state : content.bodies)
                bodies.push_back(NewBody(state));
            unitName = content.unitName;
            return true;
        }
        // Shapes are gathered locally, so a failed read leaves the caller's bodies and unit name
        // as they were.
        std::vector<TopoDS_Shape> shapes;
        std::vector<AString> names;
        AString unit;
        if (!ReadCadFile(format, path, text, size, shapes, unit, &names))
            return false;
        for (size_t i = 0; i < shapes.size(); ++i)
            bodies.push_back(NewNamedBody(shapes[i], names[i]));
        unitName = unit;
        return true;
    });
}

bool CBrixelKernel::ImportCADFile(const char* path, const CadImportOptions& options, CadImportResult& result)
{
    if (!path || !*path)
        return false;
    return Guarded(L"ImportCADFile", false, [&] {
        CadFormat format = CadFormat::kNone;
        unsigned long long size = 0;
        std::string text;
        if (!ReadKindAndChecks(path, format, size, text))
            return false;
        // Every other kind is handed to the plain import, which opens the file again by its path.
        // None of the options apply there, and the refused count and the points of `result` stay
        // untouched.
        if (format != CadFormat::kStep && format != CadFormat::kIges && format != CadFormat::kBrep)
            return ImportBodiesFromFile(path, result.bodies, result.unitName);
        ImportTreatment treatment;
        treatment.heal = options.heal;
        treatment.check = options.checkModel;
        treatment.keepFreeSheets = options.importFreeSurfaces;
        // Zero, negative, infinite and NaN tolerances all become 0.0, so the reader receives
        // either a usable positive number or exactly zero.
        treatment.stitchTolerance = std::isfinite(options.maxStitchTolerance) && options.maxStitchTolerance > 0
                                        ? options.maxStitchTolerance
                                        : 0.0;
        CadShapes read;
        AString unit;
        if (!ReadCadFileTreated(format, path, text, size, treatment, read, unit))
            return false;
        // Set ahead of the test for an empty result, so a caller can tell from a false return with
        // a count above zero that the model check turned bodies away.
        result.refusedBodies = read.refused;
        if (read.refused > 0)
            TavDebug(L"Brixel", 1, L"%s: %d bodies refused by the model check", path, read.refused);
        // A file that holds points but no bodies still counts as a successful import.
        if (read.bodies.empty() && read.points.empty())
            return false;
        for (size_t i = 0; i < read.bodies.size(); ++i)
            result.bodies.push_back(NewNamedBody(read.bodies[i], read.names[i]));
        // The file's points have no names of their own: they are numbered in the file's order.
        for (const TopoDS_Shape& vertex : read.points) {
            const gp_Pnt p = BRep_Tool::Pnt(TopoDS::Vertex(vertex));
            ImportedPoint point;
            // The number follows from the points already in `result`: with two present, the next
            // is Point3.
            point.name = L"Point" + AString::FromUtf8(std::to_string(result.points.size() + 1));
            point.x = p.X();
            point.y = p.Y();
            point.z = p.Z();
            result.points.push_back(point);
        }
        result.unitName = unit;
        return true;
    });
}

bool CBrixelKernel::SaveBodiesToFile(const AString& fileName, const std::vector<IBody*>& bodies, bool,
                                     const AString& unitName, double unitsPerMeter)
{
    if (fileName.empty())
        return false;
    return Guarded(L"SaveBodiesToFile", false, [&] {
        BodyFileContent content{unitName, unitsPerMeter, {}};
        // An empty list, or one with only dead bodies, passes here and is written as a file
        // without bodies; ExportBodiesToFile refuses both.
        if (!LiveStates(bodies, content.bodies))
            return false;
        return WriteFile(fileName.ToUtf8(), WriteBodyFile(content));
    });
}

bool CBrixelKernel::SaveBodiesToFile(io::CBlock& block, const std::vector<IBody*>& bodies, int,
                                     const AString& unitName, double unitsPerMeter)
{
    return Guarded(L"SaveBodiesToFile", false, [&] {
        BodyFileContent content{unitName, unitsPerMeter, {}};
        // The states are gathered before the first Add, so a refused body leaves the block without
        // half an entry.
        if (!LiveStates(bodies, content.bodies))
            return false;
        block.Add(AString(L"Units"), unitName);
        block.Add(AString(L"UnitsPerMeter"), unitsPerMeter);
        // The body text carries the units too, and the restore from a block takes them from there
        // rather than from the two items above.
        block.Add(AString(L"BodyData"), AString::FromUtf8(WriteBodyFile(content)));
        return true;
    });
}

int CBrixelKernel::RestoreBodiesFromFile(const AString& fileName, std::vector<IBody*>& bodies, AString& unitName)
{
    return Guarded(L"RestoreBodiesFromFile", static_cast<int>(io::kBadFormat), [&]() -> int {
        std::string text, error;
        // A missing name, an unreadable file and an empty one all give kBadValue; text that was
        // read but does not parse gives kBadFormat.
        if (fileName.empty() || !ReadWholeFile(fileName.ToUtf8(), text) || text.empty())
            return io::kBadValue;
        BodyFileContent content;
        if (!ReadBodyFile(text, content, error)) {
            TavDebug(L"Brixel", 1, L"body file %ls: %s", fileName.c_str(), error.c_str());
            return io::kBadFormat;
        }
        for (const BodyState& state : content.bodies)
            bodies.push_back(NewBody(state));
        unitName = content.unitName;
        return io::kNoError;
    });
}

int CBrixelKernel::RestoreBodiesFromFile(const io::CBlock& block, std::vector<IBody*>& bodies,
                                         std::map<id::ID, IBody*>& bodiesByID, std::vector<id::ID>& bodyIDs,
                                         AString& unitName, double& unitsPerMeter)
{
    return Guarded(L"RestoreBodiesFromFile", static_cast<int>(io::kBadFormat), [&]() -> int {
        const io::CBlock_item* data = block.Find(AString(L"BodyData"));
        // A block without body data gets its own code, which separates it from one whose data
        // cannot be read.
        if (!data)
            return io::kKeyNotFound;
        AString text;
        if (data->Get(text) != io::kNoError)
            return io::kBadValue;
        BodyFileContent content;
        std::string error;
        if (!ReadBodyFile(text.ToUtf8(), content, error))
            return io::kBadFormat;
        for (const BodyState& state : content.bodies) {
            IBody* body = NewBody(state);
            bodies.push_back(body);
            // Keyed by the ID of the newly made body. An entry already stored under that ID is
            // replaced, while both lists simply grow, with matching order.
            bodiesByID[body->GetID()] = body;
            bodyIDs.push_back(body->GetID());
        }
        unitName = content.unitName;
        unitsPerMeter = content.unitsPerMeter;
        return io::kNoError;
    });
}

} // namespace brixel

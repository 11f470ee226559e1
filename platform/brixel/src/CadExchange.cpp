#include "CadExchange.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <utility>

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BinTools.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Iterator.hxx>
#include <TopoDS_Shell.hxx>

#include "BodyFaceter.h"
#include "ChildProcess.h"
#include "ReaderProcess.h"
#include "StlMesh.h"
#include "halvane/Diagnostics.h"

namespace brixel {

namespace {

// The data-exchange name of a model unit, or null when it has none.
const char* ExchangeUnit(const AString& unitName)
{
    static const struct {
        const wchar_t* model;
        const char* exchange;
    } table[] = {{L"mm", "MM"},    {L"meters", "M"},  {L"cm", "CM"},       {L"inches", "INCH"}, {L"feet", "FT"},
                 {L"mils", "MIL"}, {L"microns", "UM"}, {L"uin", "UIN"},    {L"km", "KM"}};
    for (const auto& row : table)
        if (unitName == row.model)
            return row.exchange;
    return nullptr;
}

// Model units in one metre by the model unit's name; 0 for a name not known.
double UnitsPerMeterOf(const AString& unitName)
{
    static const struct {
        const wchar_t* model;
        double perMeter;
    } table[] = {{L"mm", 1000.0},     {L"meters", 1.0}, {L"cm", 100.0},      {L"inches", 1.0 / 0.0254},
                 {L"feet", 1.0 / 0.3048}, {L"mils", 1.0 / 0.0000254}, {L"microns", 1e6}, {L"uin", 1.0 / 0.0000000254},
                 {L"km", 0.001}};
    for (const auto& row : table)
        if (unitName == row.model)
            return row.perMeter;
    return 0.0;
}

// The shape in millimetres, the length unit the exchange files are written
// in; the factor comes from the unit's name where it is not a sound number.
TopoDS_Shape InMillimetres(const TopoDS_Shape& shape, const AString& unitName, double unitsPerMeter)
{
    if (!(unitsPerMeter > 0) || !std::isfinite(unitsPerMeter))
        unitsPerMeter = UnitsPerMeterOf(unitName);
    if (!(unitsPerMeter > 0) || std::fabs(unitsPerMeter - 1000.0) < 1e-9)
        return shape;
    gp_Trsf scale;
    scale.SetScale(gp_Pnt(0, 0, 0), 1000.0 / unitsPerMeter);
    return BRepBuilderAPI_Transform(shape, scale, true).Shape();
}

// Splits a shape read from a file into bodies: solids, shells, the loose
// faces, free wires and edges, and the vertices on no edge together, or
// each on its own into `points` when given.
void SplitIntoBodies(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& bodies, std::vector<TopoDS_Shape>* points)
{
    if (shape.IsNull())
        return;
    BRep_Builder builder;
    for (TopExp_Explorer ex(shape, TopAbs_SOLID); ex.More(); ex.Next())
        bodies.push_back(ex.Current());
    for (TopExp_Explorer ex(shape, TopAbs_SHELL, TopAbs_SOLID); ex.More(); ex.Next())
        bodies.push_back(ex.Current());
    TopoDS_Shell loose;
    int looseFaces = 0;
    builder.MakeShell(loose);
    for (TopExp_Explorer ex(shape, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next(), ++looseFaces)
        builder.Add(loose, ex.Current());
    if (looseFaces > 0)
        bodies.push_back(loose);
    for (TopExp_Explorer ex(shape, TopAbs_WIRE, TopAbs_FACE); ex.More(); ex.Next())
        bodies.push_back(ex.Current());
    for (TopExp_Explorer ex(shape, TopAbs_EDGE, TopAbs_WIRE); ex.More(); ex.Next())
        bodies.push_back(ex.Current());
    TopTools_IndexedMapOfShape vertices;
    for (TopExp_Explorer ex(shape, TopAbs_VERTEX, TopAbs_EDGE); ex.More(); ex.Next())
        vertices.Add(ex.Current());
    if (points) {
        for (int i = 1; i <= vertices.Extent(); ++i)
            points->push_back(vertices(i));
    } else if (!vertices.IsEmpty()) {
        TopoDS_Compound loose;
        builder.MakeCompound(loose);
        for (int i = 1; i <= vertices.Extent(); ++i)
            builder.Add(loose, vertices(i));
        bodies.push_back(loose);
    }
}

// Reads a STEP, IGES or BRep file with OpenCASCADE's readers.
bool ReadExchangeFile(CadFormat format, const std::string& path, std::vector<TopoDS_Shape>& found,
                      std::vector<TopoDS_Shape>* points)
{
    switch (format) {
    case CadFormat::kStep: {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
            return false;
        if (reader.NbRootsForTransfer() <= 0 || reader.TransferRoots() <= 0)
            return false;
        for (int i = 1; i <= reader.NbShapes(); ++i)
            SplitIntoBodies(reader.Shape(i), found, points);
        return true;
    }
    case CadFormat::kIges: {
        IGESControl_Controller::Init();
        IGESControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
            return false;
        if (reader.TransferRoots() <= 0)
            return false;
        for (int i = 1; i <= reader.NbShapes(); ++i)
            SplitIntoBodies(reader.Shape(i), found, points);
        return true;
    }
    case CadFormat::kBrep: {
        TopoDS_Shape shape;
        BRep_Builder builder;
        if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull())
            return false;
        SplitIntoBodies(shape, found, points);
        return true;
    }
    default:
        return false;
    }
}

// A read request: the format's number, the treatment's switches and
// tolerance, then the path.
enum TreatmentBits : unsigned char { kTreated = 1, kHeal = 2, kCheck = 4, kKeepFreeSheets = 8 };
constexpr size_t kRequestHead = 2 + sizeof(double);

std::string ReadRequest(CadFormat format, const std::string& path, const ImportTreatment* treatment)
{
    std::string request(kRequestHead, '\0');
    request[0] = static_cast<char>(format);
    double tolerance = 0;
    if (treatment) {
        request[1] = static_cast<char>(kTreated | (treatment->heal ? kHeal : 0) | (treatment->check ? kCheck : 0) |
                                       (treatment->keepFreeSheets ? kKeepFreeSheets : 0));
        tolerance = treatment->stitchTolerance;
    }
    std::memcpy(&request[2], &tolerance, sizeof tolerance);
    return request + path;
}

// Reads the file a request names as ReadExchangeFile does, treated when the
// request asks it. The answer: the number of bodies refused (32 bits), then
// the bodies and, when treated, the points (vertices) in one compound in
// OpenCASCADE's binary form.
bool ReadIntoBinary(const std::string& request, std::string& out)
{
    if (request.size() <= kRequestHead)
        return false;
    const auto format = static_cast<CadFormat>(request[0]);
    const auto bits = static_cast<unsigned char>(request[1]);
    const std::string path = request.substr(kRequestHead);
    std::vector<TopoDS_Shape> found;
    std::vector<TopoDS_Shape> points;
    const bool treated = (bits & kTreated) != 0;
    if (!ReadExchangeFile(format, path, found, treated ? &points : nullptr))
        return false;
    int32_t refused = 0;
    if (treated) {
        ImportTreatment treatment;
        treatment.heal = (bits & kHeal) != 0;
        treatment.check = (bits & kCheck) != 0;
        treatment.keepFreeSheets = (bits & kKeepFreeSheets) != 0;
        std::memcpy(&treatment.stitchTolerance, &request[2], sizeof(double));
        refused = TreatImportedBodies(treatment, found);
    }
    // A treated read may leave nothing: the caller learns how many were refused.
    if (!treated && found.empty())
        return false;
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (const TopoDS_Shape& shape : found)
        builder.Add(all, shape);
    for (const TopoDS_Shape& point : points)
        builder.Add(all, point);
    std::ostringstream stream;
    stream.write(reinterpret_cast<const char*>(&refused), sizeof refused);
    BinTools::Write(all, stream, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
    if (!stream)
        return false;
    out = std::move(stream).str();
    return true;
}

// The process that reads exchange files for this one, kept between reads.
ReaderProcess& ExchangeReader()
{
    static ReaderProcess reader(ReadIntoBinary);
    return reader;
}

// The same in the reader process; the bodies come back in binary form, the
// points (vertices on their own) apart from them.
bool ReadExchangeFileInChild(CadFormat format, const std::string& path, size_t size,
                             const ImportTreatment* treatment, CadShapes& read)
{
    std::string shapes;
    const ReadingWork work = format == CadFormat::kBrep ? ReadingWork::kBrepText : ReadingWork::kExchange;
    const ChildOutcome outcome =
        ExchangeReader().Run(ReadRequest(format, path, treatment), shapes, ReadingLimits(size, work));
    if (outcome != ChildOutcome::kDone || shapes.size() < sizeof(int32_t)) {
        TavDebug(L"Brixel", 1, L"%s: the file does not read: %ls", path.c_str(), ChildOutcomeText(outcome));
        return false;
    }
    int32_t refused = 0;
    std::memcpy(&refused, shapes.data(), sizeof refused);
    read.refused = refused;
    std::istringstream stream(shapes.substr(sizeof refused));
    TopoDS_Shape all;
    BinTools::Read(all, stream);
    for (TopoDS_Iterator it(all); it.More(); it.Next())
        (it.Value().ShapeType() == TopAbs_VERTEX ? read.points : read.bodies).push_back(it.Value());
    return true;
}

} // namespace

bool WriteCadFile(CadFormat format, const std::string& path, const TopoDS_Shape& shapeIn, const AString& unitName,
                  double unitsPerMeter)
{
    switch (format) {
    case CadFormat::kStep: {
        // The file states the model's unit, or millimetres for a unit STEP
        // has no name for. The exchange library takes the shape in
        // millimetres and converts it to the file unit, which it reads from a
        // process-wide setting when the writer is made: the setting comes
        // first, or the file would carry the unit of the previous export.
        const char* unit = ExchangeUnit(unitName);
        Interface_Static::SetCVal("write.step.unit", unit ? unit : "MM");
        TopoDS_Shape shape = InMillimetres(shapeIn, unitName, unitsPerMeter);
        STEPControl_Writer writer;
        if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone)
            return false;
        return writer.Write(path.c_str()) == IFSelect_RetDone;
    }
    case CadFormat::kIges: {
        TopoDS_Shape shape = InMillimetres(shapeIn, unitName, unitsPerMeter);
        IGESControl_Controller::Init();
        IGESControl_Writer writer("MM", 1);
        if (!writer.AddShape(shape))
            return false;
        writer.ComputeModel();
        return writer.Write(path.c_str());
    }
    case CadFormat::kBrep:
        return BRepTools::Write(shapeIn, path.c_str());
    case CadFormat::kStl: {
        BRepMesh_IncrementalMesh mesher(shapeIn, FacetingDeflection(shapeIn, 0.0), Standard_False, 0.5,
                                        Standard_False);
        StlAPI_Writer writer;
        return writer.Write(shapeIn, path.c_str());
    }
    default:
        return false;
    }
}

namespace {

bool ReadCadShapes(CadFormat format, const std::string& path, const std::string& data, unsigned long long fileSize,
                   const ImportTreatment* treatment, CadShapes& read, AString& unitName)
{
    if (data.empty())
        return false;
    switch (format) {
    case CadFormat::kStep:
    case CadFormat::kIges:
        if (format == CadFormat::kStep ? !IsWholeStep(data) : !IsWholeIges(data)) {
            TavDebug(L"Brixel", 1, L"%s: the file is incomplete", path.c_str());
            return false;
        }
        if (!ReadExchangeFileInChild(format, path, fileSize, treatment, read))
            return false;
        unitName = L"mm";
        return true;
    case CadFormat::kBrep:
        if (!IsWholeBrep(data)) {
            TavDebug(L"Brixel", 1, L"%s: the file is incomplete", path.c_str());
            return false;
        }
        if (!ReadExchangeFileInChild(format, path, fileSize, treatment, read))
            return false;
        unitName.clear();
        return true;
    case CadFormat::kStl: {
        std::vector<StlTriangle> triangles;
        std::string error;
        if (!ParseStl(data, triangles, error)) {
            TavDebug(L"Brixel", 1, L"%s: %s", path.c_str(), error.c_str());
            return false;
        }
        read.bodies = MeshBodies(triangles);
        unitName.clear();
        return !read.bodies.empty();
    }
    default:
        return false;
    }
}

} // namespace

bool ReadCadFile(CadFormat format, const std::string& path, const std::string& data, unsigned long long fileSize,
                 std::vector<TopoDS_Shape>& bodies, AString& unitName)
{
    CadShapes read;
    if (!ReadCadShapes(format, path, data, fileSize, nullptr, read, unitName) || read.bodies.empty())
        return false;
    bodies.insert(bodies.end(), read.bodies.begin(), read.bodies.end());
    return true;
}

bool ReadCadFileTreated(CadFormat format, const std::string& path, const std::string& data,
                        unsigned long long fileSize, const ImportTreatment& treatment, CadShapes& read,
                        AString& unitName)
{
    return ReadCadShapes(format, path, data, fileSize, &treatment, read, unitName);
}

} // namespace brixel

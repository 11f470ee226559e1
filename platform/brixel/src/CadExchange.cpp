#include "CadExchange.h"

#include <cmath>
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
// faces, free wires and edges, and the vertices on no edge together.
void SplitIntoBodies(const TopoDS_Shape& shape, std::vector<TopoDS_Shape>& bodies)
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
    TopTools_IndexedMapOfShape points;
    for (TopExp_Explorer ex(shape, TopAbs_VERTEX, TopAbs_EDGE); ex.More(); ex.Next())
        points.Add(ex.Current());
    if (!points.IsEmpty()) {
        TopoDS_Compound loose;
        builder.MakeCompound(loose);
        for (int i = 1; i <= points.Extent(); ++i)
            builder.Add(loose, points(i));
        bodies.push_back(loose);
    }
}

// Reads a STEP, IGES or BRep file with OpenCASCADE's readers.
bool ReadExchangeFile(CadFormat format, const std::string& path, std::vector<TopoDS_Shape>& found)
{
    switch (format) {
    case CadFormat::kStep: {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
            return false;
        if (reader.NbRootsForTransfer() <= 0 || reader.TransferRoots() <= 0)
            return false;
        for (int i = 1; i <= reader.NbShapes(); ++i)
            SplitIntoBodies(reader.Shape(i), found);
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
            SplitIntoBodies(reader.Shape(i), found);
        return true;
    }
    case CadFormat::kBrep: {
        TopoDS_Shape shape;
        BRep_Builder builder;
        if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull())
            return false;
        SplitIntoBodies(shape, found);
        return true;
    }
    default:
        return false;
    }
}

// Reads the file as ReadExchangeFile does, the bodies in one compound in
// OpenCASCADE's binary form.
bool ReadIntoBinary(CadFormat format, const std::string& path, std::string& out)
{
    std::vector<TopoDS_Shape> found;
    if (!ReadExchangeFile(format, path, found) || found.empty())
        return false;
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    for (const TopoDS_Shape& shape : found)
        builder.Add(all, shape);
    std::ostringstream stream;
    BinTools::Write(all, stream, Standard_False, Standard_False, BinTools_FormatVersion_CURRENT);
    if (!stream)
        return false;
    out = std::move(stream).str();
    return true;
}

// The process that reads exchange files for this one, kept between reads.
// A request is the format's number in one byte, then the path.
ReaderProcess& ExchangeReader()
{
    static ReaderProcess reader([](const std::string& request, std::string& out) {
        return !request.empty() &&
               ReadIntoBinary(static_cast<CadFormat>(request[0]), request.substr(1), out);
    });
    return reader;
}

// The same in the reader process; the bodies come back in binary form.
bool ReadExchangeFileInChild(CadFormat format, const std::string& path, size_t size, std::vector<TopoDS_Shape>& bodies)
{
    std::string shapes;
    const ReadingWork work = format == CadFormat::kBrep ? ReadingWork::kBrepText : ReadingWork::kExchange;
    const std::string request = static_cast<char>(format) + path;
    const ChildOutcome read = ExchangeReader().Run(request, shapes, ReadingLimits(size, work));
    if (read != ChildOutcome::kDone) {
        TavDebug(L"Brixel", 1, L"%s: the file does not read: %ls", path.c_str(), ChildOutcomeText(read));
        return false;
    }
    std::istringstream stream(std::move(shapes));
    TopoDS_Shape all;
    BinTools::Read(all, stream);
    for (TopoDS_Iterator it(all); it.More(); it.Next())
        bodies.push_back(it.Value());
    return !bodies.empty();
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

bool ReadCadFile(CadFormat format, const std::string& path, const std::string& data, unsigned long long fileSize,
                 std::vector<TopoDS_Shape>& bodies, AString& unitName)
{
    if (data.empty())
        return false;
    std::vector<TopoDS_Shape> found;
    switch (format) {
    case CadFormat::kStep:
    case CadFormat::kIges:
        if (format == CadFormat::kStep ? !IsWholeStep(data) : !IsWholeIges(data)) {
            TavDebug(L"Brixel", 1, L"%s: the file is incomplete", path.c_str());
            return false;
        }
        if (!ReadExchangeFileInChild(format, path, fileSize, found))
            return false;
        unitName = L"mm";
        break;
    case CadFormat::kBrep:
        if (!IsWholeBrep(data)) {
            TavDebug(L"Brixel", 1, L"%s: the file is incomplete", path.c_str());
            return false;
        }
        if (!ReadExchangeFileInChild(format, path, fileSize, found))
            return false;
        unitName.clear();
        break;
    case CadFormat::kStl: {
        std::vector<StlTriangle> triangles;
        std::string error;
        if (!ParseStl(data, triangles, error)) {
            TavDebug(L"Brixel", 1, L"%s: %s", path.c_str(), error.c_str());
            return false;
        }
        found = MeshBodies(triangles);
        unitName.clear();
        break;
    }
    default:
        return false;
    }
    if (found.empty())
        return false;
    bodies.insert(bodies.end(), found.begin(), found.end());
    return true;
}

} // namespace brixel

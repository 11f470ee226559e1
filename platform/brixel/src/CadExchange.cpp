#include "CadExchange.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <IGESControl_Controller.hxx>
#include <IGESControl_Reader.hxx>
#include <IGESControl_Writer.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StlAPI_Reader.hxx>
#include <StlAPI_Writer.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

#include "BodyFaceter.h"

namespace brixel {

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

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

// The shape in millimetres, the length unit the exchange libraries work in.
TopoDS_Shape InMillimetres(const TopoDS_Shape& shape, double unitsPerMeter)
{
    if (!(unitsPerMeter > 0) || !std::isfinite(unitsPerMeter) || std::fabs(unitsPerMeter - 1000.0) < 1e-9)
        return shape;
    gp_Trsf scale;
    scale.SetScale(gp_Pnt(0, 0, 0), 1000.0 / unitsPerMeter);
    return BRepBuilderAPI_Transform(shape, scale, true).Shape();
}

bool FileHasContent(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    char c;
    return static_cast<bool>(in.get(c));
}

// Splits a shape read from a file into bodies: solids, connected sheets, free wires.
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
}

} // namespace

CadFormat CadFormatOf(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return CadFormat::kNone;
    const std::string ext = Lower(path.substr(dot + 1));
    if (ext == "step" || ext == "stp")
        return CadFormat::kStep;
    if (ext == "iges" || ext == "igs")
        return CadFormat::kIges;
    if (ext == "brep" || ext == "brp")
        return CadFormat::kBrep;
    if (ext == "stl")
        return CadFormat::kStl;
    return CadFormat::kNone;
}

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
        TopoDS_Shape shape = InMillimetres(shapeIn, unitsPerMeter);
        STEPControl_Writer writer;
        if (writer.Transfer(shape, STEPControl_AsIs) != IFSelect_RetDone)
            return false;
        return writer.Write(path.c_str()) == IFSelect_RetDone;
    }
    case CadFormat::kIges: {
        TopoDS_Shape shape = InMillimetres(shapeIn, unitsPerMeter);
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

bool ReadCadFile(CadFormat format, const std::string& path, std::vector<TopoDS_Shape>& bodies, AString& unitName)
{
    if (!FileHasContent(path))
        return false;
    std::vector<TopoDS_Shape> found;
    switch (format) {
    case CadFormat::kStep: {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
            return false;
        if (reader.NbRootsForTransfer() <= 0 || reader.TransferRoots() <= 0)
            return false;
        for (int i = 1; i <= reader.NbShapes(); ++i)
            SplitIntoBodies(reader.Shape(i), found);
        unitName = L"mm";
        break;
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
        unitName = L"mm";
        break;
    }
    case CadFormat::kBrep: {
        {
            std::ifstream in(path, std::ios::binary);
            char head[64] = {0};
            in.read(head, sizeof(head) - 1);
            if (std::string(head).find("CASCADE Topology V") == std::string::npos)
                return false;
        }
        TopoDS_Shape shape;
        BRep_Builder builder;
        if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull())
            return false;
        SplitIntoBodies(shape, found);
        unitName.clear();
        break;
    }
    case CadFormat::kStl: {
        TopoDS_Shape shape;
        StlAPI_Reader reader;
        if (!reader.Read(shape, path.c_str()) || shape.IsNull())
            return false;
        // Facets of a closed surface make a solid.
        BRepBuilderAPI_Sewing sewing(1e-6);
        sewing.Add(shape);
        sewing.Perform();
        TopoDS_Shape sewn = sewing.SewedShape();
        bool closed = false;
        for (TopExp_Explorer ex(sewn, TopAbs_SHELL); ex.More(); ex.Next()) {
            if (BRep_Tool::IsClosed(ex.Current())) {
                BRepBuilderAPI_MakeSolid solid(TopoDS::Shell(ex.Current()));
                if (solid.IsDone()) {
                    TopoDS_Solid made = solid.Solid();
                    BRepLib::OrientClosedSolid(made);
                    found.push_back(made);
                    closed = true;
                }
            }
        }
        if (!closed)
            SplitIntoBodies(sewn, found);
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

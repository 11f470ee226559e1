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
#include <IGESBasic_Name.hxx>
#include <IGESControl_Writer.hxx>
#include <IGESData_IGESEntity.hxx>
#include <IGESData_IGESModel.hxx>
#include <Interface_Static.hxx>
#include <STEPControl_Controller.hxx>
#include <STEPControl_Reader.hxx>
#include <STEPControl_Writer.hxx>
#include <StepBasic_Product.hxx>
#include <StepBasic_ProductDefinition.hxx>
#include <StepBasic_ProductDefinitionFormation.hxx>
#include <StepData_StepModel.hxx>
#include <StlAPI_Writer.hxx>
#include <TCollection_HAsciiString.hxx>
#include <TransferBRep.hxx>
#include <TransferBRep_ShapeMapper.hxx>
#include <Transfer_FinderProcess.hxx>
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

// The name of a STEP root: its product's, when the root is a product
// definition; empty otherwise.
AString StepRootName(const Handle(Standard_Transient)& root)
{
    const Handle(StepBasic_ProductDefinition) definition = Handle(StepBasic_ProductDefinition)::DownCast(root);
    if (definition.IsNull() || definition->Formation().IsNull() || definition->Formation()->OfProduct().IsNull())
        return AString();
    const Handle(TCollection_HAsciiString) name = definition->Formation()->OfProduct()->Name();
    return name.IsNull() ? AString() : AString::FromUtf8(name->ToCString());
}

// The name of an IGES root: its name property's, else its label.
AString IgesRootName(const Handle(Standard_Transient)& root)
{
    const Handle(IGESData_IGESEntity) entity = Handle(IGESData_IGESEntity)::DownCast(root);
    if (entity.IsNull() || !entity->HasName())
        return AString();
    const Handle(TCollection_HAsciiString) name = entity->NameValue();
    return name.IsNull() ? AString() : AString::FromUtf8(name->ToCString());
}

// Transfers the reader's roots one by one, each split into bodies named as
// its root; false when none transfers.
template <class Reader>
bool TransferNamedRoots(Reader& reader, AString (*rootName)(const Handle(Standard_Transient)&),
                        std::vector<TopoDS_Shape>& found, std::vector<AString>& names,
                        std::vector<TopoDS_Shape>* points)
{
    const int roots = reader.NbRootsForTransfer();
    int transferred = 0;
    for (int i = 1; i <= roots; ++i) {
        const int before = reader.NbShapes();
        if (!reader.TransferOneRoot(i))
            continue;
        ++transferred;
        const AString name = rootName(reader.RootForTransfer(i));
        for (int k = before + 1; k <= reader.NbShapes(); ++k)
            SplitIntoBodies(reader.Shape(k), found, points);
        names.resize(found.size(), name);
    }
    return transferred > 0;
}

// Reads a STEP, IGES or BRep file with OpenCASCADE's readers; `names` gets
// each body's name in the file.
bool ReadExchangeFile(CadFormat format, const std::string& path, std::vector<TopoDS_Shape>& found,
                      std::vector<AString>& names, std::vector<TopoDS_Shape>* points)
{
    switch (format) {
    case CadFormat::kStep: {
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
            return false;
        return TransferNamedRoots(reader, StepRootName, found, names, points);
    }
    case CadFormat::kIges: {
        IGESControl_Controller::Init();
        IGESControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone)
            return false;
        return TransferNamedRoots(reader, IgesRootName, found, names, points);
    }
    case CadFormat::kBrep: {
        TopoDS_Shape shape;
        BRep_Builder builder;
        if (!BRepTools::Read(shape, path.c_str(), builder) || shape.IsNull())
            return false;
        SplitIntoBodies(shape, found, points);
        names.resize(found.size());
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

// The bodies' names in the reader's answer: their count, then each as its
// length and its UTF-8 bytes.
void WriteNames(std::ostream& stream, const std::vector<AString>& names)
{
    const auto count = static_cast<int32_t>(names.size());
    stream.write(reinterpret_cast<const char*>(&count), sizeof count);
    for (const AString& name : names) {
        const std::string utf8 = name.ToUtf8();
        const auto size = static_cast<int32_t>(utf8.size());
        stream.write(reinterpret_cast<const char*>(&size), sizeof size);
        stream.write(utf8.data(), size);
    }
}

bool ReadNames(std::istream& stream, std::vector<AString>& names)
{
    int32_t count = 0;
    if (!stream.read(reinterpret_cast<char*>(&count), sizeof count) || count < 0)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        int32_t size = 0;
        if (!stream.read(reinterpret_cast<char*>(&size), sizeof size) || size < 0 || size > (1 << 20))
            return false;
        std::string utf8(size_t(size), '\0');
        if (!stream.read(utf8.data(), size))
            return false;
        names.push_back(AString::FromUtf8(utf8));
    }
    return true;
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
    std::vector<AString> names;
    std::vector<TopoDS_Shape> points;
    const bool treated = (bits & kTreated) != 0;
    if (!ReadExchangeFile(format, path, found, names, treated ? &points : nullptr))
        return false;
    int32_t refused = 0;
    if (treated) {
        ImportTreatment treatment;
        treatment.heal = (bits & kHeal) != 0;
        treatment.check = (bits & kCheck) != 0;
        treatment.keepFreeSheets = (bits & kKeepFreeSheets) != 0;
        std::memcpy(&treatment.stitchTolerance, &request[2], sizeof(double));
        refused = TreatImportedBodies(treatment, found, names);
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
    WriteNames(stream, names);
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
    std::vector<AString> names;
    if (!ReadNames(stream, names))
        return false;
    TopoDS_Shape all;
    BinTools::Read(all, stream);
    for (TopoDS_Iterator it(all); it.More(); it.Next())
        (it.Value().ShapeType() == TopAbs_VERTEX ? read.points : read.bodies).push_back(it.Value());
    names.resize(read.bodies.size());
    read.names = std::move(names);
    return true;
}

} // namespace

namespace {
// The shapes together, for the formats that hold no names.
TopoDS_Compound Together(const std::vector<NamedShape>& shapes)
{
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (const NamedShape& named : shapes)
        if (!named.shape.IsNull())
            builder.Add(compound, named.shape);
    return compound;
}

Handle(TCollection_HAsciiString) AsciiName(const AString& name)
{
    return new TCollection_HAsciiString(name.ToUtf8().c_str());
}

// Names the products the last transfer added (the model's entities from
// `first` on): a shape of one body makes one product.
void NameNewProducts(const Handle(StepData_StepModel)& model, int first, const AString& name)
{
    for (int i = first; i <= model->NbEntities(); ++i)
        if (const Handle(StepBasic_Product) product = Handle(StepBasic_Product)::DownCast(model->Value(i));
            !product.IsNull()) {
            product->SetId(AsciiName(name));
            product->SetName(AsciiName(name));
        }
}

// Labels the entity the writer made of the shape with the name: the label
// holds its first 8 characters, a name property the whole.
void LabelIgesEntity(IGESControl_Writer& writer, const TopoDS_Shape& shape, const AString& name)
{
    const Handle(Transfer_FinderProcess)& process = writer.TransferProcess();
    const Handle(TransferBRep_ShapeMapper) mapper = TransferBRep::ShapeMapper(process, shape);
    const Handle(IGESData_IGESEntity) entity =
        Handle(IGESData_IGESEntity)::DownCast(process->FindTransient(mapper));
    if (entity.IsNull())
        return;
    entity->SetLabel(AsciiName(AString(name.substr(0, 8))));
    Handle(IGESBasic_Name) property = new IGESBasic_Name;
    property->Init(1, AsciiName(name));
    entity->AddProperty(property);
    writer.Model()->AddWithRefs(property);
}
} // namespace

bool WriteCadFile(CadFormat format, const std::string& path, const std::vector<NamedShape>& shapes,
                  const AString& unitName, double unitsPerMeter)
{
    switch (format) {
    case CadFormat::kStep: {
        // The file states the model's unit, or millimetres for a unit STEP
        // has no name for. The exchange library takes the shape in
        // millimetres and converts it to the file unit, which it reads from a
        // process-wide setting when the writer is made. The setting exists
        // only once the STEP controller is set up: before the first writer of
        // the process it would be dropped, and the file would say millimetres.
        STEPControl_Controller::Init();
        const char* unit = ExchangeUnit(unitName);
        if (!Interface_Static::SetCVal("write.step.unit", unit ? unit : "MM"))
            return false;
        STEPControl_Writer writer;
        for (const NamedShape& named : shapes) {
            const int first = writer.Model()->NbEntities() + 1;
            if (writer.Transfer(InMillimetres(named.shape, unitName, unitsPerMeter), STEPControl_AsIs) !=
                IFSelect_RetDone)
                return false;
            if (!named.name.empty())
                NameNewProducts(writer.Model(), first, named.name);
        }
        return writer.Write(path.c_str()) == IFSelect_RetDone;
    }
    case CadFormat::kIges: {
        IGESControl_Controller::Init();
        IGESControl_Writer writer("MM", 1);
        for (const NamedShape& named : shapes) {
            const TopoDS_Shape shape = InMillimetres(named.shape, unitName, unitsPerMeter);
            if (!writer.AddShape(shape))
                return false;
            if (!named.name.empty())
                LabelIgesEntity(writer, shape, named.name);
        }
        writer.ComputeModel();
        return writer.Write(path.c_str());
    }
    case CadFormat::kBrep:
        return BRepTools::Write(Together(shapes), path.c_str());
    case CadFormat::kStl: {
        const TopoDS_Compound all = Together(shapes);
        BRepMesh_IncrementalMesh mesher(all, FacetingDeflection(all, 0.0), Standard_False, 0.5, Standard_False);
        StlAPI_Writer writer;
        return writer.Write(all, path.c_str());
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
                 std::vector<TopoDS_Shape>& bodies, AString& unitName, std::vector<AString>* names)
{
    CadShapes read;
    if (!ReadCadShapes(format, path, data, fileSize, nullptr, read, unitName) || read.bodies.empty())
        return false;
    bodies.insert(bodies.end(), read.bodies.begin(), read.bodies.end());
    if (names) {
        read.names.resize(read.bodies.size());
        names->insert(names->end(), read.names.begin(), read.names.end());
    }
    return true;
}

bool ReadCadFileTreated(CadFormat format, const std::string& path, const std::string& data,
                        unsigned long long fileSize, const ImportTreatment& treatment, CadShapes& read,
                        AString& unitName)
{
    return ReadCadShapes(format, path, data, fileSize, &treatment, read, unitName);
}

} // namespace brixel

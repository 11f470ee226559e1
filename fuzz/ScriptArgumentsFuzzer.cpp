// Script arguments as a script engine passes them: any tree of VARIANTs
// (texts, integers, doubles, truth values, nested arrays) read as a script
// argument, or refused with a reason. What reads writes a VARIANT that reads
// back to the same argument; a block argument is read into a box record and
// a part-attribute record and the records of the editing and reference
// commands, and what those accept they write in a form they accept again.
// The selection blocks of the commands on selected parts read the same
// way, with no design behind them (every name is unknown). Every kind of
// property row reads the block as a recorded property change gives it, or
// refuses it with a reason.
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/CustomGeometryOperationParameters.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PartAttributes.h"
#include "solidra/BooleanCommands.h"
#include "solidra/DeleteCommands.h"
#include "solidra/ExportCommand.h"
#include "solidra/ExportModelImageCommand.h"
#include "solidra/HealingCommands.h"
#include "solidra/ModelCommands.h"
#include "solidra/PropertyClients.h"
#include "solidra/SweepCommands.h"
#include "solidra/TransformCommands.h"
#include "solidra/WrapSheetCommand.h"
#include "solidra/ScriptArgVariant.h"

namespace {

constexpr size_t kMaxDepth = 40;
constexpr size_t kMaxElements = 4096;

const wchar_t* const kWords[] = {L"NAME:BoxParameters", L"NAME:Attributes", L"XPosition:=", L"YPosition:=",
                                 L"ZPosition:=", L"XSize:=", L"YSize:=", L"ZSize:=", L"1mm", L"2mil", L"h+1mm",
                                 L"Name:=", L"Color:=", L"(1 2 3)", L"Transparency:=", L"NAME:", L":=", L"",
                                 L"NAME:ExportParameters", L"File Name:=", L"Major Version:=", L"Minor Version:=",
                                 L"a.step", L"b.brep", L"NAME:Selections", L"Selections:=", L"NewPartsModelFlag:=",
                                 L"UseSourcePart", L"NonModel", L"Blank Parts:=", L"Tool Parts:=", L"A,B", L"A B",
                                 L"NAME:SaveImageParams", L"ShowAxis:=", L"ShowGrid:=",
                                 L"True", L"false", L"DEFAULT",
                                 L"NAME:ChangedProps", L"Tab:=", L"Server:=", L"Value:=",
                                 L"X:=", L"Y:=", L"Z:=", L"R:=", L"30deg", L"Command",
                                 L"NAME:FilletParameters", L"Edges:=", L"Vertices:=",
                                 L"Radius:=", L"Setback:=", L"NAME:Units Parameter", L"Units:=", L"Rescale:=",
                                 L"in", L"NAME:GeometryEntityListParameters", L"EntityType:=", L"EntityList:=",
                                 L"Object", L"NAME:Rename Data", L"Old Name:=", L"New Name:=",
                                 L"NAME:PlaneParameters", L"PlaneNormalZ:="};

// Decodes the bytes into one VARIANT array; the bytes are a little program.
class Decoder {
public:
    Decoder(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    VARIANT Array(size_t depth)
    {
        std::vector<VARIANT> elements;
        while (m_at < m_size && elements.size() < kMaxElements) {
            const uint8_t op = m_data[m_at++] % 8;
            if (op == 5)
                break; // closes this array
            switch (op) {
            case 0: elements.push_back(MakeVariantString(kWords[Byte() % std::size(kWords)])); break;
            case 1: elements.push_back(MakeVariantInt(int32_t(Bytes(4)))); break;
            case 2: {
                const uint64_t bits = Bytes(8);
                double d = 0;
                static_assert(sizeof d == sizeof bits);
                __builtin_memcpy(&d, &bits, sizeof d);
                elements.push_back(MakeVariantDouble(d));
                break;
            }
            case 3: elements.push_back(MakeVariantBool(Byte() & 1)); break;
            case 4:
                if (depth < kMaxDepth)
                    elements.push_back(Array(depth + 1));
                break;
            case 6: {
                // A short text of the following bytes, sometimes a key or a name.
                const size_t n = Byte() % 12;
                std::wstring text;
                for (size_t i = 0; i < n; ++i)
                    text += wchar_t(Byte());
                const uint8_t form = Byte() % 3;
                elements.push_back(MakeVariantString(form == 0 ? L"NAME:" + text : form == 1 ? text + L":=" : text));
                break;
            }
            default: {
                VARIANT empty;
                elements.push_back(empty);
                break;
            }
            }
        }
        VARIANT out = MakeVariantArray(elements);
        for (VARIANT& v : elements)
            VariantClear(&v);
        return out;
    }

private:
    uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    uint64_t Bytes(size_t n)
    {
        uint64_t v = 0;
        for (size_t i = 0; i < n; ++i)
            v = (v << 8) | Byte();
        return v;
    }
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// The record reads the argument or refuses it; what it took writes a block it takes again.
void ReadInto(io::CStreamio_block_object& record, const ScriptArgInfo& argument)
{
    AString problem;
    if (!argument.GetData(record, &problem)) {
        fuzz::Require(!problem.empty(), "a refused argument says why");
        return;
    }
    bool written = false;
    const ScriptArgInfo again = ScriptArgInfo::FromObject(record, &written);
    if (written)
        fuzz::Require(again.GetData(record, &problem), "what a record took it takes again once written");
}

// Each row kind reads the block (and each sub-block) or says why not.
void ReadRows(const io::CBlock& block, size_t depth)
{
    const PropFlag flags{PropFlag::kEditable};
    std::unique_ptr<Property> rows[] = {
        std::make_unique<TextProp>(L"Name", L"Box1", flags),
        std::make_unique<ValueProp>(L"XSize", Value(L"1mm", Units::kMillimeter), flags),
        std::make_unique<V3DPointProp>(L"Position", Value(L"0mm", Units::kMillimeter), Value(L"0mm", Units::kMillimeter),
                                       Value(L"0mm", Units::kMillimeter), flags),
        std::make_unique<MenuProp>(L"Axis", std::vector<AString>{L"X", L"Y", L"Z"}, 2, flags),
        std::make_unique<CheckboxProp>(L"Model", true, flags),
        std::make_unique<NumberProp>(L"Count", 1.0, true, Units::kNoUnits, flags),
        std::make_unique<ButtonProp>(L"Color", std::make_unique<CColorButtonClient>(nullptr, 1, 2, 3), AString(), flags),
    };
    for (auto& row : rows) {
        AString error;
        if (!row->ReadScript(block, error))
            fuzz::Require(!error.empty(), "a refused row value says why");
    }
    if (depth < 4)
        for (const io::CBlock_item& item : block)
            if (const io::CBlock* sub = item.GetIfBlock())
                ReadRows(*sub, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Decoder decoder(data, size);
    VARIANT input = decoder.Array(0);
    ScriptArgInfo argument;
    std::wstring problem;
    if (!ScriptArgFromVariant(input, argument, problem)) {
        fuzz::Require(!problem.empty(), "a refused argument says why");
        VariantClear(&input);
        return 0;
    }
    VARIANT written = ScriptArgToVariant(argument);
    ScriptArgInfo reread;
    fuzz::Require(ScriptArgFromVariant(written, reread, problem), "a written argument reads again");
    VARIANT rewritten = ScriptArgToVariant(reread);
    ScriptArgInfo third;
    fuzz::Require(ScriptArgFromVariant(rewritten, third, problem) && third == reread,
                  "a written argument reads back to the same argument");
    if (argument.IsBlock()) {
        CBoxParameters box(nullptr, Units::kMillimeter);
        ReadInto(box, argument);
        CPartAttributes attributes;
        ReadInto(attributes, argument);
        CExportData exportData(nullptr);
        ReadInto(exportData, argument);
        CMoveData move(nullptr);
        ReadInto(move, CSelectionsData::WithDefaultPartsClass(argument));
        fuzz::Require(move.GetParameterList().empty(), "no part, no per-part record");
        CSweepPathData sweep(nullptr);
        ReadInto(sweep, argument);
        CUniteData unite(nullptr);
        ReadInto(unite, argument);
        CSubtractData subtract(nullptr);
        ReadInto(subtract, argument);
        // The editing and reference records (ID lists come as integer lists).
        CFilletParameters fillet(nullptr, Units::kMillimeter, 1);
        ReadInto(fillet, argument);
        CGeometryEntityListParameters list(nullptr, 4);
        ReadInto(list, argument);
        CPlaneParameters plane(nullptr, Units::kNoUnits);
        ReadInto(plane, argument);
        CSetUnitData units(nullptr);
        ReadInto(units, argument);
        CRenameData rename(nullptr);
        ReadInto(rename, argument);
        CDeleteData deletion(nullptr);
        ReadInto(deletion, argument);
        CDeleteOperationData operations(nullptr);
        ReadInto(operations, argument);
        // The healing, wrap and custom-operation records.
        CHealEntityData entities(nullptr);
        ReadInto(entities, argument);
        CCustomGeometryOperationParameters custom(nullptr);
        ReadInto(custom, argument);
        DefeatureParameters defeature(nullptr, 1);
        ReadInto(defeature, argument);
        CWrapSheetData wrap(nullptr);
        ReadInto(wrap, argument);
        if (CExportData(nullptr).SetFromScriptArgument(argument))
            fuzz::Require(argument.GetBlock().Find(L"File Name") != nullptr, "an export names its file");
        ReadRows(argument.GetBlock(), 0);
    }
    // The picture switches take any argument; what they give records and reads back.
    const CSolidraSaveImageParams switches = SaveImageParamsFromScriptArgument(argument);
    const CSolidraSaveImageParams again = SaveImageParamsFromScriptArgument(SaveImageParamsToScriptArgument(switches));
    fuzz::Require(again.GetShowAxis() == switches.GetShowAxis() && again.GetShowGrid() == switches.GetShowGrid(),
                  "recorded picture switches read back the same");
    VariantClear(&input);
    VariantClear(&written);
    VariantClear(&rewritten);
    return 0;
}

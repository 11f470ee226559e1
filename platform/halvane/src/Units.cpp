/*
 * Answers questions about units from one constant table, where a row ties a unit's id to its kind,
 * short text, long name and size in SI. Lookups by id and by text both end in a pointer to a row,
 * or null when nothing fits. The conversion and naming functions build on the lookup by id and
 * turn null into a neutral answer, such as the number unchanged or an empty text. Nothing here
 * changes after the table is built, so calls may come in any order.
 */
#include "halvane/Units.h"

#include <cwctype>

// siPerUnit is how much of the SI unit one of this unit makes: 0.0254 for the inch, 1.0 for the
// meter.
UnitDefinition::UnitDefinition(int fullUnitType, int unitType, const wchar_t* unitString,
                               const wchar_t* longName, double siPerUnit)
    : m_fullUnitType(fullUnitType), m_unitType(unitType), m_unitString(unitString), m_longName(longName),
      m_siPerUnit(siPerUnit)
{
}

namespace {

const std::vector<UnitDefinition>& Table()
{
    // Built on the first call and constant from then on, so pointers to its rows can be kept while
    // the program runs. Row order matters: GetTypeChoices lists units in this order, and the text
    // lookup takes the first row that fits.
    static const std::vector<UnitDefinition> table = {
        // Lengths. Their long names are the names the modeller's unit choices show.
        {Units::kNanometer, Units::kLength, L"nm", L"nm", 1e-9},
        {Units::kMicron, Units::kLength, L"um", L"microns", 1e-6},
        {Units::kMillimeter, Units::kLength, L"mm", L"mm", 1e-3},
        {Units::kMeter, Units::kLength, L"m", L"meters", 1.0},
        {Units::kCentimeter, Units::kLength, L"cm", L"cm", 1e-2},
        {Units::kFoot, Units::kLength, L"ft", L"feet", 0.3048},
        {Units::kInch, Units::kLength, L"in", L"inches", 0.0254},
        {Units::kMil, Units::kLength, L"mil", L"mils", 2.54e-5},
        {Units::kMicroInch, Units::kLength, L"uin", L"uin", 2.54e-8},
        {Units::kKilometer, Units::kLength, L"km", L"km", 1e3},
        // Angles.
        {Units::kDegree, Units::kAngle, L"deg", L"degrees", 3.14159265358979323846 / 180.0},
        {Units::kRadian, Units::kAngle, L"rad", L"radians", 1.0},
        // Time.
        {Units::kSecond, Units::kTime, L"s", L"seconds", 1.0},
        {Units::kMillisecond, Units::kTime, L"ms", L"milliseconds", 1e-3},
        {Units::kMicrosecond, Units::kTime, L"us", L"microseconds", 1e-6},
        {Units::kNanosecond, Units::kTime, L"ns", L"nanoseconds", 1e-9},
        {Units::kPicosecond, Units::kTime, L"ps", L"picoseconds", 1e-12},
        {Units::kMinute, Units::kTime, L"min", L"minutes", 60.0},
        {Units::kHour, Units::kTime, L"hour", L"hours", 3600.0},
        // Frequency.
        {Units::kHertz, Units::kFrequency, L"Hz", L"hertz", 1.0},
        {Units::kKiloHertz, Units::kFrequency, L"kHz", L"kilohertz", 1e3},
        {Units::kMegaHertz, Units::kFrequency, L"MHz", L"megahertz", 1e6},
        {Units::kGigaHertz, Units::kFrequency, L"GHz", L"gigahertz", 1e9},
        // Electrical.
        {Units::kVolt, Units::kVoltage, L"V", L"volts", 1.0},
        {Units::kMilliVolt, Units::kVoltage, L"mV", L"millivolts", 1e-3},
        {Units::kKiloVolt, Units::kVoltage, L"kV", L"kilovolts", 1e3},
        {Units::kAmpere, Units::kCurrent, L"A", L"amperes", 1.0},
        {Units::kMilliAmpere, Units::kCurrent, L"mA", L"milliamperes", 1e-3},
        {Units::kOhm, Units::kResistance, L"ohm", L"ohms", 1.0},
        {Units::kKiloOhm, Units::kResistance, L"kOhm", L"kiloohms", 1e3},
        {Units::kMegaOhm, Units::kResistance, L"MOhm", L"megaohms", 1e6},
        {Units::kFarad, Units::kCapacitance, L"F", L"farads", 1.0},
        {Units::kMicroFarad, Units::kCapacitance, L"uF", L"microfarads", 1e-6},
        {Units::kNanoFarad, Units::kCapacitance, L"nF", L"nanofarads", 1e-9},
        {Units::kPicoFarad, Units::kCapacitance, L"pF", L"picofarads", 1e-12},
        {Units::kHenry, Units::kInductance, L"H", L"henries", 1.0},
        {Units::kMilliHenry, Units::kInductance, L"mH", L"millihenries", 1e-3},
        {Units::kMicroHenry, Units::kInductance, L"uH", L"microhenries", 1e-6},
        {Units::kNanoHenry, Units::kInductance, L"nH", L"nanohenries", 1e-9},
        {Units::kKilogram, Units::kMass, L"kg", L"kilograms", 1.0},
        {Units::kGram, Units::kMass, L"g", L"grams", 1e-3},
        {Units::kMilligram, Units::kMass, L"mg", L"milligrams", 1e-6},
    };
    return table;
}

// Further spellings accepted when a unit is looked up by its text.
struct Alias {
    // Holds an id rather than a row, so a match still goes through the table and its kind check.
    const wchar_t* text;
    int fullUnitType;
};
const Alias kAliases[] = {
    {L"micron", Units::kMicron},        {L"meter", Units::kMeter},           {L"inch", Units::kInch},
    {L"nanometers", Units::kNanometer}, {L"millimeters", Units::kMillimeter}, {L"centimeters", Units::kCentimeter},
    {L"microinches", Units::kMicroInch}, {L"kilometers", Units::kKilometer}, {L"foot", Units::kFoot},
    {L"degree", Units::kDegree},   {L"radian", Units::kRadian}, {L"sec", Units::kSecond},
    {L"Ohm", Units::kOhm},         {L"kohm", Units::kKiloOhm},
};

bool KindMatches(const UnitDefinition& def, int unitType)
{
    // kAllUnitTypes lets a row of whatever kind through.
    return unitType == Units::kAllUnitTypes || def.GetUnitType() == unitType;
}

// Kinds whose unit texts differ only by the case of a prefix ("mV" and "MV"):
// their short texts must be written exactly.
bool CaseMatters(const UnitDefinition& def)
{
    switch (def.GetUnitType()) {
    case Units::kVoltage:
    case Units::kCurrent:
    case Units::kResistance:
    case Units::kCapacitance:
    case Units::kInductance:
    case Units::kMass: return true;
    // Lengths, angles, times and frequencies may be typed in either case: "mhz" finds MHz.
    default: return false;
    }
}

} // namespace

const std::vector<UnitDefinition>& Units::GetAllUnits()
{
    return Table();
}

const UnitDefinition* Units::GetUnitDef(int fullUnitType)
{
    // A linear scan; an id without a row gives null, which callers have to check.
    for (const auto& def : Table())
        if (def.GetFullUnitType() == fullUnitType)
            return &def;
    return nullptr;
}

const UnitDefinition* Units::GetUnitDef(const AString& rawText, int unitType)
{
    // Blanks around the text don't count, and a text of blanks alone names no unit.
    AString text = rawText.Trimmed();
    if (text.empty())
        return nullptr;
    // Exact spellings first (so "mm" and "Mm", "mV" and "MV" stay apart), then
    // the long names and aliases, then the same without regard to case.
    for (const auto& def : Table())
        if (KindMatches(def, unitType) && def.GetUnitString() == text)
            return &def;
    for (const auto& def : Table())
        if (KindMatches(def, unitType) && def.GetLongName() == text)
            return &def;
    // An alias of the wrong kind does not end the search: "inch" asked for as an angle runs on
    // through the remaining passes and gives null.
    for (const auto& alias : kAliases) {
        if (text == alias.text) {
            const UnitDefinition* def = GetUnitDef(alias.fullUnitType);
            if (def && KindMatches(*def, unitType))
                return def;
        }
    }
    // Short texts of the kinds in CaseMatters are skipped here, while their long names still match
    // in any case. So "MV" does not become millivolts and ends as null, but "Millivolts" is found.
    for (const auto& def : Table())
        if (KindMatches(def, unitType) &&
            ((!CaseMatters(def) && def.GetUnitString().EqualsNoCase(text)) || def.GetLongName().EqualsNoCase(text)))
            return &def;
    // Aliases ignore case even for kinds where CaseMatters holds: "OHM" is refused by the pass
    // above, then matches the alias "Ohm" and gives kOhm.
    for (const auto& alias : kAliases) {
        if (text.EqualsNoCase(alias.text)) {
            const UnitDefinition* def = GetUnitDef(alias.fullUnitType);
            if (def && KindMatches(*def, unitType))
                return def;
        }
    }
    return nullptr;
}

int Units::GetFullUnitType(const AString& text, int unitType)
{
    // Blank text, unknown text and a unit of another kind all come back as kNoUnits.
    const UnitDefinition* def = GetUnitDef(text, unitType);
    return def ? def->GetFullUnitType() : kNoUnits;
}

double Units::ConvertToSI(double value, int fullUnitType)
{
    const UnitDefinition* def = GetUnitDef(fullUnitType);
    // Without a row the number passes through unchanged, which lets Value store pure numbers by
    // the same path. With one, 2 mil becomes 2 * 2.54e-5 = 5.08e-5 meters.
    return def ? def->ConvertToSI(value) : value;
}

double Units::ConvertFromSI(double siValue, int fullUnitType)
{
    const UnitDefinition* def = GetUnitDef(fullUnitType);
    // The inverse of ConvertToSI, with the same pass-through, so an id without a row survives a
    // round trip unchanged.
    return def ? def->ConvertFromSI(siValue) : siValue;
}

int Units::GetUnitType(int fullUnitType)
{
    // No unit and an unknown id get different answers: Value skips its check of an expression's
    // unit kind for kNoUnitType, but not for kInvalidUnitType.
    if (fullUnitType == kNoUnits)
        return kNoUnitType;
    // The table has no row under this name, so its kind is settled before the lookup.
    if (fullUnitType == kDefaultLength)
        return kLength;
    const UnitDefinition* def = GetUnitDef(fullUnitType);
    return def ? def->GetUnitType() : kInvalidUnitType;
}

AString Units::GetUnitString(int fullUnitType)
{
    const UnitDefinition* def = GetUnitDef(fullUnitType);
    return def ? def->GetUnitString() : AString();
}

int Units::GetDefaultUnits(int unitType)
{
    // Lengths and angles default to units that are not SI, millimeters and degrees; the other
    // kinds listed default to the unit whose factor is 1.0.
    switch (unitType) {
    case kLength: return kMillimeter;
    case kAngle: return kDegree;
    case kTime: return kSecond;
    case kFrequency: return kHertz;
    case kVoltage: return kVolt;
    case kCurrent: return kAmpere;
    case kResistance: return kOhm;
    case kCapacitance: return kFarad;
    case kInductance: return kHenry;
    case kMass: return kKilogram;
    default: return kNoUnits;
    }
}

void Units::GetTypeChoices(int unitType, std::vector<AString>& choices, bool longNames)
{
    // Appends in table order and leaves earlier entries of choices in place, so a caller reusing
    // the vector clears it first. The kind is compared directly, without the kAllUnitTypes
    // wildcard of KindMatches. For kAngle this adds "deg" and "rad", or "degrees" and "radians"
    // with longNames.
    for (const auto& def : Table())
        if (def.GetUnitType() == unitType)
            choices.push_back(longNames ? def.GetLongName() : def.GetUnitString());
}

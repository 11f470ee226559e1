#pragma once
// Units: the unit kinds (length, angle, ...), the full unit types (one code per
// unit: millimetres, degrees, ...) and the conversion of numbers to and from SI.
//
// A full unit type is an int code; kNoUnits means "no unit". Codes that name no unit
// convert as the identity, so a number in an unknown unit passes unchanged.
#include <vector>

#include "halvane/AString.h"

class UnitDefinition {
public:
    UnitDefinition(int fullUnitType, int unitType, const wchar_t* unitString, const wchar_t* longName,
                   double siPerUnit);

    int GetFullUnitType() const { return m_fullUnitType; }
    // The unit kind (Units::kLength, Units::kAngle, ...).
    int GetUnitType() const { return m_unitType; }
    // The text written after a number: "mm", "deg", "in".
    const AString& GetUnitString() const { return m_unitString; }
    // A longer name: "millimeters", "degrees".
    const AString& GetLongName() const { return m_longName; }
    // One unit in SI units (0.001 for millimetres).
    double GetSIFactor() const { return m_siPerUnit; }

    double ConvertToSI(double value) const { return value * m_siPerUnit; }
    double ConvertFromSI(double siValue) const { return siValue / m_siPerUnit; }

private:
    int m_fullUnitType;
    int m_unitType;
    AString m_unitString;
    AString m_longName;
    double m_siPerUnit;
};

class Units {
public:
    // Unit kinds.
    enum UnitType : int {
        kInvalidUnitType = 0,
        kFrequency = 1,
        kTime = 2,
        kVoltage = 3,
        kCurrent = 4,
        kLength = 5,
        kResistance = 6,
        kAngle = 7,
        kCapacitance = 8,
        kInductance = 9,
        kMass = 10,
        // The kind of a value without unit. As a look-up category (GetUnitDef
        // and GetFullUnitType by text) it means "any kind".
        kNoUnitType = 15,
        kAllUnitTypes = 15
    };

    // Full unit types (one code per unit).
    enum FullUnitType : int {
        kNoUnits = 90,
        // Lengths.
        kNanometer = 34,
        kMicron = 35,
        kMillimeter = 36,
        kMeter = 37,
        kCentimeter = 38,
        kFoot = 39,
        kInch = 40,
        kMil = 41,
        kMicroInch = 42,
        kKilometer = 157,
        // No particular length unit (e.g. the fall-back of an unknown length unit name).
        kDefaultLength = 827,
        // Angles.
        kDegree = 817,
        kRadian = 818,
        // Time.
        kSecond = 1001,
        kMillisecond = 1002,
        kMicrosecond = 1003,
        kNanosecond = 1004,
        kPicosecond = 1005,
        kMinute = 1006,
        kHour = 1007,
        // Frequency.
        kHertz = 1011,
        kKiloHertz = 1012,
        kMegaHertz = 1013,
        kGigaHertz = 1014,
        // Electrical.
        kVolt = 1021,
        kMilliVolt = 1022,
        kKiloVolt = 1023,
        kAmpere = 1031,
        kMilliAmpere = 1032,
        kOhm = 1041,
        kKiloOhm = 1042,
        kMegaOhm = 1043,
        kFarad = 1051,
        kMicroFarad = 1052,
        kNanoFarad = 1053,
        kPicoFarad = 1054,
        kHenry = 1061,
        kMilliHenry = 1062,
        kMicroHenry = 1063,
        kNanoHenry = 1064,
        // Mass.
        kKilogram = 1071,
        kGram = 1072,
        kMilligram = 1073
    };

    // A number in `fullUnitType` converted to SI, and back. Unknown codes and
    // kNoUnits leave the number unchanged.
    static double ConvertToSI(double value, int fullUnitType);
    static double ConvertFromSI(double siValue, int fullUnitType);

    // The kind of a full unit type: kLength for millimetres, kNoUnitType for
    // kNoUnits, kLength for kDefaultLength, kInvalidUnitType for unknown codes.
    static int GetUnitType(int fullUnitType);
    static int ConvertToUnitType(int fullUnitType) { return GetUnitType(fullUnitType); }

    // The definition of a unit; null for kNoUnits, kDefaultLength and unknown codes.
    static const UnitDefinition* GetUnitDef(int fullUnitType);
    // The unit written as `text` ("mm", "deg", "in"; long names such as
    // "meters" or "inches" are accepted too) within `unitType` (kAllUnitTypes:
    // any kind). The exact spelling wins; otherwise the case is ignored. Null
    // when no unit matches.
    static const UnitDefinition* GetUnitDef(const AString& text, int unitType = kAllUnitTypes);
    // The full unit type of a unit text, or kNoUnits when there is none.
    static int GetFullUnitType(const AString& text, int unitType = kAllUnitTypes);
    // The text of a unit ("mm"); empty for kNoUnits and unknown codes.
    static AString GetUnitString(int fullUnitType);
    // The default unit of a kind: millimetres for lengths, degrees for angles,
    // the SI unit for the others, kNoUnits otherwise.
    static int GetDefaultUnits(int unitType);
    // The unit texts of a kind, in table order (the units a user may choose).
    // With `longNames` the long names are given instead.
    static void GetTypeChoices(int unitType, std::vector<AString>& choices, bool longNames = false);
    // Every unit definition, in table order.
    static const std::vector<UnitDefinition>& GetAllUnits();

    // Start-up hook of the host; the unit table is built in, so nothing to do.
    static void InitializeUnits(void* application = nullptr) {}
};

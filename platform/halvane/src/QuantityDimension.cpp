#include "halvane/QuantityDimension.h"

#include <cmath>

#include "halvane/Units.h"

namespace {

// Powers made by fractional exponents ("(x^(1/3))^3") are equal within this.
constexpr double kPowerTolerance = 1e-9;

bool Near(double a, double b)
{
    return std::fabs(a - b) <= kPowerTolerance;
}

// The SI unit of each base kind, in the order of QuantityDimension::Base.
const wchar_t* const kBaseUnits[QuantityDimension::kBaseCount] = {L"m", L"kg", L"s", L"A", L"rad"};

struct KindPowers {
    int unitKind;
    double length, mass, time, current, angle;
};

// The kinds of Units in powers of the base kinds.
const KindPowers kKinds[] = {
    {Units::kLength, 1, 0, 0, 0, 0},      {Units::kMass, 0, 1, 0, 0, 0},
    {Units::kTime, 0, 0, 1, 0, 0},        {Units::kCurrent, 0, 0, 0, 1, 0},
    {Units::kAngle, 0, 0, 0, 0, 1},       {Units::kFrequency, 0, 0, -1, 0, 0},
    {Units::kVoltage, 2, 1, -3, -1, 0},   {Units::kResistance, 2, 1, -3, -2, 0},
    {Units::kCapacitance, -2, -1, 4, 2, 0}, {Units::kInductance, 2, 1, -2, -2, 0},
};

// One base unit with its power ("m^2", "s"; the power's size only).
AString BaseText(int base, double power)
{
    const double size = std::fabs(power);
    if (Near(size, 1.0))
        return kBaseUnits[base];
    if (Near(size, std::round(size)))
        return AString::Format(L"%ls^%d", kBaseUnits[base], static_cast<int>(std::round(size)));
    return AString::Format(L"%ls^%g", kBaseUnits[base], size);
}

} // namespace

QuantityDimension QuantityDimension::OfKind(int unitKind)
{
    QuantityDimension d;
    for (const KindPowers& k : kKinds) {
        if (k.unitKind == unitKind) {
            d.m_powers = {k.length, k.mass, k.time, k.current, k.angle};
            break;
        }
    }
    return d;
}

QuantityDimension QuantityDimension::OfUnits(int fullUnitType)
{
    return OfKind(Units::GetUnitType(fullUnitType));
}

bool QuantityDimension::IsNone() const
{
    for (double p : m_powers)
        if (!Near(p, 0.0))
            return false;
    return true;
}

bool QuantityDimension::IsRatio() const
{
    for (int base = 0; base < kBaseCount; ++base)
        if (base != kAngle && !Near(m_powers[base], 0.0))
            return false;
    return true;
}

bool QuantityDimension::IsLike(const QuantityDimension& other) const
{
    for (int base = 0; base < kBaseCount; ++base)
        if (base != kAngle && !Near(m_powers[base], other.m_powers[base]))
            return false;
    return true;
}

bool QuantityDimension::IsFinite() const
{
    for (double p : m_powers)
        if (!std::isfinite(p))
            return false;
    return true;
}

bool QuantityDimension::operator==(const QuantityDimension& other) const
{
    return IsLike(other) && Near(m_powers[kAngle], other.m_powers[kAngle]);
}

QuantityDimension QuantityDimension::operator*(const QuantityDimension& other) const
{
    QuantityDimension d;
    for (int base = 0; base < kBaseCount; ++base)
        d.m_powers[base] = m_powers[base] + other.m_powers[base];
    return d;
}

QuantityDimension QuantityDimension::operator/(const QuantityDimension& other) const
{
    QuantityDimension d;
    for (int base = 0; base < kBaseCount; ++base)
        d.m_powers[base] = m_powers[base] - other.m_powers[base];
    return d;
}

QuantityDimension QuantityDimension::Power(double exponent) const
{
    QuantityDimension d;
    for (int base = 0; base < kBaseCount; ++base)
        d.m_powers[base] = m_powers[base] == 0.0 ? 0.0 : m_powers[base] * exponent;
    return d;
}

AString QuantityDimension::ToText() const
{
    AString numerator;
    AString denominator;
    int below = 0;
    for (int base = 0; base < kBaseCount; ++base) {
        const double p = m_powers[base];
        if (Near(p, 0.0))
            continue;
        AString& side = p > 0 ? numerator : denominator;
        if (!side.empty())
            side += L"*";
        side += BaseText(base, p);
        if (p < 0)
            ++below;
    }
    if (numerator.empty())
        numerator = L"1";
    if (below == 0)
        return numerator;
    return numerator + L"/" + (below > 1 ? L"(" + denominator + L")" : denominator);
}

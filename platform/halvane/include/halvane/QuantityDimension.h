#pragma once
// QuantityDimension: what a quantity measures, as powers of the base kinds
// length, mass, time, current and angle ("1mm^2" is length^2, "1mm/1s"
// length/time, a volt mass*length^2/(time^3*current)). Expressions carry it
// through * / ^ and functions and refuse a sum or comparison of quantities of
// different dimensions (see Expression.h).
//
// An angle is a ratio of lengths, as in SI: its power is kept (so an angle
// stays an angle and trigonometric functions can tell one), but two
// dimensions that differ only in it are alike (an arc length r*a adds to a
// length) and an angle counts as a number without unit where one is needed.
//
// Powers are real numbers: sqrt halves them, "^(1/3)" divides them by three.
#include <array>

#include "halvane/AString.h"

class QuantityDimension {
public:
    enum Base { kLength, kMass, kTime, kCurrent, kAngle, kBaseCount };

    // No dimension: a pure number.
    QuantityDimension() = default;
    // The dimension of a unit kind (Units::kLength, Units::kVoltage, ...);
    // none for Units::kNoUnitType and unknown kinds.
    static QuantityDimension OfKind(int unitKind);
    // The dimension of a full unit type's kind (none for Units::kNoUnits).
    static QuantityDimension OfUnits(int fullUnitType);

    double GetPower(Base base) const { return m_powers[base]; }
    // True when every power is zero.
    bool IsNone() const;
    // True when no power but the angle's is set: a number without unit in SI.
    bool IsRatio() const;
    // True when the powers are equal but for the angle's.
    bool IsLike(const QuantityDimension& other) const;
    // True when every power is a finite number.
    bool IsFinite() const;
    bool operator==(const QuantityDimension& other) const;
    bool operator!=(const QuantityDimension& other) const { return !(*this == other); }

    QuantityDimension operator*(const QuantityDimension& other) const;
    QuantityDimension operator/(const QuantityDimension& other) const;
    // Every power times `exponent`.
    QuantityDimension Power(double exponent) const;

    // The dimension in SI units: "m^2", "m/s", "1/m", "kg*m^2/(s^3*A)"; "1"
    // for none.
    AString ToText() const;

private:
    std::array<double, kBaseCount> m_powers{};
};

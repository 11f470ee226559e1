/*
 * Keeps one point in six triples of Values: cartesian, cylindrical and spherical form, each in the
 * global and the working frame. Set or SetCoordinate writes one triple, and Update derives the
 * other five from it through the hub's frame transforms. A triple's number is twice its kind, plus
 * one for the working frame. Angles are measured in the GUI's current grid plane, so the derived
 * values belong to the plane in force when Update ran.
 */
#include "solidra/Position3D.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr double kPositionTwoPi = 2 * std::numbers::pi;

// Component 0 is a radius or x, so it is a length in every kind. Triple 3, for example, is kind 1
// in the working frame, and its component 1 is an angle.
bool IsAngleComponent(int triple, int component)
{
    const int kind = triple / 2;
    return (kind == C3DPosition::kCylindrical && component == 1) ||
           (kind == C3DPosition::kSpherical && component >= 1);
}

// The plane's axes: u and v span it, w is its normal (indices into x, y, z).
struct GridPlaneAxes {
    int u, v, w;
};
// The three cases are cyclic, so u, v and w stay right-handed; swapping u and v for XZ would turn
// its angles the other way.
GridPlaneAxes GridPlaneAxesOf(int plane)
{
    switch (plane) {
    case 1: return {1, 2, 0}; // YZ
    case 2: return {2, 0, 1}; // XZ: the angle runs from Z towards X
    default: return {0, 1, 2}; // XY
    }
}

// Moves atan2's range of -pi to pi to 0 to 2 pi: -pi/2 becomes 3 pi/2.
double PositiveAngle(double angle)
{
    return angle < 0 ? angle + kPositionTwoPi : angle;
}

CPos3D CartesianToCylindrical(const CPos3D& p, const GridPlaneAxes& a)
{
    return {std::hypot(p[a.u], p[a.v]), PositiveAngle(std::atan2(p[a.v], p[a.u])), p[a.w]};
}

CPos3D CartesianToSpherical(const CPos3D& p, const GridPlaneAxes& a)
{
    // The third number is the angle from the plane's normal, 0 to pi, since hypot is not negative.
    // In the XY plane (0, 0, 5) gives radius 5 and both angles 0.
    return {std::sqrt(p.x() * p.x() + p.y() * p.y() + p.z() * p.z()), PositiveAngle(std::atan2(p[a.v], p[a.u])),
            std::atan2(std::hypot(p[a.u], p[a.v]), p[a.w])};
}

CPos3D CylindricalToSpherical(const CPos3D& c)
{
    // The angle in the plane is carried over, so it survives on the normal axis, where recomputing
    // it from coordinates would give 0. Radius 3 and height 4 give radius 5 and about 36.87
    // degrees from the normal.
    return {std::hypot(c[0], c[2]), c[1], PositiveAngle(std::atan2(c[0], c[2]))};
}
} // namespace

C3DPosition::C3DPosition()
{
    for (Value& v : m_values)
        v = Value(0.0, Units::kNoUnits);
}

C3DPosition::C3DPosition(const C3DPosition& other)
{
    *this = other;
}

C3DPosition& C3DPosition::operator=(const C3DPosition& other)
{
    if (this == &other)
        return *this;
    // Six triples of three Values.
    for (int i = 0; i < 18; ++i)
        m_values[i] = other.m_values[i];
    m_isRelative = other.m_isRelative;
    m_kind = other.m_kind;
    m_suspendUpdates = other.m_suspendUpdates;
    m_pManager = other.m_pManager;
    return *this;
}

C3DPosition::~C3DPosition() = default;

void C3DPosition::SetManager(CSolidraManager* hub)
{
    // Values already stored are not derived anew; that happens with the next Set or SetCoordinate.
    m_pManager = hub;
    m_suspendUpdates = false;
}

bool C3DPosition::operator==(const C3DPosition& other) const
{
    if (m_kind != other.m_kind)
        return false;
    // Compares the global triple of the current kind, so two positions at the same place but
    // entered in different kinds are unequal.
    const int first = 3 * TripleOf(m_kind, false);
    for (int i = first; i < first + 3; ++i)
        if (m_values[i] != other.m_values[i])
            return false;
    return true;
}

void C3DPosition::GetTriple(int triple, Value& a, Value& b, Value& c) const
{
    // An invalid triple leaves the outputs as they were.
    if (triple < 0 || triple > 5)
        return;
    a = m_values[3 * triple];
    b = m_values[3 * triple + 1];
    c = m_values[3 * triple + 2];
}

Value C3DPosition::Angle(double radians)
{
    // The number is in radians; the degree unit does not convert it.
    return Value(radians, Units::kDegree);
}

void C3DPosition::Set(int triple, const Value& a, const Value& b, const Value& c)
{
    if (triple < 0 || triple > 5)
        return;
    const int kind = triple / 2;
    Value* t = &m_values[3 * triple];
    t[0] = a;
    t[1] = b;
    t[2] = c;
    // At the origin the angles say nothing: keep them at 0 (a radius that
    // names variables is not known to be 0 here).
    if (kind != kCartesian && a.IsNumber() && std::abs(a.GetValue()) < DBL_MIN) {
        t[1] = Angle(0);
        if (kind == kSpherical)
            t[2] = Angle(0);
    }
    m_kind = Kind(kind);
    m_isRelative = (triple % 2) == 1;
    // While updates are suspended, or without a hub, just this triple is written and the other
    // five keep their earlier values.
    if (!m_suspendUpdates)
        Update(triple);
}

void C3DPosition::SetCoordinate(int axis, const Value& v, bool working)
{
    const GridPlaneAxes axes = GridPlaneAxesOf(GridPlane());
    m_isRelative = working;
    // Along the normal a cylindrical point changes its height alone, so radius and angle stay as
    // typed. With plane XY, setting z keeps the cylindrical kind, while setting x turns the point
    // cartesian and uses the derived y and z.
    if (axis == axes.w && m_kind == kCylindrical) {
        const int triple = TripleOf(kCylindrical, working);
        m_values[3 * triple + 2] = v;
        if (!m_suspendUpdates)
            Update(triple);
        return;
    }
    m_kind = kCartesian;
    const int triple = TripleOf(kCartesian, working);
    m_values[3 * triple + axis] = v;
    if (!m_suspendUpdates)
        Update(triple);
}

int C3DPosition::GridPlane() const
{
    const ISolidraGUIServices* gui = m_pManager ? m_pManager->GetGUIServices() : nullptr;
    const int plane = gui ? gui->GetGridPlane() : 0;
    // Without a GUI, or with a plane outside 0 to 2, XY is used.
    return plane >= 0 && plane <= 2 ? plane : 0;
}

// Gives angles in radians and lengths in model units; without a hub, lengths come in the Value's
// own unit.
CPos3D C3DPosition::Numbers(int triple) const
{
    double n[3];
    for (int i = 0; i < 3; ++i) {
        const Value& v = m_values[3 * triple + i];
        if (IsAngleComponent(triple, i))
            n[i] = v.GetValue();
        else if (m_pManager)
            n[i] = m_pManager->ValueToLength(v);
        else
            n[i] = Units::ConvertFromSI(v.GetValue(), v.GetUnits());
    }
    return {n[0], n[1], n[2]};
}

// Needs a hub for lengths. Update returns early without one, which protects the calls made from
// there.
void C3DPosition::Store(int triple, const CPos3D& numbers)
{
    for (int i = 0; i < 3; ++i)
        m_values[3 * triple + i] = IsAngleComponent(triple, i) ? Angle(numbers[i]) : m_pManager->LengthToValue(numbers[i]);
}

// Cylindrical or spherical numbers of the plane to cartesian ones, each
// coordinate snapped to zero below the model resolution.
namespace {
CPos3D GridToCartesian(int kind, const CPos3D& n, const GridPlaneAxes& a, const CSolidraManager& hub)
{
    double uvw[3];
    if (kind == C3DPosition::kCylindrical) {
        uvw[0] = n[0] * std::cos(n[1]);
        uvw[1] = n[0] * std::sin(n[1]);
        uvw[2] = n[2];
    } else {
        uvw[0] = n[0] * std::sin(n[2]) * std::cos(n[1]);
        uvw[1] = n[0] * std::sin(n[2]) * std::sin(n[1]);
        uvw[2] = n[0] * std::cos(n[2]);
    }
    CPos3D p;
    p[a.u] = uvw[0];
    p[a.v] = uvw[1];
    p[a.w] = uvw[2];
    // Radius 2, plane angle 0 and pi/2 from the normal give w near 1.2e-16, which becomes 0 here.
    return {hub.SnapToZero(p.x()), hub.SnapToZero(p.y()), hub.SnapToZero(p.z())};
}
} // namespace

void C3DPosition::Update(int triple)
{
    if (!m_pManager)
        return;
    const int kind = triple / 2;
    const bool working = (triple % 2) == 1;
    const GridPlaneAxes axes = GridPlaneAxesOf(GridPlane());
    // The same form in the other frame.
    CPos3D cartesian = Numbers(triple);
    if (kind != kCartesian)
        cartesian = GridToCartesian(kind, cartesian, axes, *m_pManager);
    // The frame transform takes cartesian coordinates, so other kinds are converted before it and
    // back after it.
    const CPos3D moved = working ? m_pManager->WorkingCSToGlobal(cartesian) : m_pManager->GlobalToWorkingCS(cartesian);
    const int other = TripleOf(kind, !working);
    if (kind == kCartesian)
        Store(other, moved);
    else if (kind == kCylindrical)
        Store(other, CartesianToCylindrical(moved, axes));
    else
        Store(other, CartesianToSpherical(moved, axes));
    // The other forms of both frames, global first.
    DeriveFrame(kind, false);
    DeriveFrame(kind, true);
    // Must follow DeriveFrame, which stores plain numbers in the cartesian triples and would
    // overwrite the expressions.
    if (kind != kCartesian)
        KeepTypedExpressions(triple);
}

namespace {
// The value's text in parentheses, as a factor of a longer expression.
AString Factor(const Value& v)
{
    // The parentheses keep sums together and also form the function call: "a+b" and "w" give
    // (a+b)*cos(w).
    return L"(" + v.GetValueText() + L")";
}
} // namespace

void C3DPosition::KeepTypedExpressions(int triple)
{
    // Typed numbers give numbers; a typed variable or expression makes the
    // cartesian form of the same frame an expression of the typed Values,
    // so that whatever takes the point follows the variables.
    const Value* t = &m_values[3 * triple];
    if (t[0].IsNumber() && t[1].IsNumber() && t[2].IsNumber())
        return;
    const GridPlaneAxes axes = GridPlaneAxesOf(GridPlane());
    AString uvw[3];
    if (triple / 2 == kCylindrical) {
        uvw[0] = Factor(t[0]) + L"*cos" + Factor(t[1]);
        uvw[1] = Factor(t[0]) + L"*sin" + Factor(t[1]);
        uvw[2] = t[2].GetValueText();
    } else {
        uvw[0] = Factor(t[0]) + L"*sin" + Factor(t[2]) + L"*cos" + Factor(t[1]);
        uvw[1] = Factor(t[0]) + L"*sin" + Factor(t[2]) + L"*sin" + Factor(t[1]);
        uvw[2] = Factor(t[0]) + L"*cos" + Factor(t[2]);
    }
    // Converting a zero length shows which unit the hub gives model lengths, so the expressions
    // carry the same unit as the numbers they replace.
    const int units = m_pManager->LengthToValue(0).GetUnits();
    Value* cartesian = &m_values[3 * TripleOf(kCartesian, (triple % 2) == 1)];
    cartesian[axes.u] = Value(uvw[0], units);
    cartesian[axes.v] = Value(uvw[1], units);
    cartesian[axes.w] = Value(uvw[2], units);
}

// Fills the two other forms of a frame and leaves the source triple untouched, so typed Values are
// not rewritten by rounding.
void C3DPosition::DeriveFrame(int kind, bool working)
{
    const GridPlaneAxes axes = GridPlaneAxesOf(GridPlane());
    const int cartesian = TripleOf(kCartesian, working);
    const int cylindrical = TripleOf(kCylindrical, working);
    const int spherical = TripleOf(kSpherical, working);
    const CPos3D n = Numbers(TripleOf(kind, working));
    switch (kind) {
    case kCartesian:
        Store(cylindrical, CartesianToCylindrical(n, axes));
        Store(spherical, CartesianToSpherical(n, axes));
        break;
    case kCylindrical:
        Store(cartesian, GridToCartesian(kCylindrical, n, axes, *m_pManager));
        Store(spherical, CylindricalToSpherical(n));
        break;
    default: {
        // The cylindrical form is taken from the snapped cartesian point, so both forms agree on
        // coordinates that became zero.
        const CPos3D p = GridToCartesian(kSpherical, n, axes, *m_pManager);
        Store(cartesian, p);
        Store(cylindrical, CartesianToCylindrical(p, axes));
        break;
    }
    }
}

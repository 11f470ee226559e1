#pragma once
// C3DPosition: one typed or snapped point held six times over: cartesian
// (X, Y, Z), cylindrical (R, Phi, axial) and spherical (Rho, Theta, Phi),
// each in global coordinates and in the design's working coordinate system
// ("relative" here always means the working coordinate system, never an
// offset from the reference point). Setting one form recomputes the five
// others through the hub, so a reader may ask for whichever form it shows.
//
// The cylindrical and spherical forms are taken about the normal w of the
// GUI manager's grid plane, with (u, v, w) = (x, y, z) for XY, (y, z, x) for
// YZ and (z, x, y) for XZ; Phi (cylindrical) and Theta are the in-plane angle
// from u towards v, the spherical Phi is the angle from +w.
//
// Lengths are Values in the model's length unit; angles are Values in
// degrees whose SI number is the angle in radians. The triple a caller set
// keeps the caller's Values (expressions included); derived triples hold
// plain numbers, and coordinates derived through a cartesian step are
// snapped to zero below the model resolution.
//
// A new position holds 18 unitless zeros and is suspended: until a hub is
// attached (SetManager) setters store their triple and flags only. The hub
// must outlive every position attached to it.
#include "halvane/Geometry3D.h"
#include "halvane/Value.h"

class CSolidraManager;

class C3DPosition {
public:
    enum Kind { kCartesian = 0, kCylindrical = 1, kSpherical = 2 };
    // The triples, numbered as the readers GetValues0 to GetValues5 number them.
    enum Triple {
        kGlobalCartesian = 0,
        kWorkingCartesian = 1,
        kGlobalCylindrical = 2,
        kWorkingCylindrical = 3,
        kGlobalSpherical = 4,
        kWorkingSpherical = 5
    };

    C3DPosition();
    C3DPosition(const C3DPosition& other);
    C3DPosition& operator=(const C3DPosition& other);
    virtual ~C3DPosition();

    // Attaches the hub (units, working coordinate system, grid plane, model
    // resolution) and lifts the suspension of updates for good.
    void SetManager(CSolidraManager* hub);
    CSolidraManager* GetManager() const { return m_pManager; }

    // Same form last set and equal global Values of that form; the working
    // triples, the other forms and the relative flag are not compared.
    bool operator==(const C3DPosition& other) const;
    bool operator!=(const C3DPosition& other) const { return !(*this == other); }

    Kind GetKind() const { return m_kind; }
    bool IsRelative() const { return m_isRelative; }

    // Readers: copy one triple out, in component order.
    void GetValues0(Value& a, Value& b, Value& c) const { GetTriple(kGlobalCartesian, a, b, c); }
    void GetValues1(Value& a, Value& b, Value& c) const { GetTriple(kWorkingCartesian, a, b, c); }
    void GetValues2(Value& a, Value& b, Value& c) const { GetTriple(kGlobalCylindrical, a, b, c); }
    void GetValues3(Value& a, Value& b, Value& c) const { GetTriple(kWorkingCylindrical, a, b, c); }
    void GetValues4(Value& a, Value& b, Value& c) const { GetTriple(kGlobalSpherical, a, b, c); }
    void GetValues5(Value& a, Value& b, Value& c) const { GetTriple(kWorkingSpherical, a, b, c); }
    void GetTriple(int triple, Value& a, Value& b, Value& c) const;
    // The triple of a kind in the working (relative) or global frame.
    static int TripleOf(int kind, bool working) { return 2 * kind + (working ? 1 : 0); }
    // The global (working) cartesian triple as numbers in model length units.
    CPos3D GetGlobalPoint() const { return CartesianNumbers(kGlobalCartesian); }
    CPos3D GetWorkingPoint() const { return CartesianNumbers(kWorkingCartesian); }

    // Whole-triple setters; a cylindrical R or spherical Rho at the origin
    // (below the smallest normal double) stores its undefined angles as 0.
    void SetCartesian(const Value& x, const Value& y, const Value& z) { Set(kGlobalCartesian, x, y, z); }
    void SetRelativeCartesian(const Value& x, const Value& y, const Value& z) { Set(kWorkingCartesian, x, y, z); }
    void SetCylindrical(const Value& r, const Value& phi, const Value& axial) { Set(kGlobalCylindrical, r, phi, axial); }
    void SetRelativeCylindrical(const Value& r, const Value& phi, const Value& axial)
    {
        Set(kWorkingCylindrical, r, phi, axial);
    }
    void SetSpherical(const Value& rho, const Value& theta, const Value& phi) { Set(kGlobalSpherical, rho, theta, phi); }
    void SetRelativeSpherical(const Value& rho, const Value& theta, const Value& phi)
    {
        Set(kWorkingSpherical, rho, theta, phi);
    }
    // Sets the triple of a kind in the working or global frame.
    void Set(int triple, const Value& a, const Value& b, const Value& c);

    // Single coordinates. On a cylindrical position whose axis is this
    // coordinate (X for the YZ plane, Y for XZ, Z for XY) they change the
    // axial coordinate and keep the cylindrical form; otherwise the position
    // becomes cartesian with that coordinate replaced.
    void SetX(const Value& v) { SetCoordinate(0, v, false); }
    void SetY(const Value& v) { SetCoordinate(1, v, false); }
    void SetZ(const Value& v) { SetCoordinate(2, v, false); }
    void SetRelativeX(const Value& v) { SetCoordinate(0, v, true); }
    void SetRelativeY(const Value& v) { SetCoordinate(1, v, true); }
    void SetRelativeZ(const Value& v) { SetCoordinate(2, v, true); }

    // An angle Value (radians as its SI number, shown in degrees).
    static Value Angle(double radians);

private:
    void SetCoordinate(int axis, const Value& v, bool working);
    // Recomputes the other five triples from the triple just set.
    void Update(int triple);
    int GridPlane() const;
    CPos3D Numbers(int triple) const;
    CPos3D CartesianNumbers(int triple) const { return Numbers(triple); }
    void Store(int triple, const CPos3D& numbers);
    // The other two forms of one frame from the given form of that frame.
    // A cylindrical or spherical triple typed with variables or expressions
    // gives its frame's cartesian triple as expressions of it.
    void KeepTypedExpressions(int triple);
    void DeriveFrame(int kind, bool working);

    Value m_values[18];
    bool m_isRelative = true;
    Kind m_kind = kCartesian;
    bool m_suspendUpdates = true;
    CSolidraManager* m_pManager = nullptr;
};

#pragma once
// CMoveMode: how the cursor point may move while a GUI operation collects
// points. Codes: 0 free ("3D"); 1, 2, 3 in the XY, YZ, XZ grid plane ("In
// Plane"); 4, 5, 6 along X, Y, Z as the normal of the YZ, XZ, XY plane ("Out
// Of Plane"); 7, 8, 9 along the X, Y, Z axis. The grid plane (0 XY, 1 YZ,
// 2 XZ) is the GUI manager's; the code is read against it and remapped when
// it changes. The code is not range-checked.
#include "halvane/AString.h"

class CMoveMode {
public:
    enum Code {
        kFree = 0,
        kInPlaneXY = 1,
        kInPlaneYZ = 2,
        kInPlaneXZ = 3,
        kOutOfPlaneX = 4,
        kOutOfPlaneY = 5,
        kOutOfPlaneZ = 6,
        kAlongX = 7,
        kAlongY = 8,
        kAlongZ = 9
    };
    // Grid planes.
    enum Plane { kPlaneXY = 0, kPlaneYZ = 1, kPlaneXZ = 2 };

    explicit CMoveMode(int code = kFree) : m_code(code) {}
    virtual ~CMoveMode() = default;

    void SetCode(int code) { m_code = code; }
    int GetCode() const { return m_code; }
    bool IsOff() const { return m_code == kFree; }
    bool IsMode1To3() const { return m_code >= kInPlaneXY && m_code <= kInPlaneXZ; }
    bool IsMode4To6() const { return m_code >= kOutOfPlaneX && m_code <= kOutOfPlaneZ; }
    bool IsMode7To9() const { return m_code >= kAlongX && m_code <= kAlongZ; }
    // Remaps the code to a new grid plane: in-plane and out-of-plane codes
    // follow the plane; an axis code along the plane's normal moves on to
    // the next axis (Z to X for XY, X to Y for YZ, Y to Z for XZ). Any other
    // plane number changes nothing.
    void SetGridPlane(int plane);

    // The codes of a grid plane (kFree for a plane outside 0 to 2).
    static int InPlaneCode(int plane);
    static int OutOfPlaneCode(int plane);
    // The axis (0 X, 1 Y, 2 Z) normal to a grid plane, or -1.
    static int NormalAxis(int plane);
    // The movement combo box's text of a code ("3D", "In Plane", "Out Of
    // Plane", "Along X Axis", ...); empty for a code outside 0 to 9.
    static AString ComboText(int code);

private:
    int m_code;
};

// The X, Y and Z keys held in a view while a GUI operation runs: pressing
// one selects its axis code and remembers the code it replaced (unless that
// was an axis code already); releasing it restores the remembered group
// through its menu command, so an in-plane code comes back for the grid
// plane current at that time. A release without a press restores nothing.
class CAxisKeyLatch {
public:
    static constexpr int k3DCommand = 47246;
    static constexpr int kInPlaneCommand = 47251;
    static constexpr int kOutOfPlaneCommand = 47250;

    // The axis code of the key ('X', 'Y', 'Z'), or -1 for another key.
    int OnKeyDown(int key, int currentCode);
    // The command that restores the remembered group, or 0.
    int OnKeyUp(int key, int currentCode);

private:
    int m_remembered = -1;
};

#pragma once
// CClipPlane3DDefinition: one clip plane of a 3D view: its id (from the
// model's ID range 0) and name, the plane that clips now and the plane a
// reset returns to, and four flags. The normal points to the side the plane
// keeps. Lengths are in model units.
//
// Stored as the block "PlaneDefinition": "PlaneID", "PlaneName", "Enabled",
// "ShowCap", "ShowHandle", "Flipped", then the current plane ("RootX" ...
// "NormalZ") and the original one ("OriginalRootX" ... "OriginalNormalZ").
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

namespace io {
class CBlock;
}

class IClipPlane3DDefinition {
public:
    virtual int GetPlaneID() const = 0;
    virtual AString GetName() const = 0;
    virtual void SetName(const AString& name) = 0;
    virtual const CPos3D& GetRoot() const = 0;
    virtual const CVec3D& GetNormal() const = 0;
    virtual void SetRoot(const CPos3D& root, bool alsoOriginal) = 0;
    virtual void SetNormal(const CVec3D& normal, bool alsoOriginal) = 0;
    virtual void SetPlane(double rx, double ry, double rz, double nx, double ny, double nz, bool alsoOriginal) = 0;
    virtual void GetPlaneCoefficients(double& a, double& b, double& c, double& d) const = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool on) = 0;
    virtual bool GetShowCap() const = 0;
    virtual void SetShowCap(bool on) = 0;
    virtual bool GetShowHandle() const = 0;
    virtual void SetShowHandle(bool on) = 0;
    virtual bool IsFlipped() const = 0;

protected:
    ~IClipPlane3DDefinition() = default;
};

class CClipPlane3DDefinition : public IClipPlane3DDefinition {
public:
    CClipPlane3DDefinition() = default;
    // A plane through the root, both as the current and the original plane.
    CClipPlane3DDefinition(const CPos3D& root, const CVec3D& normal);
    CClipPlane3DDefinition(const CClipPlane3DDefinition&) = default;
    CClipPlane3DDefinition& operator=(const CClipPlane3DDefinition&) = default;
    virtual ~CClipPlane3DDefinition() = default;

    int GetPlaneID() const override { return m_planeID; }
    AString GetName() const override { return m_name; }
    void SetName(const AString& name) override { m_name = name; }
    const CPos3D& GetRoot() const override { return m_root; }
    const CVec3D& GetNormal() const override { return m_normal; }
    void SetRoot(const CPos3D& root, bool alsoOriginal) override;
    void SetNormal(const CVec3D& normal, bool alsoOriginal) override;
    void SetPlane(double rx, double ry, double rz, double nx, double ny, double nz, bool alsoOriginal) override;
    void GetPlaneCoefficients(double& a, double& b, double& c, double& d) const override;
    bool IsEnabled() const override { return m_enabled; }
    void SetEnabled(bool on) override { m_enabled = on; }
    bool GetShowCap() const override { return m_showCap; }
    void SetShowCap(bool on) override { m_showCap = on; }
    bool GetShowHandle() const override { return m_showHandle; }
    void SetShowHandle(bool on) override { m_showHandle = on; }
    bool IsFlipped() const override { return m_flipped; }

    const CPos3D& GetOriginalRoot() const { return m_originalRoot; }
    const CVec3D& GetOriginalNormal() const { return m_originalNormal; }
    // Current plane := original plane, not flipped.
    void ResetToOriginal();
    // The current normal reversed; the original plane stays.
    void Flip();
    void GetRootAndNormal(double values[6]) const;
    // Root then normal of the original plane.
    void GetOriginalValues(double values[6]) const;
    void SetPlaneID(int id) { m_planeID = id; }

    // Reading takes every item found and readable and leaves the other
    // fields as they are; a stored normal of zero length or any value that
    // is not finite leaves that plane (current or original) as it was.
    void ReadBlock(const io::CBlock& block);
    void WriteBlock(io::CBlock& block) const;

private:
    int m_planeID = id::invalidID;
    AString m_name;
    CPos3D m_root{0, 0, 0};
    CVec3D m_normal{0, 0, 1};
    CPos3D m_originalRoot{0, 0, 0};
    CVec3D m_originalNormal{0, 0, 1};
    bool m_enabled = true;
    bool m_showCap = true;
    bool m_showHandle = true;
    bool m_flipped = false;
};

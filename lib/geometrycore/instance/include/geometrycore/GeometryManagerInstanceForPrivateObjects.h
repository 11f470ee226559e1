#pragma once
// CGeometryManagerInstanceForPrivateObjects: the private bodies and
// coordinate systems of one model instance (see
// IGeometryManagerInstanceForPrivateObjects). It lives as long as its
// instance and owns what it makes: bodies until it goes or a new body takes
// the same ID, transforms until it goes. The kernel steps that make bodies
// are never kept for undo.
#include <map>
#include <memory>

#include "geomkernel/IGeometryManagerInstanceForPrivateObjects.h"

class CGeometryManagerInstance;
class IBody;

class CGeometryManagerInstanceForPrivateObjects final : public IGeometryManagerInstanceForPrivateObjects {
public:
    explicit CGeometryManagerInstanceForPrivateObjects(CGeometryManagerInstance* instance);
    ~CGeometryManagerInstanceForPrivateObjects();
    CGeometryManagerInstanceForPrivateObjects(const CGeometryManagerInstanceForPrivateObjects&) = delete;
    CGeometryManagerInstanceForPrivateObjects& operator=(const CGeometryManagerInstanceForPrivateObjects&) = delete;

    int CreatePrivateCoordinateSystem(int referenceCSID, const CPos3D& origin, const CVec3D& xAxis,
                                      const CVec3D& yAxis) override;
    int CreatePrivateBox(int csID, const CPos3D& corner, double dx, double dy, double dz) override;
    bool GetPrivateBodyAttributes(PrivateObjectAttributes& attributes, int bodyID) override;
    bool SetPrivateBodyAttributes(const PrivateObjectAttributes& attributes, int bodyID) override;
    int CreatePrivateBodyFromFace(int faceID, double thickness) override;

    // Enters every private body under its ID; the bodies stay owned here.
    void CollectPrivateBodies(std::map<int, IBody*>& bodies) const;
    // The transform of a coordinate system of the instance or a private one.
    bool FindTransform(int csID, CTransf3D& transform) const;

private:
    struct Entry {
        IBody* body = nullptr;
        PrivateObjectAttributes attributes;
    };
    // Gives the body and its entities IDs of the instance, hides it and
    // keeps it (replacing a body of the same ID, whose attributes it takes).
    int Register(IBody* body);
    static void Drop(IBody* body);

    CGeometryManagerInstance* m_pGeometryManagerInstance;
    std::map<int, Entry> m_bodies;
    std::map<int, std::unique_ptr<CTransf3D>> m_transforms;
};

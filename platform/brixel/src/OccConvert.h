#pragma once
// Conversions between the core library's geometry types and OpenCASCADE's.
#include <gp_Dir.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Pnt.hxx>
#include <gp_Trsf.hxx>
#include <gp_Vec.hxx>

#include "halvane/Geometry3D.h"

namespace brixel {

inline gp_Pnt ToPnt(const CPos3D& p) { return gp_Pnt(p.x(), p.y(), p.z()); }
inline gp_Vec ToVec(const CVec3D& v) { return gp_Vec(v.x(), v.y(), v.z()); }
inline CPos3D ToPos(const gp_Pnt& p) { return CPos3D(p.X(), p.Y(), p.Z()); }
inline CVec3D ToVec3D(const gp_Vec& v) { return CVec3D(v.X(), v.Y(), v.Z()); }
inline CVec3D ToVec3D(const gp_Dir& d) { return CVec3D(d.X(), d.Y(), d.Z()); }

// How a 4x4 transform can be applied.
enum class TransformKind {
    kIdentity,   // nothing to do
    kMotion,     // rotation and translation only: a change of placement
    kSimilarity, // a motion with a uniform scale and/or a mirror
    kAffine,     // anything else with an invertible linear part
    kSingular    // not usable
};

// Classifies the transform and fills the matching OpenCASCADE form
// (`trsf` for the first three kinds, `gtrsf` for kAffine).
TransformKind ClassifyTransform(const CTransf3D& transform, gp_Trsf& trsf, gp_GTrsf& gtrsf);

} // namespace brixel

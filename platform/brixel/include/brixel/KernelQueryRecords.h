#pragma once
// Records that the kernel's queries take and give: a segment, a motion of
// bodies, an optional out argument, a face with a flag and a problem the
// checker found in a body.
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

class IFace;

// A segment from `First` to `Second`.
struct LINE {
    CPos3D First;
    CPos3D Second;
    bool operator==(const LINE&) const = default;
};

// A motion of bodies: the placement of the motion's frame, its kind (0 a
// translation along `Direction`, 1 a rotation about the frame's axis along
// `Direction` through the frame's origin, angles in radians), and the
// offsets: where the bodies are now (initial) and the range they move over.
struct MotionParameters {
    enum Type { kTranslation = 0, kRotation = 1 };
    CTransf3D LocalTransf;
    int MotionType = kTranslation;
    CVec3D Direction{1, 0, 0};
    double InitialOffset = 0;
    double StartOffset = 0;
    double EndOffset = 0;
};

// An optional out argument: a pointer that may be null.
template <class T>
class PointerWrapper {
public:
    PointerWrapper() = default;
    PointerWrapper(T* p) : m_p(p) {} // NOLINT(google-explicit-constructor): stands for the pointer
    explicit operator bool() const { return m_p != nullptr; }
    T* get() const { return m_p; }
    T& operator*() const { return *m_p; }
    // Stores the value when there is a target.
    void Set(const T& v) const
    {
        if (m_p)
            *m_p = v;
    }

private:
    T* m_p = nullptr;
};

// Faces with a flag each, as the boundary classifications fill them.
using FaceFlagList = std::vector<std::pair<IFace*, bool>>;

// One problem the kernel's checker found in a body: the kind of entity
// (kBodyProblem, kFaceProblem, kEdgeProblem, kVertexProblem), its ID (the body's own for a
// problem of the whole body) and the check it failed, in words.
struct BodyCheckProblem {
    enum EntityKind { kBodyProblem = 0, kFaceProblem = 1, kEdgeProblem = 2, kVertexProblem = 3 };
    int entityKind = kBodyProblem;
    id::ID entityID = id::invalidID;
    AString check;
};


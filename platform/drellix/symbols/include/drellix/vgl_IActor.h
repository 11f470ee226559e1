#pragma once
// vgl_IActor: the interactive clip-plane handle. It shows a plane's centre
// and normal in a draw function (VGL_DRAWFUN) as a ring of the handle radius
// (pixels) in the plane, a centre dot, two tilt knobs on the ring and a
// normal arrow, reports the handle part under the pointer, and turns drags of
// a part into a new centre and normal, calling its move function after each
// change. Window coordinates have y from the bottom. Drags use the
// transforms of the last draw.
//
// Parts: VGL_IACTOR_PART_NORMAL moves the plane along its normal,
// VGL_IACTOR_PART_CENTER moves the centre within the plane (the plane stays),
// VGL_IACTOR_PART_TILTU and VGL_IACTOR_PART_TILTV turn the normal about the
// plane's v and u axes, following the reference point VGL_IACTOR_PICKPOINT.
#include "drellix/Matrix4.h"

class vgl_DrawFun;
class vgl_IActor;

using vgl_IActorFun = void (*)(vgl_IActor* actor, void* object);

inline constexpr int VGL_IACTOR_CENTER = 30;    // three floats
inline constexpr int VGL_IACTOR_NORMAL = 31;    // three floats
inline constexpr int VGL_IACTOR_PICKPOINT = 32; // three floats
inline constexpr int VGL_IACTOR_RADIUS = 33;    // integer, pixels
inline constexpr int VGL_IACTOR_FUN_MOVE = 3;

inline constexpr int VGL_IACTOR_PART_NONE = 0;
inline constexpr int VGL_IACTOR_PART_NORMAL = 31;
inline constexpr int VGL_IACTOR_PART_CENTER = 33;
inline constexpr int VGL_IACTOR_PART_TILTU = 34;
inline constexpr int VGL_IACTOR_PART_TILTV = 35;

inline constexpr int VGL_IACTOR_DRAG_BEGIN = 1;
inline constexpr int VGL_IACTOR_DRAG_CONTINUE = 2;
inline constexpr int VGL_IACTOR_DRAG_END = 3;

class vgl_IActor {
public:
    void SetParamfv(int type, const float v[3]);
    void SetParami(int type, int value);
    void SetColor(const float c[3]);
    void SetObject(int type, void* object);
    void SetFunction(int kind, vgl_IActorFun f, void* object);
    void GetFloat(int type, float v[3]) const;
    int Radius() const { return m_radius; }
    // Draws the handle (the part `state` names drawn wider) and reports the
    // part within a few pixels of the pointer and a point of it.
    void DrawClipCenter(int state, int px, int py, int* part, float point[3]);
    void Spin(int flag) { m_spin = flag; }
    void Drag(int part, int phase, int x, int y);

private:
    struct Frame {
        double c[3], n[3], u[3], v[3];
        double r; // handle radius in model units
    };
    bool MakeFrame(Frame& f) const;
    bool Ray(int x, int y, double origin[3], double dir[3]) const;
    bool PointerOnPart(int part, int x, int y, const double c0[3], const double n0[3], double out[3]) const;

    float m_center[3] = {0, 0, 0};
    float m_normal[3] = {0, 0, 1};
    float m_pick[3] = {0, 0, 0};
    float m_color[3] = {1, 1, 0};
    int m_radius = 50;
    int m_spin = 0;
    vgl_DrawFun* m_df = nullptr;
    vgl_IActorFun m_move = nullptr;
    void* m_moveObject = nullptr;
    // Transforms of the last draw.
    drellix::Matrix4 m_model = drellix::Matrix4::Identity();
    drellix::Matrix4 m_proj = drellix::Matrix4::Identity();
    int m_viewport[4] = {0, 0, 1, 1};
    bool m_drawn = false;
    // The drag under way.
    int m_dragPart = VGL_IACTOR_PART_NONE;
    double m_dragCenter[3] = {}, m_dragNormal[3] = {}, m_dragStart[3] = {};
};

vgl_IActor* vgl_IActorBegin();
void vgl_IActorEnd(vgl_IActor* actor);
void vgl_IActorSetParamfv(vgl_IActor* actor, int type, const float v[3]);
void vgl_IActorSetParami(vgl_IActor* actor, int type, int value);
void vgl_IActorSetColor(vgl_IActor* actor, const float c[3]);
void vgl_IActorSetObject(vgl_IActor* actor, int type, void* object);
void vgl_IActorSetFunction(vgl_IActor* actor, int kind, vgl_IActorFun f, void* object);
void vgl_IActorGetFloat(const vgl_IActor* actor, int type, float v[3]);
void vgl_IActorDrawClipCenter(vgl_IActor* actor, int state, int px, int py, int* part, float point[3]);
void vgl_IActorSpin(vgl_IActor* actor, int flag);
void vgl_IActorDrag(vgl_IActor* actor, int part, int phase, int x, int y);

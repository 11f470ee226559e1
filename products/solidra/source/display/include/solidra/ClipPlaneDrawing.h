#pragma once
// CClipPlaneDrawing: one clip plane of a view shown as the toolkit's
// interactive handle (vgl_IActor): a ring of the handle radius in the plane
// with a centre, two tilt knobs and a normal arrow. Its manager owns it and
// the view draws it after the model while clipping is in force; it is not
// one of the view's listed drawings.
//
// Mouse protocol (window coordinates, y counted from the bottom): a pointer
// move over the hovered handle makes it follow the pointer (state 36), a
// button down on a part starts the drag of that part (the state is the
// part), moves with the left button held drag it, a move with the button up
// or the button up ends the drag (back to 36). While a part is dragged the
// actor's move callback copies its centre and normal into the current plane;
// the original plane stays.
#include "solidra/ReferenceDrawing3D.h"
#include "solidra/ClipPlane3DDefinition.h"

class CSolidraClipPlaneManager;
class vgl_IActor;

class CClipPlaneDrawing : public CReferenceDrawing3D {
public:
    static constexpr int kStateIdle = 37;
    static constexpr int kStateFollowing = 36;

    // Keeps a copy of the definition.
    CClipPlaneDrawing(const CClipPlane3DDefinition& definition, CSolidraClipPlaneManager* manager);
    ~CClipPlaneDrawing() override;
    CClipPlaneDrawing(const CClipPlaneDrawing&) = delete;
    CClipPlaneDrawing& operator=(const CClipPlaneDrawing&) = delete;

    CClipPlane3DDefinition* GetDefinition() { return &m_definition; }
    const CClipPlane3DDefinition* GetDefinition() const { return &m_definition; }
    CSolidraClipPlaneManager* GetManager() const { return m_manager; }
    vgl_IActor* GetActor() const { return m_actor; }
    void MarkHovered() { m_hovered = true; }
    bool IsHovered() const { return m_hovered; }
    int GetState() const { return m_state; }
    int GetPickedPart() const { return m_pickedPart; }
    int GetPlaneRadius() const;

    void BeginDrag(int x, int y);
    void OnMouseMove(unsigned flags, int x, int y);
    void EndDrag(int x, int y);
    // A part is being dragged (neither idle nor following).
    bool IsDragState() const { return m_state >= 0 && m_state <= 35; }
    // Dragged in a way that moves the plane's position (not the centre
    // sliding within the plane).
    bool IsBeingDragged() const { return IsDragState() && m_state != 33; }
    void SetPlaneFromActor(const double values[6]);
    void ResetToOriginal();
    void Flip();

    // ---- the drawing interfaces ----
    bool DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override;
    bool GetBoundingBox(double low[3], double high[3]) override;
    AString GetName() override { return m_definition.GetName(); }

private:
    void SetActorPlane();

    CClipPlane3DDefinition m_definition;
    CSolidraClipPlaneManager* m_manager;
    vgl_IActor* m_actor;
    int m_state = kStateIdle;
    int m_pickedPart = 0;
    float m_pickedPoint[3] = {0, 0, 0};
    bool m_hovered = false;
};

// The actor's move callback (object: the drawing).
void ClipPlaneActorCallback(vgl_IActor* actor, void* drawing);

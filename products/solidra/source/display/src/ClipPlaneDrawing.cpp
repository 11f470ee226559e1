/*
 * Draws the handle of a clip plane with a vgl_IActor and turns mouse movement on it into changes
 * of the plane. The definition keeps the plane in double precision, the actor has its own float
 * copy, and each side is updated when the other changes. Drawing also does the hit test: it stores
 * the part under the mouse, and the mouse methods act on that stored part. During a drag the
 * actor's callback carries its centre and normal back into the definition and asks for a redraw.
 */
#include "solidra/ClipPlaneDrawing.h"

#include "drellix/vgl_DrawFun.h"
#include "drellix/vgl_IActor.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/IClipPlaneView.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraClipPlaneOptions.h"
#include "solidra/SolidraManager.h"

namespace {

constexpr int kClipActorDrawFun = 3000;

void ClipToFloats(double x, double y, double z, float out[3])
{
    out[0] = float(x), out[1] = float(y), out[2] = float(z);
}

} // namespace

CClipPlaneDrawing::CClipPlaneDrawing(const CClipPlane3DDefinition& definition, CSolidraClipPlaneManager* manager)
    : m_definition(definition), m_manager(manager), m_actor(vgl_IActorBegin())
{
    SetActorPlane();
}

CClipPlaneDrawing::~CClipPlaneDrawing()
{
    vgl_IActorEnd(m_actor);
}

// Has to run whenever the definition changes from outside the actor, or the handle would go on
// showing the old plane.
void CClipPlaneDrawing::SetActorPlane()
{
    float v[3];
    const CPos3D& r = m_definition.GetRoot();
    ClipToFloats(r.x(), r.y(), r.z(), v);
    vgl_IActorSetParamfv(m_actor, VGL_IACTOR_CENTER, v);
    const CVec3D& n = m_definition.GetNormal();
    ClipToFloats(n.x(), n.y(), n.z(), v);
    vgl_IActorSetParamfv(m_actor, VGL_IACTOR_NORMAL, v);
}

int CClipPlaneDrawing::GetPlaneRadius() const
{
    return m_manager ? m_manager->GetOptions()->GetPlaneRadius() : CSolidraClipPlaneOptions::kDefaultPlaneRadius;
}

bool CClipPlaneDrawing::DrawPass(IDraw3DDevice* device, ILumentaContext*, bool opaque)
{
    if (!opaque)
        return true;
    if (m_definition.GetShowHandle() && device && device->GetDrawFun()) {
        // The colour is packed with red in the lowest byte: 0x0080FF gives red 255/255 = 1, green
        // 128/255 = 0.5 and blue 0.
        const unsigned color = m_manager ? m_manager->GetOptions()->GetHandleColor()
                                         : CSolidraClipPlaneOptions::kDefaultHandleColor;
        const float rgb[3] = {float(color & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                              float((color >> 16) & 0xFF) / 255.0f};
        vgl_IActorSetColor(m_actor, rgb);
        vgl_IActorSetParami(m_actor, VGL_IACTOR_RADIUS, GetPlaneRadius());
        vgl_DrawFun* df = device->GetDrawFun();
        int x = 0, y = 0, buttons[3] = {0, 0, 0};
        // The mouse is polled at draw time, because the draw call below needs its position to find
        // the part it is over.
        df->PollMouse(&x, &y, buttons);
        vgl_IActorSetObject(m_actor, kClipActorDrawFun, df);
        vgl_IActorDrawClipCenter(m_actor, m_state, x, y, &m_pickedPart, m_pickedPoint);
    } else {
        // A handle that isn't drawn can't be under the mouse; zero here makes the test below end
        // hovering and any drag state.
        m_pickedPart = 0;
    }
    if (m_pickedPart == 0) {
        m_state = kStateIdle;
        m_hovered = false;
    }
    return true;
}

// Only the root counts, as a box without size; the handle's radius is left out.
bool CClipPlaneDrawing::GetBoundingBox(double low[3], double high[3])
{
    const CPos3D& r = m_definition.GetRoot();
    low[0] = high[0] = r.x();
    low[1] = high[1] = r.y();
    low[2] = high[2] = r.z();
    return true;
}

void CClipPlaneDrawing::OnMouseMove(unsigned flags, int x, int y)
{
    if (!m_hovered)
        return;
    // The first move over the handle goes from idle to following, and the test below then handles
    // that same move.
    if (m_state == kStateIdle)
        m_state = kStateFollowing;
    // Any state other than following is a drag here. It goes on while bit 0 of the flags is set;
    // the first move without that bit ends it, so a release that was not reported doesn't leave
    // the handle stuck to the mouse.
    if (m_state == kStateFollowing)
        vgl_IActorSpin(m_actor, 0);
    else if (flags & 1)
        vgl_IActorDrag(m_actor, m_pickedPart, VGL_IACTOR_DRAG_CONTINUE, x, y);
    else
        EndDrag(x, y);
}

void CClipPlaneDrawing::BeginDrag(int x, int y)
{
    vgl_IActorSpin(m_actor, 0);
    if (m_pickedPart == 0)
        return;
    // The two tilt parts also need the point where they were grabbed, and it has to be set before
    // the drag begins.
    if (m_pickedPart == VGL_IACTOR_PART_TILTU || m_pickedPart == VGL_IACTOR_PART_TILTV)
        vgl_IActorSetParamfv(m_actor, VGL_IACTOR_PICKPOINT, m_pickedPoint);
    // The part number itself serves as the drag state, and the next draw hands it to the actor.
    m_state = m_pickedPart;
    vgl_IActorDrag(m_actor, m_pickedPart, VGL_IACTOR_DRAG_BEGIN, x, y);
}

void CClipPlaneDrawing::EndDrag(int x, int y)
{
    m_state = kStateFollowing;
    vgl_IActorDrag(m_actor, m_pickedPart, VGL_IACTOR_DRAG_END, x, y);
}

// The original plane is left alone, so ResetToOriginal can still undo a drag.
void CClipPlaneDrawing::SetPlaneFromActor(const double v[6])
{
    m_definition.SetPlane(v[0], v[1], v[2], v[3], v[4], v[5], false);
}

void CClipPlaneDrawing::ResetToOriginal()
{
    m_definition.ResetToOriginal();
    SetActorPlane();
}

// The root doesn't change in a flip, so only the normal is sent to the actor.
void CClipPlaneDrawing::Flip()
{
    m_definition.Flip();
    float v[3];
    const CVec3D& n = m_definition.GetNormal();
    ClipToFloats(n.x(), n.y(), n.z(), v);
    vgl_IActorSetParamfv(m_actor, VGL_IACTOR_NORMAL, v);
}

// The object must be the CClipPlaneDrawing itself, since it is cast without a check.
void ClipPlaneActorCallback(vgl_IActor* actor, void* object)
{
    auto* drawing = static_cast<CClipPlaneDrawing*>(object);
    // Outside a drag the definition is not overwritten, which keeps its doubles from being
    // replaced by the actor's rounded floats.
    if (drawing && actor && drawing->IsDragState()) {
        float c[3], n[3];
        vgl_IActorGetFloat(actor, VGL_IACTOR_CENTER, c);
        vgl_IActorGetFloat(actor, VGL_IACTOR_NORMAL, n);
        const double values[6] = {c[0], c[1], c[2], n[0], n[1], n[2]};
        drawing->SetPlaneFromActor(values);
        if (drawing->GetManager())
            drawing->GetManager()->UpdateViewContext();
    }
    // The redraw is asked for outside a drag too. Each link up to the editor may be null, and the
    // redraw is then left out.
    CSolidraClipPlaneManager* manager = drawing ? drawing->GetManager() : nullptr;
    IClipPlaneView* viewManager = manager ? manager->GetViewManager() : nullptr;
    CSolidraManager* hub = viewManager ? viewManager->GetManager() : nullptr;
    if (ISolidra* editor = hub ? hub->GetDesignContext() : nullptr) {
        editor->InvalidateActiveView();
        editor->UpdateActiveView();
    }
}

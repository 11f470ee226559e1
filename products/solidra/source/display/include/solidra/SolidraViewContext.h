#pragma once
// ISolidraViewContext: what a module's 3D view tells its drawings beyond
// the view library's context: the render mode (0 wireframe, 1 shaded), the
// clip planes it has enabled, whether parts are forced opaque under clip
// planes, and the selection mode of its selection buffer (1 objects, 2
// faces, 4 edges, 8 vertices). The view sets the clip planes' equations on
// the draw function; drawings switch them on and off by index.
#include <vector>

#include "solidra/ClipPlane3DDefinition.h"
#include "lumenta/ViewContext.h"

class IObjectTransformationContext;

class ISolidraViewContext : public CLumentaContext {
public:
    using CLumentaContext::CLumentaContext;

    int GetRenderMode() const { return m_renderMode; }
    void SetRenderMode(int mode) { m_renderMode = mode; }
    const std::vector<CClipPlane3DDefinition>& GetClipPlanes() const { return m_clipPlanes; }
    void SetClipPlanes(std::vector<CClipPlane3DDefinition> planes) { m_clipPlanes = std::move(planes); }
    bool GetForceOpaqueForUnclipped() const { return m_forceOpaque; }
    void SetForceOpaqueForUnclipped(bool on) { m_forceOpaque = on; }
    int GetSelectionMode() const { return m_selectionMode; }
    void SetSelectionMode(int mode) { m_selectionMode = mode; }
    // What the host's design shows of a solution on the parts in the view,
    // their transforms among it (null: none; nothing while suspended).
    virtual IObjectTransformationContext* GetObjectTransformationContext() const { return nullptr; }
    // The view sorts its drawings again when the editor's mode asks for it
    // (the 2D modellers); a context of no view does nothing.
    virtual void RequestDrawingSort() {}

private:
    int m_renderMode = 1;
    std::vector<CClipPlane3DDefinition> m_clipPlanes;
    bool m_forceOpaque = false;
    int m_selectionMode = 1;
};

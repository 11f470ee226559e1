#pragma once
// ISolidraViewContext: what a module's 3D view tells its drawings beyond
// the view library's context: the render mode (0 wireframe, 1 shaded), the
// clip planes it has enabled, whether parts are forced opaque under clip
// planes, and the selection mode of its selection buffer (1 objects, 2
// faces, 4 edges, 8 vertices). The view sets the clip planes' equations on
// the draw function; drawings switch them on and off by index.
#include <vector>

#include "halvane/Geometry3D.h"
#include "lumenta/ViewContext.h"

class CClipPlane3DDefinition {
public:
    CClipPlane3DDefinition(const CPos3D& root, const CVec3D& normal) : m_root(root), m_normal(normal) {}
    const CPos3D& GetRoot() const { return m_root; }
    // Points to the side the plane keeps.
    const CVec3D& GetNormal() const { return m_normal; }

private:
    CPos3D m_root;
    CVec3D m_normal;
};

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

private:
    int m_renderMode = 1;
    std::vector<CClipPlane3DDefinition> m_clipPlanes;
    bool m_forceOpaque = false;
    int m_selectionMode = 1;
};

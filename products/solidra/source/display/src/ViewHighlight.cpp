/*
 * Draws a highlight over the view in XOR mode, where drawing the same contents a second time
 * restores the pixels. Erasing is therefore another Show of the stored points and polylines, which
 * must stay unchanged between the two draws. Rebuild sorts the entities into per-part lists that
 * DrawContents reads, and m_hidden records whether there is a drawing to take back.
 */
#include "solidra/ViewHighlight.h"

#include "drellix/vgl_DrawFun.h"
#include "geomkernel/EntityIDList.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/CoordinateSystemTransformScope.h"
#include "solidrautils/EntityID.h"

void CViewHighlight::SetHighlighted(const CEntityIDList& entities)
{
    // The old contents must be erased before Rebuild replaces them, since the erase redraws
    // exactly what is stored.
    if (!m_hidden)
        Erase();
    m_hidden = false;
    Rebuild(entities);
    Show();
}

void CViewHighlight::Hide()
{
    Erase();
    // Set only after Erase, which does nothing once the flag is true.
    m_hidden = true;
}

void CViewHighlight::Erase()
{
    if (!m_hidden)
        Show();
}

void CViewHighlight::Show()
{
    IDraw3DDevice* device = m_host ? m_host->GetDrawDevice() : nullptr;
    vgl_DrawFun* df = device ? device->GetDrawFun() : nullptr;
    if (!df)
        return;
    int saved[3] = {0, 0, 0};
    const int modes[3] = {VGL_XORMODE, VGL_ZBUFFERMODE, VGL_FRONTBUFFERMODE};
    for (int i = 0; i < 3; ++i)
        df->GetMode(modes[i], &saved[i]);
    // With XOR, a pixel 0x5A drawn with 0x0F becomes 0x55, and the next draw gives 0x5A again. The
    // depth test is off so that both draws touch the same pixels.
    df->SetMode(VGL_XORMODE, 1);
    df->SetMode(VGL_ZBUFFERMODE, 0);
    df->SetMode(VGL_FRONTBUFFERMODE, 1);
    df->LineStyle(VGL_LINESTYLE_SOLID);
    df->LineWidth(3);
    DrawContents();
    for (int i = 0; i < 3; ++i)
        df->SetMode(modes[i], saved[i]);
}

void CViewHighlight::Rebuild(const CEntityIDList& entities)
{
    m_partPoints.clear();
    m_partPolylines.clear();
    if (!m_host)
        return;
    IDesignInstance* design = m_host->GetViewDesign();
    for (const CEntityID* entity : entities) {
        const int type = entity->GetType();
        const auto* single = dynamic_cast<const CSingleEntityID*>(entity);
        if (!single)
            continue;
        const int id = single->GetID();
        // The last branch below treats whatever remains in this range as a vertex.
        if (type < kEntityIDBody || type > kEntityIDVertex)
            continue;
        const int partID = type == kEntityIDBody ? id : m_host->GetBodyIDOf(type, id);
        if (!m_host->IsPartShown(partID))
            continue;
        auto lines = std::make_unique<CPolylinelist>();
        if (type == kEntityIDBody) {
            m_host->GetPartOutline(partID, design, *lines);
        } else if (type == kEntityIDFace) {
            m_host->GetFaceOutline(id, design, *lines);
        } else if (type == kEntityIDEdge) {
            auto* line = new CPolyline;
            m_host->GetEdgePolyline(id, *line);
            lines->push_back(line);
        } else {
            CPos3D at;
            if (m_host->GetVertexPosition(id, at))
                m_partPoints[partID].push_back(at);
            // A vertex has no lines; storing its empty list could make DrawContents stop at this
            // part.
            continue;
        }
        AddPolylines(partID, std::move(lines));
    }
}

void CViewHighlight::AddPolylines(int partID, std::unique_ptr<CPolylinelist> lines)
{
    // A part seen for the first time gets a null entry here, which then takes over the list.
    auto& stored = m_partPolylines[partID];
    if (!stored)
        stored = std::move(lines);
    else
        stored->CopyFrom(*lines);
}

void CViewHighlight::DrawContents()
{
    // Unchecked because Show, the caller, has already found the host, device and draw functions
    // non-null.
    vgl_DrawFun* df = m_host->GetDrawDevice()->GetDrawFun();
    for (const auto& [partID, lines] : m_partPolylines) {
        if (lines->empty())
            return; // the erase stops at the same place
        float color[3];
        m_host->GetHighlightXorColor(partID, color);
        df->Color(color);
        // Lives for one loop pass, so each part is drawn under its own scope.
        const CoordinateSystemTransformScope transformed(m_host->GetDrawDevice(), m_host->GetViewContext(), partID);
        for (const CPolyline* line : *lines) {
            std::vector<float> xyz;
            xyz.reserve(3 * line->size());
            for (const CPos3D& p : *line)
                xyz.insert(xyz.end(), {float(p.x()), float(p.y()), float(p.z())});
            // The cast reads the packed floats as points, three per point: a line of 2 points
            // passes 6 floats and a count of 2.
            df->PolyLine(VGL_LINESTRIP, int(line->size()), reinterpret_cast<const drellix::Point3*>(xyz.data()));
        }
    }
    for (const auto& [partID, points] : m_partPoints) {
        if (points.empty())
            return;
        float color[3];
        m_host->GetHighlightXorColor(partID, color);
        df->Color(color);
        const CoordinateSystemTransformScope transformed(m_host->GetDrawDevice(), m_host->GetViewContext(), partID);
        df->PointSize(8);
        std::vector<float> xyz;
        for (const CPos3D& p : points)
            xyz.insert(xyz.end(), {float(p.x()), float(p.y()), float(p.z())});
        df->PolyPoint(int(points.size()), reinterpret_cast<const drellix::Point3*>(xyz.data()));
    }
}

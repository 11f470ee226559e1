/*
 * Holds what one 3D view needs beside its window: the grid setting, the background colours, the
 * clip planes, the previews, the pick view and the operation view through which a GUI operation
 * sees all of these. The constructor registers the object with the GUI manager and the destructor
 * takes it out again, so the GUI manager must still be alive when a view manager goes. Picking and
 * preparing the operation view work once SetViewContext has supplied a context and a device. The
 * hub may be null, and the methods that use it test for that.
 */
#include "solidra/SolidraViewManager.h"

#include <algorithm>
#include <cstdint>

#include "brixel/IBody.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/Diagnostics.h"
#include "solidra/GUIOperation.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/GUIOperationView.h"
#include "solidra/OperationPreview.h"
#include "solidra/SegmentPreview.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraPickView.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViews.h"

namespace {
ISolidraGUIManager* GUIManagerOf(CSolidraManager* hub)
{
    return hub ? hub->GetGUIManager() : nullptr;
}

// The operation view of a 3D view: shows what the view shows.
class CViewOperationView final : public CGUIOperationView {
public:
    // The owner is still under construction when it passes itself in, so nothing may be called on
    // it here; the pointer is just stored and followed later by the overrides.
    CViewOperationView(CSolidraManager* hub, CSolidraView* view, const CSolidraViewManager* owner)
        : CGUIOperationView(hub), m_view(view), m_owner(owner)
    {
    }
    // Without a view each part counts as shown, whereas the view manager's own IsPartVisible
    // answers false in that case.
    bool IsPartShown(int partID) const override { return !m_view || m_view->IsPartShown(partID); }
    CSolidraClipPlaneManager* GetClipPlaneManager() const override { return m_owner->GetClipPlaneManager(); }
    CSegmentPreview* GetSegmentPreview() const override { return m_owner->GetSegmentPreview(); }
    COperationPreview* GetOperationPreview() const override { return m_owner->GetOperationPreview(); }
    void RequestDrawingSort() override { m_owner->RequestDrawingSort(); }

private:
    CSolidraView* m_view;
    const CSolidraViewManager* m_owner;
};
} // namespace

CSolidraViewManager::CSolidraViewManager(CSolidraManager* hub, CSolidraView* view)
    : m_pManager(hub), m_view(view), m_operationView(std::make_unique<CViewOperationView>(hub, view, this)),
      m_clipPlanes(std::make_unique<CSolidraClipPlaneManager>(this)),
      m_operationPreview(std::make_unique<COperationPreview>(hub)),
      m_segmentPreview(std::make_unique<CSegmentPreview>(hub))
{
    TAV_ASSERT_TEXT(hub, "pManager");
    // A new view starts with the segments that are already selected in the data manager, so its
    // preview agrees with views opened earlier.
    if (CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr)
        m_segmentPreview->SetSegments(data->GetSelectedSegmentPairs(), true);
    m_grid = CSolidraPreferences::GetInstance().GetGridSetting();
    // Registration comes last, when all members exist, because from then on the GUI manager can
    // reach this object.
    if (ISolidraGUIManager* gui = GUIManagerOf(hub))
        gui->AddViewManager(this);
}

CSolidraViewManager::~CSolidraViewManager()
{
    // The clip-plane manager was built with a pointer to this object, so it goes first, while the
    // other members and the registration still stand.
    m_clipPlanes.reset();
    if (m_pickView && m_pManager && m_pManager->GetGUIManager()) {
        CSolidraGUIManager* gui = m_pManager->GetGUIManager();
        // The GUI manager holds plain pointers to the pick view. The active one is cleared and the
        // registration dropped before the member is destroyed, or those pointers would dangle.
        if (gui->GetActivePickView() == m_pickView.get())
            gui->SetActivePickView(nullptr);
        gui->UnregisterPickView(m_pickView.get());
    }
    if (ISolidraGUIManager* gui = GUIManagerOf(m_pManager))
        gui->RemoveViewManager(this);
}

void CSolidraViewManager::SetViewContext(ISolidraViewContext* context, IDraw3DDevice* device)
{
    TAV_ASSERT_TEXT(context, "m_iViewContext");
    TAV_ASSERT_TEXT(device, "m_iDrawDevice");
    m_iViewContext = context;
    m_iDrawDevice = device;
    m_operationView->SetDrawFun(device ? device->GetDrawFun() : nullptr);
    CSolidraGUIManager* gui = m_pManager ? m_pManager->GetGUIManager() : nullptr;
    // The old pick view is unregistered before the assignment below destroys it. With a null
    // context or device no new one is made, and picking stays off until the next call.
    if (m_pickView && gui)
        gui->UnregisterPickView(m_pickView.get());
    m_pickView = context && device ? std::make_unique<CSolidraPickView>(m_pManager, device, context) : nullptr;
    if (m_pickView && gui)
        gui->RegisterPickView(m_pickView.get());
}

// Copies the current grid and background into the operation view, so it has to run again after
// either changes. Without a view or a device it returns false and touches nothing.
bool CSolidraViewManager::PrepareOperationView()
{
    if (!m_view || !m_iDrawDevice)
        return false;
    m_view->PrepareScreenDevice();
    double dX = 0, dY = 0, dZ = 0, dR = 0, dTheta = 0;
    m_grid.GetSpacing(dX, dY, dZ);
    m_grid.GetPolarSpacing(dR, dTheta);
    m_operationView->SetGridType(m_grid.GetType());
    m_operationView->SetGridSpacing(dX, dY, dZ);
    m_operationView->SetPolarGridSpacing(dR, dTheta);
    m_operationView->SetBackgroundColor(m_firstBackground.data());
    return true;
}

int CSolidraViewManager::ToWindowY(int clientY) const
{
    int width = 0, height = 0;
    if (m_view)
        m_view->GetViewSize(width, height);
    // Client rows count down from the top and window rows up from the bottom: in a view 100 pixels
    // high, client row 0 becomes 99 and row 99 becomes 0.
    return height - 1 - clientY;
}

void CSolidraViewManager::MakeCurrent()
{
    if (ISolidraGUIManager* gui = GUIManagerOf(m_pManager))
        gui->SetActiveViewManager(this);
}

void CSolidraViewManager::SetBackground(bool plain, const float first[3], const float second[3])
{
    m_plainBackground = plain;
    std::copy(first, first + 3, m_firstBackground.begin());
    std::copy(second, second + 3, m_secondBackground.begin());
}

// Finds the colour which, combined by XOR with the first background colour, shows as the wanted
// one. For red on white the levels 255, 0, 0 against 255, 255, 255 give 0, 255, 255, and XOR with
// white turns that back into red. Levels are cut, not rounded, to whole numbers.
void CSolidraViewManager::GetXORColor(const float wanted[3], float drawn[3]) const
{
    for (int i = 0; i < 3; ++i) {
        const auto a = int16_t(wanted[i] * 255);
        const auto b = int16_t(m_firstBackground[size_t(i)] * 255);
        drawn[i] = float(a ^ b) / 255;
    }
}

void CSolidraViewManager::DrawOverlays()
{
    if (ISolidraGUIManager* gui = GUIManagerOf(m_pManager))
        gui->DrawViewOverlays(this);
}

bool CSolidraViewManager::IsPartVisible(int partID) const
{
    return m_view && m_view->IsPartShown(partID);
}

double CSolidraViewManager::GetGridDTheta() const
{
    double dR = 0, dTheta = 0;
    m_grid.GetPolarSpacing(dR, dTheta);
    return dTheta;
}

// Joins the bodies touched by the operation preview with the running operation's rubber band and
// reference point. If none of these gives a legal box it returns false and leaves low and high
// untouched.
bool CSolidraViewManager::GetBoundingBox(double low[3], double high[3]) const
{
    CBox3D box;
    CGeometryManager* geometry = m_pManager ? m_pManager->GetGeometryManager() : nullptr;
    CGeometryManagerInstance* main = geometry ? geometry->GetMainInstance() : nullptr;
    if (m_operationPreview && main)
        for (int id : m_operationPreview->GetEntities()) {
            int part = id;
            // A previewed id may name a body, a face or an edge, tried in that order. A face or
            // edge widens the box by its whole body, not just by itself.
            if (!main->GetPartBody(part)) {
                part = main->GetBodyIDOfFace(id);
                if (part == int(id::invalidID))
                    part = main->GetBodyIDOfEdge(id);
            }
            // The name before the double colon still means the scope and not the loop variable id,
            // because C++ ignores variables in that lookup.
            IBody* body = part == int(id::invalidID) ? nullptr : main->GetPartBody(part);
            CPos3D lo, hi;
            if (body && body->GetBoundingBox(lo, hi, false))
                box.Expand(CBox3D(lo, hi));
        }
    if (m_operationView && m_operationView->GetGUIOperation()) {
        const CBox3D rubberBand = m_operationView->GetGUIOperationBoundingBox();
        if (rubberBand.IsLegal())
            box.Expand(rubberBand);
        // The reference point counts even when the rubber band has no legal box yet, so an
        // operation that has just begun already gives a box.
        box.Expand(m_operationView->GetReferencePoint3D(false));
    }
    if (!box.IsLegal())
        return false;
    for (int i = 0; i < 3; ++i) {
        low[i] = box.Min()[i];
        high[i] = box.Max()[i];
    }
    return true;
}

void CSolidraViewManager::RequestDrawingSort() const
{
    if (m_iViewContext)
        m_iViewContext->RequestDrawingSort();
}

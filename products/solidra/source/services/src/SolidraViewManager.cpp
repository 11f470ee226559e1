/*
 * Ties one 3D view to the GUI manager and holds that view's grid, background colours and drawing
 * context. The constructor registers the object with the GUI manager and the destructor removes
 * it, so the hub must outlive it. Activation and overlay drawing are passed on to the GUI manager,
 * and are skipped when there is none.
 */
#include "solidra/SolidraViewManager.h"

#include <algorithm>
#include <cstdint>

#include "halvane/Diagnostics.h"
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
} // namespace

CSolidraViewManager::CSolidraViewManager(CSolidraManager* hub, CSolidraView* view) : m_pManager(hub), m_view(view)
{
    TAV_ASSERT_TEXT(hub, "pManager");
    m_grid = CSolidraPreferences::GetInstance().GetGridSetting();
    if (ISolidraGUIManager* gui = GUIManagerOf(hub))
        gui->AddViewManager(this);
}

CSolidraViewManager::~CSolidraViewManager()
{
    if (ISolidraGUIManager* gui = GUIManagerOf(m_pManager))
        gui->RemoveViewManager(this);
}

void CSolidraViewManager::SetViewContext(ISolidraViewContext* context, IDraw3DDevice* device)
{
    TAV_ASSERT_TEXT(context, "m_iViewContext");
    TAV_ASSERT_TEXT(device, "m_iDrawDevice");
    m_iViewContext = context;
    m_iDrawDevice = device;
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

// Finds the colour that shows as `wanted` when XORed onto the first background colour. Channels
// are scaled to 0..255 and truncated: wanted 1 over background 1 gives 255 ^ 255 = 0, and drawing
// 0 over 255 leaves 255. Inputs are expected in 0..1.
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

// Without a view, no part counts as visible.
bool CSolidraViewManager::IsPartVisible(int partID) const
{
    return m_view && m_view->IsPartShown(partID);
}

// The grid hands out both polar spacings at once; the radial one is dropped here.
double CSolidraViewManager::GetGridDTheta() const
{
    double dR = 0, dTheta = 0;
    m_grid.GetPolarSpacing(dR, dTheta);
    return dTheta;
}

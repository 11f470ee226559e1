#pragma once
// The fixture of the drawing tests: a design of its own with a scripting
// object and one active GridTestView snapping to the grid; cursor moves,
// clicks and typed points given to the GUI manager as the view gives them.
#include <memory>
#include <string>

#include "GridTestView.h"
#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DrawFun.h"
#include "solidra/GUIOperation.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"

// The attributes block of a part made by the script in the drawing tests.
inline VARIANT DrawnPartAttributes(const std::wstring& name)
{
    using namespace scripttest;
    return Block(L"Attributes", {{L"Name", S(name)},
                                 {L"Flags", S(L"")},
                                 {L"Color", S(L"(132 132 193)")},
                                 {L"Transparency", I(0)},
                                 {L"PartCoordinateSystem", S(L"Global")},
                                 {L"MaterialValue", S(L"\"\"")},
                                 {L"SolveInside", B(false)}});
}

// Whether the operation's rubber band draws anything, on a picture of its own.
inline bool DrawsSomething(CGUIOperation& op)
{
    drellix::Rasterizer raster(GridTestView::kSide, GridTestView::kSide, 1);
    vgl_DrawFun fun(&raster);
    fun.ProjOrthographic(-10, 10, -10, 10, -100, 100);
    fun.Viewport(0, 0, GridTestView::kSide, GridTestView::kSide);
    fun.Clear();
    raster.Finish();
    const std::vector<uint32_t> blank = raster.Colors();
    const float white[3] = {1, 1, 1};
    fun.Color(white);
    op.DrawRubberBand(fun);
    raster.Finish();
    return raster.Colors() != blank;
}

class DrawingTest : public ShellTest {
public:
    void SetUp() override
    {
        ShellTest::SetUp();
        CGUIOperation::ResetRelativeInputSwitchedForTests();
        OpenDesign();
    }
    void TearDown() override
    {
        CloseDesign();
        ShellTest::TearDown();
    }
    // A fresh design "Design1" in the model unit (then OnDesignOpened).
    void OpenDesign(int modelUnits = Units::kMillimeter)
    {
        m_design = NewDesign(L"Design1", modelUnits);
        ASSERT_TRUE(m_design);
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        m_view = std::make_unique<GridTestView>(&HubOf(m_design));
        m_view->Activate();
        Gui().SetSnapFlags(kSnapGrid);
        OnDesignOpened();
    }
    void CloseDesign()
    {
        m_view.reset();
        if (m_object)
            m_object->Release();
        m_object = nullptr;
        if (m_design)
            Project().CloseDesign(m_design);
        m_design = nullptr;
    }
    virtual void OnDesignOpened() {}

    CSolidraGUIManager& Gui() { return *HubOf(m_design).GetGUIManager(); }
    CSolidraDoc& Doc() { return *EditorOf(m_design).GetSolidraDoc(); }
    AString Prompt() { return Desktop().GetStatusBar()->GetPromptText(); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    std::string Stored() { return StoredDesign(m_design); }
    Value Mm(double v) { return HubOf(m_design).LengthToValue(v); }
    void Move(double x, double y) { Gui().OnMouseMove(GridTestView::Px(x), GridTestView::Px(y)); }
    void Click(double x, double y)
    {
        Move(x, y);
        Gui().OnLButtonDown(GridTestView::Px(x), GridTestView::Px(y));
        Gui().OnLButtonUp(GridTestView::Px(x), GridTestView::Px(y), false);
    }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
    std::unique_ptr<GridTestView> m_view;
};

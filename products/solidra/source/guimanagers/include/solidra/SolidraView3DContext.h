#pragma once
// CSolidraViewContext: the context of one 3D view that the part drawings and
// the GUI manager ask how to draw and pick there: the render mode (0 wire
// frame, 1 smooth shaded, 2 flat shaded; a new view takes the preference
// "RenderMode"), the clip planes and the object-transformation context
// the host's design supplies for the view (none in a design that offers no
// view contexts). A context that shows a solution is the view's solution
// context: its legend is drawn in the view and its own variables follow an
// animation. CObjectTransfContextRestorer takes the transformation away for
// as long as it lives (SuspendObjectTransformation to
// ResumeObjectTransformation); CViewIntrinsicVariableValuesRestorer puts a
// solution's own variables back when it goes.
#include <memory>

#include "desktop/IViewContext.h"
#include "solidra/SolidraViewContext.h"

class CSolidraView;
class CObjectTransfContextRestorer;

class CSolidraViewContext : public ISolidraViewContext {
public:
    explicit CSolidraViewContext(CSolidraView* view);
    ~CSolidraViewContext() override;
    CSolidraViewContext(const CSolidraViewContext&) = delete;
    CSolidraViewContext& operator=(const CSolidraViewContext&) = delete;

    CSolidraView* GetView() const { return m_view; }
    static bool IsRenderMode(int mode) { return mode >= 0 && mode <= 2; }

    IObjectTransformationContext* GetObjectTransformationContext() const override { return m_transformation.get(); }
    IObjectTransformationContext* GetObjectTransformationContextForDrawing() const { return m_transformation.get(); }
    // The transformation seen as the host's solution context, or null.
    ISolutionContext* GetSolutionContext() const;
    void SetObjectTransformationContext(std::unique_ptr<IObjectTransformationContext> context);
    // Takes the transformation away until the resume (a second suspend
    // before the resume changes nothing); both refresh the view.
    void SuspendObjectTransformation();
    void ResumeObjectTransformation();
    bool IsObjectTransformationSuspended() const { return m_restorer != nullptr; }
    // With `tryUpdate` the design first updates the context the view has;
    // otherwise (or when it cannot) the view takes a new one from the design,
    // or none when the design offers no view contexts.
    void RefreshObjectTransformationContext(bool tryUpdate);
    // The context the source makes takes the place of the view's.
    void SetObjectTransformationContextFrom(IViewContextSource& source);
    // Whether the view shows the context of that source.
    bool ShowsSource(const IViewContextSource* source) const;
    // The view sorts its drawings again when the editor's current mode
    // requires sorting (the 2D modellers); nothing in the 3D modeller.
    void RequestDrawingSort() override;

private:
    friend class CObjectTransfContextRestorer;
    IDesignInstance* GetShownInstance();
    // Tells the view before the transformation goes.
    void ReplaceTransformation(std::unique_ptr<IObjectTransformationContext> next);
    CSolidraView* m_view;
    std::unique_ptr<IObjectTransformationContext> m_transformation;
    std::unique_ptr<CObjectTransfContextRestorer> m_restorer;
};

class CObjectTransfContextRestorer {
public:
    explicit CObjectTransfContextRestorer(CSolidraViewContext& context);
    virtual ~CObjectTransfContextRestorer();
    CObjectTransfContextRestorer(const CObjectTransfContextRestorer&) = delete;
    CObjectTransfContextRestorer& operator=(const CObjectTransfContextRestorer&) = delete;

private:
    CSolidraViewContext& m_context;
    std::unique_ptr<IObjectTransformationContext> m_saved;
};

// Keeps a solution's own variable values from its construction and hands
// them back to the solution when it goes (nothing for no solution).
class CViewIntrinsicVariableValuesRestorer {
public:
    explicit CViewIntrinsicVariableValuesRestorer(ISolutionContext* solution);
    virtual ~CViewIntrinsicVariableValuesRestorer();
    CViewIntrinsicVariableValuesRestorer(const CViewIntrinsicVariableValuesRestorer&) = delete;
    CViewIntrinsicVariableValuesRestorer& operator=(const CViewIntrinsicVariableValuesRestorer&) = delete;
    ISolutionContext* GetSolution() const { return m_solution; }

private:
    ISolutionContext* m_solution;
    VariableValues m_values;
};

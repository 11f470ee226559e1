#pragma once
// CSolidraViewContext: the context of one 3D view that the part drawings and
// the GUI manager ask how to draw and pick there: the render mode (0 wire
// frame, 1 smooth shaded, 2 flat shaded; a new view takes the preference
// "RenderMode"), the clip planes and the object-transformation context
// the host's design supplies for the view (none in a design that offers no
// view contexts). CObjectTransfContextRestorer takes that context away for
// as long as it lives (SuspendObjectTransformation to
// ResumeObjectTransformation).
#include <memory>

#include "solidra/SolidraViewContext.h"

class CSolidraView;
class CObjectTransfContextRestorer;

// The host's transformation of the parts a view shows (a field solution's
// deformation or animation); the view context owns it.
class IObjectTransformationContext {
public:
    virtual ~IObjectTransformationContext() = default;
};

class CSolidraViewContext : public ISolidraViewContext {
public:
    explicit CSolidraViewContext(CSolidraView* view);
    ~CSolidraViewContext() override;
    CSolidraViewContext(const CSolidraViewContext&) = delete;
    CSolidraViewContext& operator=(const CSolidraViewContext&) = delete;

    CSolidraView* GetView() const { return m_view; }
    static bool IsRenderMode(int mode) { return mode >= 0 && mode <= 2; }

    IObjectTransformationContext* GetObjectTransformationContext() const { return m_transformation.get(); }
    IObjectTransformationContext* GetObjectTransformationContextForDrawing() const { return m_transformation.get(); }
    void SetObjectTransformationContext(std::unique_ptr<IObjectTransformationContext> context);
    // Takes the transformation away until the resume (a second suspend
    // before the resume changes nothing); both refresh the view.
    void SuspendObjectTransformation();
    void ResumeObjectTransformation();
    bool IsObjectTransformationSuspended() const { return m_restorer != nullptr; }
    // The host's design offers no view contexts: the view keeps none.
    void RefreshObjectTransformationContext(bool tryUpdate);

private:
    friend class CObjectTransfContextRestorer;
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

#pragma once
// Animation frames of a 3D view. An animation shows a design at a sequence of
// variations (values of its variables): for each variation the view asks
// every drawing that can make frames (IAnimationFrameMaker) for one frame,
// draws the frames in place of those drawings, and releases them when the
// animation ends. The view owns a frame from its creation on and deletes it
// after Release.
#include "halvane/AString.h"
#include "halvane/Variables.h"

class IDraw3DDevice;
class ILumentaContext;

class IFrame3D {
public:
    virtual ~IFrame3D();
    // One pass of the frame, as IDrawing3D::DrawPass draws one of a drawing.
    virtual bool Draw(IDraw3DDevice* device, ILumentaContext* context, bool opaque) = 0;
    // Gives up what the frame holds outside itself (display lists, caches of
    // its maker); the view deletes the frame afterwards.
    virtual void Release() = 0;
};

// What a frame is made for: the variation, the variable the animation
// sweeps, and the view that shows the animation.
class CAnimationContext {
public:
    CAnimationContext(const VariableValues& variation, const AString& variable, ILumentaContext* view)
        : m_variation(variation), m_variable(variable), m_view(view)
    {
    }
    const VariableValues& GetDesignVariation() const { return m_variation; }
    const AString& GetSweptVariable() const { return m_variable; }
    ILumentaContext* GetViewContext() const { return m_view; }

private:
    VariableValues m_variation;
    AString m_variable;
    ILumentaContext* m_view;
};

// Filled by the frame's maker: the frame's box (minimum, maximum corner) and
// the frame; no frame (null) when the drawing shows nothing in the variation.
struct CAnimationFrameRecord {
    double low[3] = {0, 0, 0};
    double high[3] = {0, 0, 0};
    IFrame3D* frame = nullptr;
};

class IAnimationFrameMaker {
public:
    virtual ~IAnimationFrameMaker();
    virtual void CreateAnimationFrame(const CAnimationContext& context, CAnimationFrameRecord& record) = 0;
};

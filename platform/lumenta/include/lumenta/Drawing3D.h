#pragma once
// The interfaces every drawing of a 3D view implements. The view draws the
// drawings it shows in two passes, the opaque pass 0 before the transparent
// pass 1, asks their boxes to fit the view, and their names, visibility,
// transparency and selection for its lists and its sorting.
//
// Boxes are two corners (minimum, maximum) in model units; a box operation
// answers false when the drawing has no box. The operations with a default
// here are those most drawings leave alone.
#include "halvane/AString.h"

class IDraw3DDevice;
class ILumentaContext;
class IAnimatable3D;

class IDrawing3D {
public:
    virtual ~IDrawing3D();
    // One pass: pass 0 draws the opaque parts, pass 1 the transparent ones
    // (DrawPass with the opaque flag true, false); other passes draw nothing.
    virtual bool Draw(IDraw3DDevice* device, ILumentaContext* context, int pass)
    {
        if (pass == 0 || pass == 1)
            return DrawPass(device, context, pass == 0);
        return true;
    }
    virtual bool DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque) = 0;
    // The drawing's own box.
    virtual bool GetBoundingBox(double low[3], double high[3]) = 0;
    // The box as the view shows it (moved, clipped).
    virtual bool GetGlobalBoundingBox(double low[3], double high[3], ILumentaContext* context) = 0;
    // The box the view fits; the drawing's own box unless told otherwise.
    virtual bool GetFitBoundingBox(double low[3], double high[3]) { return GetBoundingBox(low, high); }
    // The drawing's animation interface, or null.
    virtual IAnimatable3D* GetAnimatable() = 0;
    // Whether the drawing has anything to draw in the transparent pass.
    virtual bool IsTransparent() = 0;
    // A sort key of the view's drawing order (0: none).
    virtual int GetSortKey() { return 0; }
};

class INamedDrawing3D : public IDrawing3D {
public:
    ~INamedDrawing3D() override;
    virtual AString GetName() = 0;
    virtual AString GetDisplayName() = 0;
    virtual bool IsPickable() = 0;
    virtual bool IsListed() = 0;
    virtual void OnAttach() = 0;
    virtual void OnDetach() = 0;
    virtual bool IsSelected() = 0;
    virtual void ClearSelection() = 0;
    virtual bool IsVisible() = 0;
    virtual bool IsLocked() { return false; }
    virtual AString GetCategoryName() = 0;
    virtual void OnCategoryChanged() {}
    virtual bool GetGlobalSelectionBoundingBox(double low[3], double high[3], ILumentaContext* context) = 0;
    virtual bool GetSelectionBoundingBox(double low[3], double high[3]) = 0;
    virtual bool CanFit() { return true; }
    virtual void OnSelectionChanged() {}
};

// CModelDrawing3D: the view library's base of a module's model drawings. A
// pass draws through DrawWithRenderContext, boxes in global coordinates are
// the drawing's own boxes moved by TransformBox (nothing here: a module's
// drawing that its views show moved moves its passes and boxes itself).
class CModelDrawing3D : public INamedDrawing3D {
public:
    ~CModelDrawing3D() override;
    bool DrawPass(IDraw3DDevice* device, ILumentaContext* context, bool opaque) override
    {
        return DrawWithRenderContext(device, context, opaque);
    }
    bool GetGlobalBoundingBox(double low[3], double high[3], ILumentaContext*) override
    {
        return GetBoundingBox(low, high) && TransformBox(low, high);
    }
    bool GetGlobalSelectionBoundingBox(double low[3], double high[3], ILumentaContext*) override
    {
        return GetSelectionBoundingBox(low, high) && TransformBox(low, high);
    }
    virtual bool DrawWithRenderContext(IDraw3DDevice* device, ILumentaContext* context, bool opaque) = 0;
    virtual int GetPartID() const = 0;

protected:
    // Moves a box by the object transformation of the part (identity here).
    virtual bool TransformBox(double[3], double[3]) { return true; }
};

// What a 3D view does each frame with the drawings it shows: every visible
// drawing in the opaque pass, then every visible drawing in the transparent
// pass, in list order. True when every drawing drew.
#include <vector>
bool DrawDrawings3D(IDraw3DDevice* device, ILumentaContext* context, const std::vector<INamedDrawing3D*>& drawings);

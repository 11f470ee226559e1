#pragma once
// CReferenceDrawing3D: the base of the view's drawings that are not parts
// (planes, points, coordinate systems, clip-plane handles): they are not in
// the view's lists of visible, listed or pickable drawings, draw nothing in
// the transparent pass, have no animation, and their selection box is their
// box. A subclass draws and gives its box and name; while selected it shows
// in the select colour (preference "SelectColor") instead of its object's,
// while under the cursor in the highlight colour ("HighlightColor").
#include "lumenta/Drawing3D.h"

class CReferenceDrawing3D : public INamedDrawing3D {
public:
    bool GetGlobalBoundingBox(double low[3], double high[3], ILumentaContext*) override
    {
        return GetBoundingBox(low, high);
    }
    IAnimatable3D* GetAnimatable() override { return nullptr; }
    bool IsTransparent() override { return false; }
    AString GetDisplayName() override { return GetName(); }
    bool IsPickable() override { return false; }
    bool IsListed() override { return false; }
    void OnAttach() override {}
    void OnDetach() override {}
    bool IsSelected() override { return m_selected; }
    void ClearSelection() override {}
    bool IsVisible() override { return false; }
    AString GetCategoryName() override { return AString(); }
    bool GetGlobalSelectionBoundingBox(double low[3], double high[3], ILumentaContext* context) override
    {
        return GetGlobalBoundingBox(low, high, context);
    }
    bool GetSelectionBoundingBox(double low[3], double high[3]) override { return GetBoundingBox(low, high); }

    void Select(bool on) { m_selected = on; }
    void Highlight(bool on) { m_highlighted = on; }
    bool IsHighlighted() const { return m_highlighted; }

protected:
    // The colour shown for an object colour of 0 to 255 per component: the
    // select colour while selected, the highlight colour while highlighted,
    // else the object's colour, 0 to 1.
    void ShownColor(short red, short green, short blue, float out[3]) const;

private:
    bool m_selected = false;
    bool m_highlighted = false;
};

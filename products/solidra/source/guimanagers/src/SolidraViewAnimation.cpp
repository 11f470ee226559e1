// The 3D view's animation of a design variable: the sweep the part drawings
// offer, the variations of one sweep, and the editor told when an animation
// begins and ends.
#include <cmath>

#include "geometrycore/GeometryManager.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "lumenta/Editor.h"
#include "solidra/GeomFrame3D.h"
#include "solidra/IGeometryEditorUIManager.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraView3DContext.h"
#include "solidra/SolidraViews.h"

namespace {
IAnimationDisplay* AnimationDisplayOf(CSolidraManager* hub)
{
    return hub ? dynamic_cast<IAnimationDisplay*>(hub->GetEditor()) : nullptr;
}

bool RefuseAnimation(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

// Takes the first shown part whose first animatable variable has a sweep for the current values;
// parts that fail this are passed over. The outputs are written only on success.
bool CSolidraView::GetDefaultAnimationSweep(AString& variable, VariableInfo& sweep)
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    const VariableValues* current = geometry ? geometry->GetMainVariableValues() : nullptr;
    if (!current)
        return false;
    std::vector<INamedDrawing3D*> drawings;
    GetShownDrawings(drawings);
    for (INamedDrawing3D* drawing : drawings) {
        auto* part = dynamic_cast<CSolidraDrawing*>(drawing);
        if (!part || !part->GetAnimatable())
            continue;
        VariableInfoMap sweeps;
        part->GetViewAnimationSweeps(*current, sweeps, nullptr);
        // Calling front() requires a non-empty list, so GetAnimatable() may hold only for parts
        // with at least one animatable variable. A sweep for another of the part's variables is
        // not considered.
        const Variable* first = part->GetAnimatableVariables().front();
        auto found = sweeps.find(first);
        if (found == sweeps.end())
            continue;
        variable = first->GetName();
        sweep = found->second;
        return true;
    }
    return false;
}

// Builds one full set of variable values per step and starts the animation on its first frame. The
// checks come before anything is changed, so a refused request leaves the view as it was, with the
// reason in error if the caller passed one.
bool CSolidraView::Animate(const AString& variable, const Value& start, const Value& stop, int steps,
                           std::string* error)
{
    CSolidraManager* hub = GetManager();
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    const VariableValues* current = geometry ? geometry->GetMainVariableValues() : nullptr;
    if (!current || !GetDrawContext())
        return RefuseAnimation(error, "the view shows no design");
    if (IsAnimating())
        return RefuseAnimation(error, "the view is showing an animation");
    if (InGUIOperation())
        return RefuseAnimation(error, "a drawing mode is running");
    const Value* value = current->FindValue(variable);
    if (!value)
        return RefuseAnimation(error, "the design has no such variable");
    if (steps < 1)
        return RefuseAnimation(error, "an animation needs at least one step");
    const double low = start.GetValue(), high = stop.GetValue();
    // Infinite or NaN limits would spread into every interpolated value, and a limit of another
    // unit type could not stand in for the variable.
    if (!std::isfinite(low) || !std::isfinite(high) || start.GetUnitType() != value->GetUnitType() ||
        stop.GetUnitType() != value->GetUnitType())
        return RefuseAnimation(error, "the sweep's start and stop must be values of the variable's kind");
    std::vector<VariableValues> variations;
    for (int i = 0; i < steps; ++i) {
        // Both ends are included: from 0 to 10 in 5 steps gives 0, 2.5, 5, 7.5 and 10. A single
        // step uses the start value, which also avoids dividing by zero.
        const double at = steps == 1 ? low : low + (high - low) * i / (steps - 1);
        VariableValues variation = *current;
        variation.SetValue(variable, Value(at, start.GetUnits()));
        variations.push_back(std::move(variation));
    }
    if (!BeginAnimation(variable, variations))
        return RefuseAnimation(error, "the animation could not begin");
    CreateAllFrames();
    RefreshAnimation(0);
    return true;
}

bool CSolidraView::BeginAnimation(const AString& variable, const std::vector<VariableValues>& variations)
{
    // This test must precede the new restorer. During a running animation it would record a
    // frame's values as the ones to go back to, and the originals would be lost when that
    // animation ends.
    if (IsAnimating())
        return false;
    // The solution's own variables go back as they are now when the animation ends.
    m_animationRestorer = std::make_unique<CViewIntrinsicVariableValuesRestorer>(GetSolutionContext());
    // The values are recorded before the base class starts. If it refuses, dropping the restorer
    // writes them back at once, and the editor is never told of a beginning that would have no
    // end.
    if (!BasicDocBased3DView::BeginAnimation(variable, variations)) {
        m_animationRestorer.reset();
        return false;
    }
    if (IAnimationDisplay* display = AnimationDisplayOf(GetManager()))
        display->BeginAnimation();
    return true;
}

bool CSolidraView::RefreshAnimation(int frame)
{
    // A solution variable of the animated variable's name takes the frame's value.
    ISolutionContext* solution = GetSolutionContext();
    const AString* variable = GetAnimatedVariable();
    const VariableValues* variation = GetAnimationVariation(frame);
    if (solution && variable && variation) {
        const VariableValues intrinsic = solution->GetIntrinsicVariableValues();
        Variable* own = intrinsic.FindVariable(*variable);
        const Value* value = variation->FindValue(*variable);
        if (own && value) {
            // Only the animated variable is put into the set handed to the solution, and this
            // happens before the base class refreshes the frame so that the new value is already
            // in place.
            VariableValues changed;
            changed.SetValue(own, *value);
            solution->SetIntrinsicVariableValues(changed);
        }
    }
    return BasicDocBased3DView::RefreshAnimation(frame);
}

bool CSolidraView::EndAnimation()
{
    return FinishAnimation(true);
}

// Undoes BeginAnimation: once the base class has ended the animation, the solution's values go
// back, then the editor is told, and the repaint comes last. If the base class reports false, none
// of this happens. Passing false for sortAfter leaves out the sort request.
bool CSolidraView::FinishAnimation(bool sortAfter)
{
    if (!BasicDocBased3DView::EndAnimation())
        return false;
    m_animationRestorer.reset();
    if (IAnimationDisplay* display = AnimationDisplayOf(GetManager()))
        display->EndAnimation();
    if (sortAfter)
        GetViewContext()->RequestDrawingSort();
    Invalidate();
    return true;
}

CGeomFrame3D* CSolidraView::GetDrawingFrame(INamedDrawing3D* drawing) const
{
    return dynamic_cast<CGeomFrame3D*>(GetShownAnimationFrame(drawing));
}

void CSolidraView::SortDrawings(std::vector<IDrawing3D*>& drawings)
{
    CSolidraManager* hub = GetManager();
    const IGeometryEditorUIManager* mode = hub ? hub->GetCurrentEditorUIManager() : nullptr;
    if (!mode)
        return;
    DrawingSortView view;
    view.instance = GetDesignInstance();
    view.hub = hub;
    view.animating = IsAnimating();
    // During an animation the sorter can ask for the state and sort value of the frame on show
    // instead of the drawing's own. A false return means there is no such frame, and both outputs
    // are untouched. The lambda captures this view, so it must not be called after the view is
    // gone.
    if (view.animating)
        view.frameOf = [this](IDrawing3D* drawing, int& state, double& sortValue) {
            auto* part = dynamic_cast<CSolidraDrawing*>(drawing);
            const CGeomFrame3D* frame = part && part->GetAnimatable() ? GetDrawingFrame(part) : nullptr;
            if (!frame)
                return false;
            state = frame->GetState();
            sortValue = frame->GetSortValue();
            return true;
        };
    mode->SortDrawings(drawings, view);
}

void CSolidraView::OnAnimate()
{
    AString variable;
    VariableInfo sweep;
    if (GetDefaultAnimationSweep(variable, sweep))
        Animate(variable, sweep.m_low, sweep.m_high, sweep.m_steps);
}

void CSolidraView::OnUpdateAnimate(CCmdUI* ui)
{
    AString variable;
    VariableInfo sweep;
    // The sweep search goes through the shown drawings, so it stands last and is skipped while an
    // animation or a drawing mode is running.
    ui->Enable(!IsAnimating() && !InGUIOperation() && GetDefaultAnimationSweep(variable, sweep));
}

void CSolidraView::OnUpdateStopAnimation(CCmdUI* ui)
{
    ui->Enable(IsAnimating());
}

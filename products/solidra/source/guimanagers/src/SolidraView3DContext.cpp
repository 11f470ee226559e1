/*
 * Owns the object transformation shown in a 3D view and replaces it when the design or its source
 * changes. Suspending moves the transformation into a restorer, which puts it back on destruction,
 * so at most one of the two holds it. The setters therefore drop the restorer before they install
 * anything new. A second restorer does the same job for a solution's intrinsic variable values.
 */
#include "solidra/SolidraView3DContext.h"

#include "desktop/IDesign.h"
#include "halvane/Diagnostics.h"
#include "solidra/IGeometryEditorUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViews.h"

CSolidraViewContext::CSolidraViewContext(CSolidraView* view)
    : ISolidraViewContext(view ? view->GetDesignInstance() : nullptr), m_view(view)
{
    const int mode = CSolidraPreferences::GetInstance().GetRenderMode();
    SetRenderMode(IsRenderMode(mode) ? mode : 1);
    RefreshObjectTransformationContext(false);
}

CSolidraViewContext::~CSolidraViewContext()
{
    // The restorer's destructor writes into m_transformation, so it has to run while that member
    // still exists.
    m_restorer.reset();
    m_transformation.reset();
}

ISolutionContext* CSolidraViewContext::GetSolutionContext() const
{
    return dynamic_cast<ISolutionContext*>(m_transformation.get());
}

void CSolidraViewContext::SetObjectTransformationContext(std::unique_ptr<IObjectTransformationContext> context)
{
    m_restorer.reset();
    ReplaceTransformation(std::move(context));
}

void CSolidraViewContext::ReplaceTransformation(std::unique_ptr<IObjectTransformationContext> next)
{
    // The view is told while the old transformation is still alive, so it can let go of pointers
    // to it before the assignment destroys it.
    if (m_view && m_transformation)
        m_view->OnObjectTransformationGoing(m_transformation.get());
    m_transformation = std::move(next);
}

void CSolidraViewContext::SuspendObjectTransformation()
{
    // A second restorer would save an empty pointer, and the resume would then overwrite the real
    // transformation with it.
    if (m_restorer)
        return;
    m_restorer = std::make_unique<CObjectTransfContextRestorer>(*this);
    if (m_view)
        m_view->Invalidate();
}

void CSolidraViewContext::ResumeObjectTransformation()
{
    m_restorer.reset();
    if (m_view)
        m_view->Invalidate();
}

IDesignInstance* CSolidraViewContext::GetShownInstance()
{
    return m_view ? m_view->GetDesignInstance() : GetDesignInstance();
}

void CSolidraViewContext::RefreshObjectTransformationContext(bool tryUpdate)
{
    // A suspended transformation stays with its restorer until the resume.
    if (m_restorer)
        return;
    IDesignInstance* instance = GetShownInstance();
    auto* design = dynamic_cast<IEMDesign*>(instance ? instance->GetDesign() : nullptr);
    // An update in place keeps the same object, so the view gets no notice that it is going.
    // Otherwise a new one is created, or none if the design offers no view context.
    if (m_transformation && tryUpdate && design && design->UpdateViewContext(*m_transformation, instance))
        return;
    ReplaceTransformation(design && design->OffersViewContext() ? design->CreateViewContext(instance) : nullptr);
}

void CSolidraViewContext::SetObjectTransformationContextFrom(IViewContextSource& source)
{
    m_restorer.reset();
    // The old transformation is gone before the source is asked for its new one.
    ReplaceTransformation(nullptr);
    ReplaceTransformation(source.CreateObjectTransformationContext());
}

bool CSolidraViewContext::ShowsSource(const IViewContextSource* source) const
{
    const IObjectTransformationContext* shown = m_restorer ? nullptr : m_transformation.get();
    return source && shown && shown->GetSource() == source;
}

void CSolidraViewContext::RequestDrawingSort()
{
    CSolidraManager* hub = m_view ? m_view->GetManager() : nullptr;
    const IGeometryEditorUIManager* mode = hub ? hub->GetCurrentEditorUIManager() : nullptr;
    // A non-null mode implies a non-null m_view, since the hub was reached through it.
    if (mode && mode->RequiresDrawingSorting())
        m_view->TriggerDrawingSorting();
}

CObjectTransfContextRestorer::CObjectTransfContextRestorer(CSolidraViewContext& context)
    : m_context(context), m_saved(std::move(context.m_transformation))
{
}

CObjectTransfContextRestorer::~CObjectTransfContextRestorer()
{
    // Assigns directly instead of through ReplaceTransformation, because the saved object was
    // never destroyed and the view needs no notice.
    m_context.m_transformation = std::move(m_saved);
}

CViewIntrinsicVariableValuesRestorer::CViewIntrinsicVariableValuesRestorer(ISolutionContext* solution)
    : m_solution(solution)
{
    if (m_solution)
        m_values = m_solution->GetIntrinsicVariableValues();
}

CViewIntrinsicVariableValuesRestorer::~CViewIntrinsicVariableValuesRestorer()
{
    if (m_solution)
        m_solution->SetIntrinsicVariableValues(m_values);
}

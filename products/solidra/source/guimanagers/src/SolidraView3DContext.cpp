#include "solidra/SolidraView3DContext.h"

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
    m_restorer.reset();
    m_transformation.reset();
}

void CSolidraViewContext::SetObjectTransformationContext(std::unique_ptr<IObjectTransformationContext> context)
{
    m_restorer.reset();
    m_transformation = std::move(context);
}

void CSolidraViewContext::SuspendObjectTransformation()
{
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

void CSolidraViewContext::RefreshObjectTransformationContext(bool)
{
    // No design of this desktop offers view contexts.
    if (!m_restorer)
        m_transformation.reset();
}

CObjectTransfContextRestorer::CObjectTransfContextRestorer(CSolidraViewContext& context)
    : m_context(context), m_saved(std::move(context.m_transformation))
{
}

CObjectTransfContextRestorer::~CObjectTransfContextRestorer()
{
    m_context.m_transformation = std::move(m_saved);
}

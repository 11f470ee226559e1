/*
 * Ties documents, views, frames and document templates together through raw back pointers. A
 * template lists its documents and a document lists its views; each side clears the other's
 * pointer when it goes away, so destruction may happen in any order. Commands travel from a frame
 * to its active view, then to that view's document, and return to the frame if nobody took them.
 */
#include "mfc/DocView.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)
IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CMDIChildWnd, CFrameWnd)
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CDocument::~CDocument()
{
    // The views are not deleted here; clearing the pointer keeps a surviving view's destructor
    // from calling RemoveView on a dead document.
    for (CView* view : m_views)
        view->m_pDocument = nullptr;
    if (m_pDocTemplate)
        m_pDocTemplate->RemoveDocument(this);
}

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::OnCloseDocument()
{
    // Iterates over a copy, because a view deleted while its window closes calls RemoveView and
    // would invalidate iterators into m_views.
    const std::vector<CView*> views = m_views;
    for (CView* view : views)
        view->DestroyWindow();
    DeleteContents();
}

void CDocument::AddView(CView* view)
{
    if (!view || std::find(m_views.begin(), m_views.end(), view) != m_views.end())
        return;
    m_views.push_back(view);
    view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view)
{
    auto it = std::find(m_views.begin(), m_views.end(), view);
    if (it == m_views.end())
        return;
    m_views.erase(it);
    view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender)
{
    // Walks the live list, so an OnUpdate override must not add or remove views. Passing nullptr
    // as sender updates them all.
    for (CView* view : m_views)
        if (view != sender)
            view->OnUpdate(sender, 0, nullptr);
}

CView::~CView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    if (CWnd::OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(id, code, extra, handlerInfo);
}

void CFrameWnd::InitialUpdateFrame(CDocument* document, BOOL visible)
{
    if (document)
        for (CView* view : document->GetViews())
            view->OnInitialUpdate();
    if (visible)
        ActivateFrame();
}

BOOL CFrameWnd::OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo)
{
    // A TRUE here ends the routing, so the active view and its document take precedence over the
    // frame's own handlers.
    if (m_pViewActive && m_pViewActive->OnCmdMsg(id, code, extra, handlerInfo))
        return TRUE;
    return CWnd::OnCmdMsg(id, code, extra, handlerInfo);
}

CDocTemplate::CDocTemplate(UINT resourceID, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                           const CRuntimeClass* viewClass)
    : m_nIDResource(resourceID), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass)
{
}

CDocTemplate::~CDocTemplate()
{
    for (CDocument* document : m_documents)
        document->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument()
{
    CObject* made = m_pDocClass ? m_pDocClass->CreateObject() : nullptr;
    auto* document = dynamic_cast<CDocument*>(made);
    // Covers a missing class, a failed creation and an object that is not a CDocument; that last
    // one is deleted so it doesn't leak.
    if (!document) {
        delete made;
        return nullptr;
    }
    AddDocument(document);
    return document;
}

void CDocTemplate::AddDocument(CDocument* document)
{
    if (!document || std::find(m_documents.begin(), m_documents.end(), document) != m_documents.end())
        return;
    m_documents.push_back(document);
    document->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* document)
{
    auto it = std::find(m_documents.begin(), m_documents.end(), document);
    if (it == m_documents.end())
        return;
    m_documents.erase(it);
    document->m_pDocTemplate = nullptr;
}

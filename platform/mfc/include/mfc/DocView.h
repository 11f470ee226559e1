#pragma once
// Documents, views, frames and document templates. A document template
// knows the run-time classes of its document, frame and view and makes new
// documents by dynamic creation; a document keeps its views, its title and
// its modified flag and receives the commands routed to it; a view shows one
// document in a window; a frame holds views and knows the active one.
#include <vector>

#include "mfc/Wnd.h"

class CArchive;
class CDocTemplate;
class CView;

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument() = default;
    ~CDocument() override;

    virtual BOOL OnNewDocument();
    virtual void DeleteContents() {}
    virtual void Serialize(CArchive& archive) {}
    virtual BOOL IsModified() { return m_bModified; }
    virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != 0; }
    // The accelerators the document's windows use now (null: the frame's own).
    virtual HACCEL GetDefaultAccelerator() { return nullptr; }
    // Closes the document's frames; the document stays for its owner to delete.
    virtual void OnCloseDocument();

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& GetViews() const { return m_views; }
    void UpdateAllViews(CView* sender);
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const CString& title) { m_strTitle = title; }
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    CString m_strTitle;
    bool m_bModified = false;
    std::vector<CView*> m_views;
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    ~CView() override;
    CDocument* GetDocument() const { return m_pDocument; }
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* sender, intptr_t hint, CObject* hintObject) { Invalidate(); }
    // Routes a command to the view's own map, then to its document.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

    CDocument* m_pDocument = nullptr;
};

class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view) { m_pViewActive = view; }
    CDocument* GetActiveDocument() const { return m_pViewActive ? m_pViewActive->GetDocument() : nullptr; }
    virtual void ActivateFrame(int showCommand = -1) { ShowWindow(showCommand == SW_HIDE ? SW_HIDE : SW_SHOW); }
    void InitialUpdateFrame(CDocument* document, BOOL visible);
    // Routes a command to the active view (and its document), then to the frame's own map.
    BOOL OnCmdMsg(UINT id, int code, void* extra, void* handlerInfo) override;

protected:
    CView* m_pViewActive = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNAMIC(CMDIChildWnd)
};

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    CDocTemplate(UINT resourceID, const CRuntimeClass* documentClass, const CRuntimeClass* frameClass,
                 const CRuntimeClass* viewClass);
    ~CDocTemplate() override;

    // A new document of the template's class, added to the template; null
    // when the class makes no document.
    virtual CDocument* CreateNewDocument();
    void AddDocument(CDocument* document);
    void RemoveDocument(CDocument* document);
    const std::vector<CDocument*>& GetDocuments() const { return m_documents; }

    UINT GetResourceID() const { return m_nIDResource; }
    const CRuntimeClass* GetDocumentClass() const { return m_pDocClass; }
    const CRuntimeClass* GetFrameClass() const { return m_pFrameClass; }
    const CRuntimeClass* GetViewClass() const { return m_pViewClass; }

protected:
    UINT m_nIDResource;
    const CRuntimeClass* m_pDocClass;
    const CRuntimeClass* m_pFrameClass;
    const CRuntimeClass* m_pViewClass;
    std::vector<CDocument*> m_documents;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    using CDocTemplate::CDocTemplate;
};

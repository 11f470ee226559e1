#pragma once
// CEditor3D: the base of a module's 3D editor of one design. It makes the
// editor's document through the factory's document template when it is
// constructed (the document knows its editor) and deletes it when it goes;
// it keeps the editor's windows (none are opened here: a module's editor
// opens them), writes their window records as the function "Editor3D" of
// the design data and answers the base operations of IEditor and
// IAnimationDisplay. Basic3DDoc and CEditor3DDoc are the document bases,
// BasicDocBased3DView (DocBased3DView.h) the view base.
#include <vector>

#include "lumenta/Editor.h"
#include "lumenta/EditorFactory.h"
#include "lumenta/DocBased3DView.h"
#include "mfc/DocView.h"

class CEditor3D;
class IDrawing3D;

class Basic3DDoc : public CDocument {
    DECLARE_DYNAMIC(Basic3DDoc)
};

class CEditor3DDoc : public Basic3DDoc {
    DECLARE_DYNAMIC(CEditor3DDoc)
public:
    // The drawings chosen in the editor become the document's selection
    // (the module's document says what that is; the base selects nothing).
    virtual void SelectDrawings(const std::vector<IDrawing3D*>& drawings) {}
    CEditor3D* GetEditor3D() const { return m_pEditor; }
    void SetEditor3D(CEditor3D* editor) { m_pEditor = editor; }

private:
    CEditor3D* m_pEditor = nullptr;
};

class CEditor3D : public IEditor3D, public IAnimationDisplay {
public:
    // The name of the window data's function in the design data.
    static const wchar_t* const kEditor3dFunc;

    CEditor3D(IDesign* design, Editor3DFactory* factory);
    ~CEditor3D() override;
    CEditor3D(const CEditor3D&) = delete;
    CEditor3D& operator=(const CEditor3D&) = delete;

    CEditor3DDoc* GetDocument() const { return m_document; }
    Editor3DFactory* GetFactory() const { return m_factory; }

    // The library's own items of a hot-key list of the menu type (the lists
    // from which the user gives commands their keys): the View list (2)
    // holds the camera commands in a "&View" pop-up; the other types have
    // none (false, `menu` left empty). Without `withKeyTexts` the items'
    // texts carry no key text after a tab.
    static bool GetMenuForHotKey(int type, CMenu& menu, bool withKeyTexts);
    // The library's own items of the design window's menu of the type, in
    // `menu` (loaded afresh): the View menu (2) has the camera commands;
    // false (nothing) for the other types.
    bool GetMenu(int type, IDesignInstance* instance, CMenu*& menu, std::vector<CCmdTarget*>& targets) override;

    // ---- IEditor base operations ----
    IDesign* GetDesignOfEditor() override { return m_design; }
    // Reads nothing of the windows (they open through OpenWindow); kNoError
    // with the function, kKeyNotFound without it.
    io::ReadError Read(const io::CBlock& block) override;
    // Writes "Editor3D" with one window record per open window.
    bool Write(io::CBlock& block) override;
    bool IsWindowOpen(IDesignInstance* instance) override;
    void CloseAllWindows() override;
    void SetWindowText(const AString& text) override { m_windowText = text; }
    const AString& GetWindowText() const { return m_windowText; }
    void RefreshAllViews() override;
    int GetRefreshCount() const { return m_refreshes; }
    IEditorFactory* GetEditorFactory() override { return m_factory; }

    // ---- the drawings the views show ----
    // The editor holds the drawings, not their ownership: the module adds
    // one before the views may show it and removes it before it deletes it.
    // Show option 1 shows the drawing, 2 adds it hidden in every view.
    // Removing a drawing, or putting another in its place, ends the
    // animation of every view first: its frames go while their drawing
    // lives.
    void AddDrawing(IDrawing3D* drawing, IDesignInstance* instance, bool refresh, int showOption);
    void RemoveDrawing(IDrawing3D* drawing, IDesignInstance* instance, bool refresh);
    // The views take the new drawing in the old one's place and read its
    // display data again (the two may be the same drawing).
    void ReplaceDrawing(IDrawing3D* oldDrawing, IDrawing3D* newDrawing, IDesignInstance* instance, bool refresh);
    void HideInAllViews(IDrawing3D* drawing);
    // The drawing hidden or shown again in the document's active view, or
    // in each of its views (hiding in all views also marks the drawing
    // hidden for the views to come).
    void HideInActiveView(IDrawing3D* drawing);
    void ShowInActiveView(IDrawing3D* drawing);
    void ShowInAllViews(IDrawing3D* drawing);
    // Fits the active view (or every view) to the drawings' box; false when
    // no view fitted.
    bool FitToDrawingsBBox(const std::vector<IDrawing3D*>& drawings, bool allViews);
    // The active 3D view of the document (here: its only 3D view, when it
    // has one); a module's editor knows its document's active view.
    virtual BasicDocBased3DView* GetActiveView3D() const;
    bool HoldsDrawing(const IDrawing3D* drawing) const;
    bool IsHiddenInAllViews(const IDrawing3D* drawing) const;
    int GetReplaceCount() const { return m_replacements; }
    // Whether any view of the editor's document is open.
    bool DoesEditorHaveAnyView() const;

    // ---- IAnimationDisplay base operations ----
    bool BeginAnimation() override { return m_animating = true; }
    bool CreateAllFrames() override { return m_animating; }
    bool RefreshAnimation() override { return m_animating; }
    bool OnExportAnimation() override { return m_animating; }
    bool EndAnimation() override
    {
        const bool was = m_animating;
        m_animating = false;
        return was;
    }

private:
    IDesign* m_design;
    Editor3DFactory* m_factory;
    CEditor3DDoc* m_document = nullptr;
    AString m_windowText;
    int m_refreshes = 0;
    int m_replacements = 0;
    struct Shown {
        IDrawing3D* drawing;
        bool hidden;
    };
    std::vector<Shown> m_drawings;
    bool m_animating = false;
    void EndViewAnimations();
    // The document's 3D views: the active one only, or all.
    std::vector<BasicDocBased3DView*> Views3D(bool all) const;
    void SetShown(IDrawing3D* drawing, bool shown, bool allViews);
};

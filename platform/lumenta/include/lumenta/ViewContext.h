#pragma once
// ILumentaContext: what a 3D view tells its drawings while they draw: the
// design instance it shows (never null while drawing) and how the
// selection is emphasised. With emphasised selection, drawings that are not
// selected fade to the de-emphasis transparency while anything is selected
// in the view; with a selection transparency, selected drawings are drawn
// at that transparency. CLumentaContext is a context with settable answers,
// the base of a module's own view context.
class IDesignInstance;

class ILumentaContext {
public:
    virtual ~ILumentaContext() = default;
    virtual IDesignInstance* GetDesignInstance() = 0;
    virtual bool IsAnythingSelectedInView() = 0;
    virtual bool GetIsEmphasizedSelection() = 0;
    virtual float GetDeEmphasisTransparency() = 0;
    virtual bool GetHasSelectionTransparency() = 0;
    virtual float GetSelectionTransparency() = 0;
};

class CLumentaContext : public ILumentaContext {
public:
    explicit CLumentaContext(IDesignInstance* instance = nullptr) : m_instance(instance) {}

    IDesignInstance* GetDesignInstance() override { return m_instance; }
    bool IsAnythingSelectedInView() override { return m_anythingSelected; }
    bool GetIsEmphasizedSelection() override { return m_emphasized; }
    float GetDeEmphasisTransparency() override { return m_deEmphasis; }
    bool GetHasSelectionTransparency() override { return m_hasSelectionTransparency; }
    float GetSelectionTransparency() override { return m_selectionTransparency; }

    void SetDesignInstance(IDesignInstance* instance) { m_instance = instance; }
    void SetAnythingSelected(bool on) { m_anythingSelected = on; }
    // Emphasised selection with the fading of the drawings that are not selected.
    void SetEmphasizedSelection(bool on, float deEmphasisTransparency)
    {
        m_emphasized = on;
        m_deEmphasis = deEmphasisTransparency;
    }
    void SetSelectionTransparency(bool on, float transparency)
    {
        m_hasSelectionTransparency = on;
        m_selectionTransparency = transparency;
    }

private:
    IDesignInstance* m_instance;
    bool m_anythingSelected = false;
    bool m_emphasized = false;
    float m_deEmphasis = 0.8f;
    bool m_hasSelectionTransparency = false;
    float m_selectionTransparency = 0;
};

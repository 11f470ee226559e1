// The animation a 3D view shows: frames of its drawings, one set per
// variation, made once and shown one set at a time in place of the drawings
// that made them.
#include "lumenta/Drawing3D.h"
#include "lumenta/DocBased3DView.h"

// Between BeginAnimation and CreateAllFrames the frames vector is empty; afterwards it is as long
// as variations. The current index stays -1 until RefreshAnimation first shows a set.
struct BasicDocBased3DView::Animation {
    AString variable;
    std::vector<VariableValues> variations;
    std::vector<AnimationFrames> frames; // one set per variation once made
    int current = -1;
};

void BasicDocBased3DView::ReleaseAnimationFrames(AnimationFrames& frames)
{
    for (auto& [drawing, record] : frames)
        if (record.frame) {
            // The record owns its frame through a raw pointer, so clearing the map alone would
            // leak it. Release has to come before the delete.
            record.frame->Release();
            delete record.frame;
            record.frame = nullptr;
        }
    frames.clear();
}

// Copies the variable and variations, so the caller need not keep them. Nothing changes on screen
// until frames are made and one is shown.
bool BasicDocBased3DView::BeginAnimation(const AString& variable, const std::vector<VariableValues>& variations)
{
    if (m_animation || variations.empty())
        return false;
    m_animation = std::make_unique<Animation>();
    m_animation->variable = variable;
    m_animation->variations = variations;
    return true;
}

bool BasicDocBased3DView::CreateAllFrames()
{
    ILumentaContext* context = GetDrawContext();
    if (!m_animation || !context)
        return false;
    // Frames from an earlier call are freed first, since assign would drop their raw pointers
    // undeleted.
    for (AnimationFrames& frames : m_animation->frames)
        ReleaseAnimationFrames(frames);
    m_animation->frames.assign(m_animation->variations.size(), {});
    std::vector<INamedDrawing3D*> drawings;
    GetShownDrawings(drawings);
    for (size_t i = 0; i < m_animation->variations.size(); ++i) {
        const CAnimationContext animation(m_animation->variations[i], m_animation->variable, context);
        for (INamedDrawing3D* drawing : drawings) {
            auto* maker = dynamic_cast<IAnimationFrameMaker*>(drawing);
            // A null drawing also ends here, because the cast of null is null. Skipped drawings
            // get no entry, so RefreshTo draws them live.
            if (!maker || !drawing->IsVisible())
                continue;
            CAnimationFrameRecord record;
            maker->CreateAnimationFrame(animation, record);
            // The copy in the map takes over the frame. Three variations of two drawings make six
            // records.
            m_animation->frames[i][drawing] = record;
        }
    }
    return true;
}

bool BasicDocBased3DView::RefreshAnimation(int frame)
{
    // Checked against the frames, not the variations, so this fails until CreateAllFrames has run.
    if (!m_animation || frame < 0 || frame >= static_cast<int>(m_animation->frames.size()))
        return false;
    m_animation->current = frame;
    // Points into the animation's own vector and is valid only while that set exists.
    m_animationFrames = &m_animation->frames[static_cast<size_t>(frame)];
    OnDraw();
    return true;
}

const VariableValues* BasicDocBased3DView::GetAnimationVariation(int frame) const
{
    if (!m_animation || frame < 0 || frame >= static_cast<int>(m_animation->variations.size()))
        return nullptr;
    return &m_animation->variations[static_cast<size_t>(frame)];
}

bool BasicDocBased3DView::StepAnimation()
{
    if (!m_animation || m_animation->frames.empty())
        return false;
    const int count = static_cast<int>(m_animation->frames.size());
    // Wraps at the end: with three sets, -1 leads to 0 and 2 leads back to 0.
    return RefreshAnimation((m_animation->current + 1) % count);
}

bool BasicDocBased3DView::EndAnimation()
{
    if (!m_animation)
        return false;
    // Cleared before the frames are freed, so that no drawing can reach a deleted one.
    m_animationFrames = nullptr;
    for (AnimationFrames& frames : m_animation->frames)
        ReleaseAnimationFrames(frames);
    m_animation.reset();
    return true;
}

int BasicDocBased3DView::GetCurrentFrame() const
{
    return m_animation ? m_animation->current : -1;
}

int BasicDocBased3DView::GetAnimationFrameCount() const
{
    // Counts variations, so the number is known before any frame is made.
    return m_animation ? static_cast<int>(m_animation->variations.size()) : 0;
}

const AString* BasicDocBased3DView::GetAnimatedVariable() const
{
    return m_animation ? &m_animation->variable : nullptr;
}

bool BasicDocBased3DView::GetAnimationFrameBox(INamedDrawing3D* drawing, int frame, double low[3],
                                               double high[3]) const
{
    if (!m_animation || frame < 0 || frame >= static_cast<int>(m_animation->frames.size()))
        return false;
    const AnimationFrames& frames = m_animation->frames[static_cast<size_t>(frame)];
    auto found = frames.find(drawing);
    if (found == frames.end() || !found->second.frame)
        return false;
    for (int i = 0; i < 3; ++i) {
        low[i] = found->second.low[i];
        high[i] = found->second.high[i];
    }
    return true;
}

// The frame stays owned by the animation, and callers must not delete it or keep it past
// EndAnimation.
IFrame3D* BasicDocBased3DView::GetShownAnimationFrame(INamedDrawing3D* drawing) const
{
    if (!m_animationFrames)
        return nullptr;
    const auto found = m_animationFrames->find(drawing);
    return found == m_animationFrames->end() ? nullptr : found->second.frame;
}

#pragma once
// CModel: the base of every model of the window system (windows, controls,
// menus, status panes, tree items). Each change of a model is told to its
// observers at once, after the model changed; a window of a real window
// system shows the models through an observer, and tests watch them the
// same way. Observers are not owned; one that goes away removes itself
// first. An observer may add or remove observers while it is told: those
// added are told from the next change on, those removed are not told again.
#include <cstddef>
#include <vector>

namespace winsys {

class CModel;

// What changed in a model.
enum class ModelChangeKind {
    kText,      // text or caption
    kRect,      // position or size
    kVisible,
    kEnabled,
    kFocus,
    kItems,     // items of a list, combo box, menu, tree or status bar
    kSelection, // selected item
    kCheck,     // check state
    kRange,     // range or position of a slider or spin
    kChildren,  // a child window was added or removed
    kInvalidate,// the window was asked to repaint
    kColumns,   // columns of a grid: their titles or widths
    kStyle,     // style bits (a push button became the default one or stopped being it) or the font
    kDestroyed, // the model is going away
};

struct ModelChange {
    const CModel* model = nullptr;
    ModelChangeKind kind = ModelChangeKind::kText;
    // The item concerned (items, selection), else -1.
    int index = -1;
};

class IModelObserver {
public:
    virtual ~IModelObserver() = default;
    virtual void OnModelChanged(const ModelChange& change) = 0;
};

class CModel {
public:
    CModel() = default;
    // A copy has no observers.
    CModel(const CModel&) {}
    CModel& operator=(const CModel&) { return *this; }
    virtual ~CModel() = default;

    void AddObserver(IModelObserver* observer);
    void RemoveObserver(IModelObserver* observer);
    size_t GetObserverCount() const { return m_observers.size(); }

protected:
    void Notify(ModelChangeKind kind, int index = -1) const;

private:
    std::vector<IModelObserver*> m_observers;
};

} // namespace winsys

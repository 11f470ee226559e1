#pragma once
// Dependency actions of the geometry core, walked over the dependency graph
// with DependencyObject::ExecuteAction:
// - CObjectUsesIntrinsicAction finds objects whose own definition uses the
//   intrinsic variables _t, _u, _v (allowed, with the flag, only for the
//   parameter of equation curves and surfaces);
// - CollectObjectsWithVariables finds objects whose own record uses one of
//   the named design variables;
// - CReferenceToTopLevelPartAction finds history elements and face
//   coordinate systems that refer to a top-level part;
// - CDeleteDependentElementsAction collects what must go with a deleted
//   element: whole parts, points, planes and coordinate systems.
// Every action keeps pointers it does not own and lives for one walk.
#include <set>
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/DependencyObject.h"

class CGeometryDependencyObject;
class Variable;

class CObjectUsesIntrinsicAction : public DependencyAction {
public:
    explicit CObjectUsesIntrinsicAction(bool allowEquationParameters) : m_allowEquationParameters(allowEquationParameters) {}
    bool Execute(DependencyObject* node) override;
    const std::vector<std::pair<CGeometryDependencyObject*, Variable*>>& GetFound() const { return m_found; }

private:
    std::vector<std::pair<CGeometryDependencyObject*, Variable*>> m_found;
    bool m_allowEquationParameters;
};

class CollectObjectsWithVariables : public DependencyAction {
public:
    explicit CollectObjectsWithVariables(std::vector<AString> names) : m_names(std::move(names)) {}
    // Always true, so that the walk goes on.
    bool Execute(DependencyObject* node) override;
    const std::set<CGeometryDependencyObject*>& GetObjects() const { return m_objects; }

private:
    std::vector<AString> m_names;
    std::set<CGeometryDependencyObject*> m_objects;
};

class CReferenceToTopLevelPartAction : public DependencyAction {
public:
    explicit CReferenceToTopLevelPartAction(int mode) : m_mode(mode) {}
    // False (the walk stops) at an element that refers to a top-level part.
    bool Execute(DependencyObject* node) override;
    void GetFoundObjects(std::vector<CGeometryDependencyObject*>& objects) const;

private:
    int m_mode;
    std::set<CGeometryDependencyObject*> m_found;
};

class CDeleteDependentElementsAction : public DependencyAction {
public:
    explicit CDeleteDependentElementsAction(int mode) : m_mode(mode) {}
    // Always true, so that the walk goes on.
    bool Execute(DependencyObject* node) override;
    void GetResults(std::set<CGeometryDependencyObject*>& visited, std::set<int>& topLevelParts,
                    std::set<int>& operandParts, std::set<int>& points, std::set<int>& planes,
                    std::set<int>& coordinateSystems) const;

private:
    int m_mode;
    std::set<CGeometryDependencyObject*> m_visited;
    std::set<int> m_topLevelParts;
    std::set<int> m_operandParts;
    std::set<int> m_points;
    std::set<int> m_planes;
    std::set<int> m_coordinateSystems;
};

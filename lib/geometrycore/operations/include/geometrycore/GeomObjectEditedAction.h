#pragma once
// The action an edit runs over the edited object and its dependants: each
// node gets the edited mark, loses its cached result in the main instance and
// is listed in the command info.
#include "halvane/DependencyObject.h"

class CGeomObjectEditedAction : public DependencyAction {
public:
    explicit CGeomObjectEditedAction(int mode) : m_mode(mode) {}
    bool Execute(DependencyObject* node) override;

private:
    int m_mode;
};

#include "geomkernel/BaseTransfAnimatable3D.h"

IAnimationDesign* CBaseTransfAnimatable3D::GetDesignVariableValues(const VariableValues& values,
                                                                   VariableInfoMap& info,
                                                                   IAnimationViewContext* view)
{
    IAnimationDesign* design = view ? view->GetAnimationDesign() : nullptr;
    if (!design)
        return nullptr;
    VariableInfoMap found;
    if (design->GetVariableInfo(view->GetDesignInstanceObject(), values, found))
        info.insert(found.begin(), found.end());
    return design;
}

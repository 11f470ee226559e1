#include "geometrycore/GeomObjectEditedAction.h"

#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "halvane/Diagnostics.h"

bool CGeomObjectEditedAction::Execute(DependencyObject* node)
{
    if (m_mode != 1) {
        TAV_ASSERT_TEXT(false, "0");
        return false;
    }
    auto* geomObj = dynamic_cast<CGeometryDependencyObject*>(node);
    TAV_ASSERT_TEXT(geomObj, "geomObj");
    if (!geomObj)
        return true;
    TAV_ASSERT_TEXT((geomObj->GetFlags() & 0x300) == 0, "geomObj->GeometryFlagsExist() == false");
    geomObj->SetFlags(geomObj->GetFlags() | kGeometryFlagEdited);
    IGeometryCoreManager* mgr = geomObj->GetGeometryManager();
    if (IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr)
        main->ForgetObject(geomObj->GetID());
    CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr;
    TAV_ASSERT_TEXT(info, "cmdInfo");
    geomObj->AddToCommandInfo(info);
    return true;
}

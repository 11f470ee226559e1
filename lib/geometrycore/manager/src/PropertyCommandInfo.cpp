#include "geometrycore/PropertyCommandInfo.h"

#include "geomkernel/UndoManager.h"
#include "geometrycore/GeometryManager.h"
#include "halvane/Diagnostics.h"

std::vector<AString> CollectEditedVariables(IUndoManager* undo, long mask, bool& valueEdited)
{
    valueEdited = false;
    std::vector<AString> names;
    if (!undo)
        return names;
    for (int key : {kProjectPropertyInfoKey, kDesignPropertyInfoKey}) {
        TarvexCommandInfo* info = undo->GetInfo(key);
        if (!info)
            continue;
        auto* propInfo = dynamic_cast<PropertyCommandInfo*>(info);
        TAV_ASSERT_TEXT(propInfo, "propInfo");
        if (!propInfo)
            continue;
        for (const PropertyCommandInfo::Property& p : propInfo->GetProperties()) {
            if (!(p.flags & mask))
                continue;
            names.push_back(p.name);
            if (p.flags & PropertyCommandInfo::kVariableValueEdited)
                valueEdited = true;
        }
    }
    return names;
}

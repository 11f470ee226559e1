#pragma once
// The operation type table: the persisted type name and the command name of
// every operation kind (OperationFactory.h makes the objects by type name).
#include "geomkernel/OperationKind.h"
#include "halvane/AString.h"

struct OperationTypeRow {
    const wchar_t* typeName;
    const wchar_t* commandName;
};
inline constexpr int kOperationTypeCount = IGeometryOperationKinds::kDummyOperation + 1;
extern const OperationTypeRow kOperationTypeTable[kOperationTypeCount];

// The command name of the type; empty for a type outside the table.
void GetOperationCommandName(int operationType, AString& name);
AString GetOperationTypeName(int operationType);

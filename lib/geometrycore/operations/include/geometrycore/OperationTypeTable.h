#pragma once
// The operation type table (persisted type name and command name of every
// operation kind) and the factory that recreates history objects from their
// persisted type names.
#include "geomkernel/OperationKind.h"
#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/ReadError.h"
#include "halvane/StreamioBlockObject.h"

class CGeometryDependencyObject;
class CGeomOperationsManager;

struct OperationTypeRow {
    const wchar_t* typeName;
    const wchar_t* commandName;
};
inline constexpr int kOperationTypeCount = IGeometryOperationKinds::kDummyOperation + 1;
extern const OperationTypeRow kOperationTypeTable[kOperationTypeCount];

// The command name of the type; empty for a type outside the table.
void GetOperationCommandName(int operationType, AString& name);
AString GetOperationTypeName(int operationType);

// A new, empty object of the class persisted under the name, or null.
CGeometryDependencyObject* CreateOperationOfType(CGeomOperationsManager* oprnsMgr, const AString& typeName);
// Reads "OperationType", makes the object and lets it read the block; adds
// the read errors to `error`. Null (error -2) for an unknown type name, null
// when the object's read ends at -1.
CGeometryDependencyObject* ReadOperation(CGeomOperationsManager* oprnsMgr, const io::CBlock& block,
                                         io::CReadError& error, CDataExchangeContext& context);
CGeometryDependencyObject* ReadOperationBlock(CGeomOperationsManager* oprnsMgr, const io::CBlock& block,
                                              io::CReadError& error);

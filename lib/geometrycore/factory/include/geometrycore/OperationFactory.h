#pragma once
// The factory of history objects: it knows every operation kind and makes
// the object persisted under a type name of the operation type table.
#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/ReadError.h"
#include "halvane/StreamioBlockObject.h"

class CGeometryDependencyObject;
class IOperationsManager;

// A new, empty object of the class persisted under the name, or null.
CGeometryDependencyObject* CreateOperationOfType(IOperationsManager* oprnsMgr, const AString& typeName);
// Reads "OperationType", makes the object and lets it read the block; adds
// the read errors to `error`. Null (error -2) for an unknown type name, null
// when the object's read ends at -1.
CGeometryDependencyObject* ReadOperation(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                         io::CReadError& error, CDataExchangeContext& context);
CGeometryDependencyObject* ReadOperationBlock(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                              io::CReadError& error);

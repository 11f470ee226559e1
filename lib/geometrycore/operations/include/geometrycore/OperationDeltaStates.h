#pragma once
// Undo records of single history objects: the suppression flag of an
// operation, the reference coordinate system of an object, and a part name
// in the part-name server.
#include "halvane/AString.h"
#include "halvane/DeltaState.h"

class CCoordinateSystem;
class CGeometryDependencyObject;
class CGeometryOperation;
class CTarvexCachedNameServer;

class COperationSuppressionDeltaState : public TarvexDeltaState {
public:
    COperationSuppressionDeltaState(CGeometryOperation* operation, bool applied)
        : TarvexDeltaState(applied), m_operation(operation) {}
    // Both directions flip the flag.
    void UndoIt() override;
    void RedoIt() override;

private:
    CGeometryOperation* m_operation;
};

class COperationCSDeltaState : public TarvexDeltaState {
public:
    COperationCSDeltaState(CCoordinateSystem* oldCS, CCoordinateSystem* newCS, CGeometryDependencyObject* object,
                           bool applied)
        : TarvexDeltaState(applied), m_oldCS(oldCS), m_newCS(newCS), m_object(object) {}
    void UndoIt() override;
    void RedoIt() override;

private:
    void Switch(CCoordinateSystem* from, CCoordinateSystem* to);
    CCoordinateSystem* m_oldCS;
    CCoordinateSystem* m_newCS;
    CGeometryDependencyObject* m_object;
};

class CNameDeltaState : public TarvexDeltaState {
public:
    CNameDeltaState(CTarvexCachedNameServer* nameServer, bool applied)
        : TarvexDeltaState(applied), m_nameServer(nameServer) {}
    void Set(const AString& nameTakingEffect, const AString& nameGivenUp)
    {
        m_newName = nameTakingEffect;
        m_oldName = nameGivenUp;
    }
    void UndoIt() override;
    void RedoIt() override;

private:
    AString m_newName;
    AString m_oldName;
    CTarvexCachedNameServer* m_nameServer;
};

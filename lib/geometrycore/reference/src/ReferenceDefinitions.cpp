/*
 * Implements the definitions of reference planes and points, each joining an operation that holds
 * the geometric parameters with attributes such as name and colour. The shared template does the
 * renaming, colouring and block exchange, and calls the derived RecordUndoSnapshot before it
 * changes an attribute. Resulting geometry is not kept here: roots, normals and positions are
 * asked of the main model instance by operation ID. Planes of a coordinate system derive their
 * name from that system and refuse changes of name and colour. The readers at the end start with a
 * definition that has no operation and fill it from a block.
 */
#include "geometrycore/ReferenceDefinitions.h"

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomStreamioBlockObject.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

namespace {
// Null, after an assertion, when the manager or its main instance is absent; the callers then fall
// back to a default plane or to false.
IModelInstance* MainInstanceOf(IOperationsManager* oprnsMgr)
{
    IGeometryCoreManager* mgr = oprnsMgr ? oprnsMgr->GetGeometryManager() : nullptr;
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    TAV_ASSERT_TEXT(main, "mgrInst");
    return main;
}

// The undo snapshot of the attributes, and the object filed as changed in
// the open command info unless it is filed already.
void SnapshotAttributes(IOperationsManager* oprnsMgr, MUndoableObject& attributes, int id,
                        bool (CGeometryTarvexCommandInfo::*isChanged)(int) const,
                        void (CGeometryTarvexCommandInfo::*addChanged)(int))
{
    IGeometryCoreManager* mgr = oprnsMgr ? oprnsMgr->GetGeometryManager() : nullptr;
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    // Just the attributes are handed over, not the operation, and this must happen before the
    // caller modifies them.
    if (undo)
        undo->AddObjectToUndo(&attributes);
    if (CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr) {
        // The two member pointers choose the plane or the point list, which lets both kinds share
        // this function.
        if (!(info->*isChanged)(id))
            (info->*addChanged)(id);
        info->AddInfoType(2);
    }
}

// Takes ownership of the definition. Only kBadValue discards it and gives null; with another
// status, such as kUnknownWord, the definition is returned and the status is added to error, so
// callers must look at both.
template <class Definition>
Definition* ReadDefinition(Definition* definition, const io::CBlock& block, io::CReadError& error)
{
    // DoDataExchange takes a block it may modify, since the same method also writes, so it works
    // on a copy of the const input.
    io::CBlock copy = block;
    const io::ReadError status = definition->DoDataExchange(copy, true);
    if (status == io::kBadValue) {
        delete definition;
        error += io::kBadValue;
        return nullptr;
    }
    error += status;
    return definition;
}
} // namespace

// ---- shared ----

template <class Operation, class Attributes>
void CReferenceDefinition<Operation, Attributes>::RenameWithUndo(const AString& name)
{
    // Copied first, because the old name is still needed after the attributes have received the
    // new one.
    const AString old = m_attributes.GetName();
    RecordUndoSnapshot();
    m_attributes.SetName(name);
    if (m_oprnsMgr)
        m_oprnsMgr->SetNameWithUndo(old, name);
}

template <class Operation, class Attributes>
void CReferenceDefinition<Operation, Attributes>::SetPastedName(const AString& name)
{
    // Unlike RenameWithUndo, this does not pass the present name on as the old one, so the name
    // server is not told that the present name was replaced.
    RecordUndoSnapshot();
    m_attributes.SetName(name);
    if (m_oprnsMgr)
        m_oprnsMgr->SetNameWithUndo(AString(), name);
}

template <class Operation, class Attributes>
int CReferenceDefinition<Operation, Attributes>::ReplaceColorWithUndo(int color)
{
    // Read before the write, so that the caller receives the colour that was replaced.
    const int previous = m_attributes.GetPackedColor();
    RecordUndoSnapshot();
    m_attributes.SetPackedColor(color);
    return previous;
}

template <class Operation, class Attributes>
bool CReferenceDefinition<Operation, Attributes>::SetColorWithUndo(int red, int green, int blue)
{
    RecordUndoSnapshot();
    m_attributes.SetColor(red, green, blue);
    // There is no failure path here; the false result belongs to planes of coordinate systems,
    // which refuse a colour.
    return true;
}

template <class Operation, class Attributes>
long CReferenceDefinition<Operation, Attributes>::OperationID() const
{
    TAV_ASSERT_TEXT(m_operation, "m_operation");
    // A definition created for reading has no operation until ReadOperation succeeds, and reports
    // invalidID until then.
    return m_operation ? m_operation->GetID() : id::invalidID;
}

template <class Operation, class Attributes>
io::ReadError CReferenceDefinition<Operation, Attributes>::ExchangeDefinition(io::CBlock& block, bool reading)
{
    io::CReadError err = ExchangeAttributes(block, reading);
    // Attributes come first and the operation second in both directions. Errors are summed, so a
    // fault in the attributes does not keep the operation from being read or written.
    if (reading)
        err += ReadOperation(block);
    else if (!WriteOperation(block))
        err += io::kUnknownWord;
    ClearReadStatus();
    RecordError(err);
    return err;
}

template <class Operation, class Attributes>
io::ReadError CReferenceDefinition<Operation, Attributes>::ExchangeAttributes(io::CBlock& block, bool reading)
{
    return ExchangeSubBlock(m_attributes, block, reading);
}

template <class Operation, class Attributes>
bool CReferenceDefinition<Operation, Attributes>::WriteOperation(io::CBlock& block) const
{
    TAV_ASSERT_TEXT(m_operation, "m_operation");
    if (!m_operation)
        return false;
    // The qualified call bypasses overrides of GetBlockName, so the block gets the base class name
    // whatever the concrete operation is called. ReadOperation searches for the fixed word
    // "Operation", and the two must agree for stored definitions to be readable.
    io::CBlock& sub = block.AddBlock(m_operation->CGeometryDependencyObject::GetBlockName());
    CDataExchangeContext context = CGeomStreamioBlockObject::DefaultContext();
    // Every status other than kNoError counts as failure, which the callers report as
    // kUnknownWord.
    return m_operation->DoDataExchange(sub, false, context) == io::kNoError;
}

template <class Operation, class Attributes>
io::ReadError CReferenceDefinition<Operation, Attributes>::ReadOperation(const io::CBlock& block)
{
    io::CReadError err;
    const io::CBlock* sub = block.FindBlock(L"Operation");
    if (!sub) {
        // A definition is useless without its operation, so a missing block raises kBadValue, the
        // status on which ReadDefinition drops the definition.
        err += io::kBadValue;
        return err;
    }
    CGeometryDependencyObject* object = m_oprnsMgr ? m_oprnsMgr->ReadOperationBlock(*sub, err) : nullptr;
    TAV_ASSERT_TEXT(object, "0");
    auto* operation = dynamic_cast<Operation*>(object);
    TAV_ASSERT_TEXT(!object || operation, "m_operation");
    // A block may hold a valid operation of the wrong class, for example a point operation inside
    // a plane definition. It is deleted here, as m_operation will not take it over.
    if (object && !operation) {
        delete object;
        err += io::kBadValue;
    }
    // On failure this stores null, which also releases an operation held before.
    m_operation.reset(operation);
    return err;
}

// The template bodies are in this source file, so other translation units can link only against
// the pairs instantiated here; a further kind of definition needs its own line.
template class CReferenceDefinition<CPlaneOperation, CPlaneAttributes>;
template class CReferenceDefinition<CPointOperation, CPointAttributes>;

// ---- planes ----

CPlane3DDefinition::CPlane3DDefinition(CPlaneOperation* operation, IOperationsManager* oprnsMgr)
    : CReferenceDefinition(operation, oprnsMgr)
{
    TAV_ASSERT_TEXT(operation, "m_operation");
}

// Used for reading: the operation is still null, so the assertion of the other constructor is left
// out.
CPlane3DDefinition::CPlane3DDefinition(IOperationsManager* oprnsMgr) : CReferenceDefinition(nullptr, oprnsMgr) {}

void CPlane3DDefinition::RecordUndoSnapshot()
{
    SnapshotAttributes(m_oprnsMgr, m_attributes, static_cast<int>(GetID()), &CGeometryTarvexCommandInfo::IsPlaneChanged,
                       &CGeometryTarvexCommandInfo::AddChangedPlaneID);
}

CPlane3D CPlane3DDefinition::CachedPlane() const
{
    // Without a main instance this default plane is returned, so GetRoot and GetNormal write three
    // values in either case.
    CPlane3D plane;
    if (IModelInstance* main = MainInstanceOf(m_oprnsMgr))
        main->GetPlane3D(static_cast<int>(GetID()), plane);
    return plane;
}

void CPlane3DDefinition::GetRoot(double root[3]) const
{
    const CPlane3D plane = CachedPlane();
    for (int i = 0; i < 3; ++i)
        root[i] = plane.Origin()[i];
}

void CPlane3DDefinition::GetNormal(double normal[3]) const
{
    const CPlane3D plane = CachedPlane();
    for (int i = 0; i < 3; ++i)
        normal[i] = plane.Normal()[i];
}

bool CPlane3DDefinition::IsPointOnPlane(const CPos3D& point) const
{
    IModelInstance* main = MainInstanceOf(m_oprnsMgr);
    const CPlane3D* plane = main ? main->GetPlane(static_cast<int>(GetID())) : nullptr;
    // A non-null plane implies a non-null main instance, so the tolerance can be fetched without
    // another test. An unknown plane gives false.
    return plane && plane->Contains(point, main->GetModelingTolerance());
}

// ---- planes of coordinate systems ----

namespace {
// Indexed by plane type and used as the stored words, so order and spelling are part of the block
// format. Type 2 is stored as "ZX" although GetName shows it as "XZ".
const wchar_t* const kPlaneWords[] = {L"XY", L"YZ", L"ZX", L"Dummy"};
}

CCSPlane3DDefinition::CCSPlane3DDefinition(CPlaneOperation* operation, IOperationsManager* oprnsMgr,
                                           CCoordinateSystem* cs, int planeType)
    : CPlane3DDefinition(operation, oprnsMgr), m_pParentCS(cs), m_planeType(planeType)
{
}

CCSPlane3DDefinition::CCSPlane3DDefinition(IOperationsManager* oprnsMgr) : CPlane3DDefinition(oprnsMgr) {}

const AString& CCSPlane3DDefinition::GetName() const
{
    // Types outside 0 to 2 share the last word: for a system named "CS1", type 2 gives "CS1:XZ",
    // while 3 or 7 gives "CS1:Dummy".
    const int type = m_planeType >= 0 && m_planeType < 3 ? m_planeType : 3;
    const AString word = type == 2 ? AString(L"XZ") : AString(kPlaneWords[type]);
    // The text is composed anew on each call, so it follows a rename of the system. It is kept in
    // m_name because a reference is returned, and a later call overwrites what that reference
    // shows.
    m_name = (m_pParentCS ? m_pParentCS->GetName() : AString()) + L":" + word;
    return m_name;
}

void CCSPlane3DDefinition::SetName(const AString&)
{
    // The name follows from the system and the plane type, so there is nothing to set; a call
    // asserts and changes nothing.
    TAV_ASSERT_TEXT(false, "0");
}

int CCSPlane3DDefinition::SetColorValue(int)
{
    TAV_ASSERT_TEXT(false, "0");
    // No colour was replaced, so -1 is returned in place of a previous one.
    return -1;
}

bool CCSPlane3DDefinition::SetColor(int, int, int)
{
    TAV_ASSERT_TEXT(false, "0");
    return false;
}

io::ReadError CCSPlane3DDefinition::DoDataExchange(io::CBlock& block, bool reading)
{
    // Plane type, system ID and operation are exchanged, but not the attributes, which
    // ExchangeDefinition handles for the other definitions.
    io::CReadError err;
    AString word = kPlaneWords[m_planeType >= 0 && m_planeType < 4 ? m_planeType : 3];
    err += io::DoDataExchange(block, reading, L"PlaneType", word);
    long csID = id::invalidID;
    if (reading) {
        // Type 3 is set first, so an unrecognised word ends as "Dummy"; "YZ", for instance,
        // matches index 1.
        m_planeType = 3;
        for (int i = 0; i < 4; ++i)
            if (word == kPlaneWords[i])
                m_planeType = i;
        err += io::DoDataExchange(block, true, L"RefCSID", csID);
        m_pParentCS = m_oprnsMgr ? m_oprnsMgr->FindCoordinateSystem(static_cast<int>(csID)) : nullptr;
        // An ID that finds no system falls back to the global one, so the plane still gets a
        // parent if the manager knows that system.
        if (!m_pParentCS && m_oprnsMgr)
            m_pParentCS = m_oprnsMgr->FindCoordinateSystem(IOperationsManager::kGlobalCSID);
        TAV_ASSERT_TEXT(m_pParentCS, "m_pParentCS");
        err += ReadOperation(block);
    } else {
        TAV_ASSERT_TEXT(m_pParentCS, "m_pParentCS");
        csID = m_pParentCS ? m_pParentCS->GetID() : id::invalidID;
        io::DoDataExchange(block, false, L"RefCSID", csID);
        if (!WriteOperation(block))
            err += io::kUnknownWord;
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- points ----

CPoint3DDefinition::CPoint3DDefinition(CPointOperation* operation, IOperationsManager* oprnsMgr)
    : CReferenceDefinition(operation, oprnsMgr)
{
    TAV_ASSERT_TEXT(operation, "m_operation");
}

CPoint3DDefinition::CPoint3DDefinition(IOperationsManager* oprnsMgr) : CReferenceDefinition(nullptr, oprnsMgr) {}

void CPoint3DDefinition::RecordUndoSnapshot()
{
    SnapshotAttributes(m_oprnsMgr, m_attributes, static_cast<int>(GetID()), &CGeometryTarvexCommandInfo::IsPointChanged,
                       &CGeometryTarvexCommandInfo::AddChangedPointID);
}

bool CPoint3DDefinition::GetPosition(CPos3D& position) const
{
    IModelInstance* main = MainInstanceOf(m_oprnsMgr);
    // False means there is no main instance or it could not supply the position, so the output
    // should be used only on true.
    return main && main->GetPointPosition(static_cast<int>(GetID()), position);
}

// ---- readers ----

CPlane3DDefinition* ReadPlaneDefinition(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                        io::CReadError& error)
{
    // The new definition belongs to ReadDefinition, which either deletes it or returns it to the
    // caller to own.
    return ReadDefinition(new CPlane3DDefinition(oprnsMgr), block, error);
}

CCSPlane3DDefinition* ReadCSPlaneDefinition(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                            io::CReadError& error)
{
    // The coordinate systems must already be known to the manager, since the parent is looked up
    // during this read and otherwise becomes the global system.
    return ReadDefinition(new CCSPlane3DDefinition(oprnsMgr), block, error);
}

CPoint3DDefinition* ReadPointDefinition(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                        io::CReadError& error)
{
    return ReadDefinition(new CPoint3DDefinition(oprnsMgr), block, error);
}

#pragma once
// IGeometryCoreManager: the design's geometry manager as the history objects,
// the operations manager, the model instances and the interrogation manager
// see it: what IGeometryManager answers the shared records, the model's
// instances and kernel, the services of the host (undo, user interface,
// utility functions, progress) and the open operation bracket. The geometry
// manager owns the operations manager and the instances; pointers it
// answers are not owned by the caller.
#include <memory>
#include <vector>

#include "geomkernel/IGeometryManager.h"
#include "geometrycore/GeometryManagerOwner.h"
#include "geometrycore/IOperationsManager.h" // the covariant return of GetGeomOperationsManager
#include "halvane/Geometry3D.h"

class CDataExchangeContext;
class CGeometryTarvexCommandInfo;
class CUserDefinedPrimitiveParameters;
class IHistoryPart;
class IModelInstance;
class INativeKernel;
class ISolidraUtilityFunctions;
class IUndoManager;
namespace io {
class CBlock;
}

// A face, edge or vertex that a primitive plug-in names by a position on it.
struct NamedPosition {
    AString name;
    CPos3D position; // model units
};

class IGeometryCoreManager : public IGeometryManager {
public:
    // ---- the model ----
    IOperationsManager* GetGeomOperationsManager() override = 0;
    virtual IOperationsManager* GetGeomOperationsManagerImpl() const = 0;
    // The main instance (the design's current variation); null before one exists.
    virtual IModelInstance* GetMainInstance() const = 0;
    // The instance of the variation (null: the main one); null when none is kept.
    virtual IModelInstance* GetInstanceImpl(const VariableValues* variation) const = 0;
    // The part's body in every instance (null where it has none); the count.
    virtual int GetPartBodiesInAllInstances(int partID, std::vector<IBody*>& bodies) const = 0;
    virtual INativeKernel* GetMainKernel() const = 0;

    // ---- the host's services (each may be null) ----
    virtual IUndoManager* GetUndoManager() const = 0;
    virtual IGeometryUIManager* GetUIManager() const = 0;
    virtual ISolidraUtilityFunctions* GetUtilityFunctions() const = 0;

    // ---- the operation bracket ----
    virtual bool StartOperation(IProgressMonitor* monitor, bool isUndoable) = 0;
    virtual bool EndOperation() = 0;
    virtual bool IsStartOperationCalled() const = 0;
    // The command info of the open bracket; null outside one.
    virtual CGeometryTarvexCommandInfo* GetStateChangeInfo() const = 0;
    virtual IProgressMonitor* GetProgressMonitor() const = 0;
    // Change kinds: 16 new, 4 edited, 8 deleted.
    virtual void NotifyPartChanged(int kind, IHistoryPart* part) = 0;

    // ---- state of the design ----
    virtual bool GetSkipLegacyTranslation() const = 0;
    virtual void SetModelCorrupted() = 0;
    // False only for a planar (XZ) model reaching below x = 0; a size the
    // kernel cannot handle is a warning (message 125).
    virtual bool CheckModelSize(const VariableValues* variation) = 0;
    // Writes the block "GeometryCore" of the design into the parent.
    virtual void WriteGeometryCore(io::CBlock& parent, CDataExchangeContext& context) = 0;

    // ---- private managers ----
    // A new geometry manager of the default kernel type for work of the
    // core's own (a paste, a plug-in's primitive), initialised with the undo
    // manager, the unit and the owner (each may be null); null when the
    // kernel library cannot be had.
    virtual std::unique_ptr<IGeometryCoreManager> CreatePrivateManager(bool skipLegacyTranslation, IUndoManager* undo,
                                                                      int unitCode, IGeometryManagerOwner* owner) = 0;
    // Runs the primitive plug-in of the parameters in a private manager and
    // answers one body, a copy in this manager's main kernel that the caller
    // owns (null when the plug-in built none), and the faces, edges and
    // vertices the plug-in named (kinds 0, 1, 2).
    virtual IBody* RunPrimitivePlugin(CUserDefinedPrimitiveParameters& parameters,
                                      std::vector<NamedPosition> (&named)[3]) = 0;
};

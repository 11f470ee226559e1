// The geometry manager's private managers: the scratch model of a paste and
// the model a primitive plug-in builds its body in.
#include <map>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/DummyUndoManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geometrycore/GeomScriptsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

std::unique_ptr<IGeometryCoreManager> CGeometryManager::CreatePrivateManager(bool skipLegacyTranslation,
                                                                            IUndoManager* undo, int unitCode,
                                                                            IGeometryManagerOwner* owner)
{
    auto* manager = dynamic_cast<CGeometryManager*>(CreateGeometryManager(skipLegacyTranslation, 0));
    if (manager)
        manager->Initialize(undo, unitCode, id::invalidID, owner, nullptr);
    // The pointer is empty when there is no manager to hand out; otherwise the caller owns it.
    return std::unique_ptr<IGeometryCoreManager>(manager);
}

IBody* CGeometryManager::RunPrimitivePlugin(CUserDefinedPrimitiveParameters& parameters,
                                            std::vector<NamedPosition> (&named)[3])
{
    INativeKernel* designKernel = GetMainKernel();
    if (!designKernel)
        return nullptr;
    // Declared before `owned` because locals are destroyed in reverse order: the private manager
    // goes first, while the undo and UI objects it was given still exist.
    CDummyUndoManager undo;
    CDummyGeometryUIManager ui;
    std::unique_ptr<IGeometryCoreManager> owned = CreatePrivateManager(false, &undo, GetModelUnits(), &ui);
    auto* privateManager = dynamic_cast<CGeometryManager*>(owned.get());
    if (!privateManager)
        return nullptr;
    privateManager->SetInstanceValues(VariableValues());
    IBody* copy = nullptr;
    {
        CGeomScriptsManager scripts(privateManager->GetGeomOperationsManagerImpl(), parameters.GetLengthUnitType());
        UDPFunctionLib table;
        CGeomScriptsManager::FillFunctionTable(table);
        // The plug-in works on the private manager's operations through `scripts`, so the bracket
        // is opened there. It is closed before the bodies are collected.
        privateManager->StartOperation(nullptr, true);
        const bool built = parameters.CreatePrimitive(&table, &scripts);
        privateManager->EndOperation();
        TAV_ASSERT_TEXT(built, "bSuccess");

        // The plug-in's parts become one body: the lowest part's.
        CGeometryManagerInstance* privateMain = privateManager->GetMainInstance();
        std::map<int, IBody*> bodies;
        privateMain->GetAllBodies(bodies);
        if (bodies.size() >= 2) {
            // The map is ordered by ID: with bodies 6, 9 and 14, part 6 is the one united into,
            // and 9 and 14 are its tools.
            CUniteParameters unite(privateManager, privateManager->GetModelUnits(), false, bodies.begin()->first);
            for (auto it = std::next(bodies.begin()); it != bodies.end(); ++it)
                unite.AddToolPart(it->first);
            privateManager->StartOperation(nullptr, true);
            const bool united = privateManager->GetGeomOperationsManagerImpl()->Unite(unite);
            privateManager->EndOperation();
            TAV_ASSERT_TEXT(united, "bUniteSuccess");
            // Uniting changes which bodies exist, so the pointers gathered before are dropped and
            // the map is filled afresh.
            bodies.clear();
            privateMain->GetAllBodies(bodies);
        }
        TAV_ASSERT_TEXT(bodies.size() == 1, "bodies.size() == 1");
        if (!bodies.empty() && bodies.begin()->second) {
            // The design kernel makes the clone because the private manager is destroyed on
            // return. The entity IDs come from the private model and are reset so that they do not
            // carry over.
            copy = designKernel->CloneBody(bodies.begin()->second, false, -1);
            if (copy)
                geomfuncs::ResetEntityIDs(copy, true);
        }
        // Has to happen while `scripts` is in scope. It runs even when no body was copied, so a
        // null result can come with filled lists.
        for (int kind = 0; kind < 3; ++kind)
            named[kind] = scripts.GetNamedPositions(kind);
    }
    return copy;
}

// The document's commands that choose a coordinate system or entity lists
// in a dialog first: edit a coordinate system, set the working coordinate
// system, reassign entity lists; and the switch of a drawing to a face
// coordinate system of the selected face.
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IGeometryOperation.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/EntityIDList.h"
#include "solidra/ISolidra.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
constexpr int kRelativeCSOperation = 56, kFaceCSOperation = 57;
constexpr int kEditRelativeCSMode = 25, kEditFaceCSMode = 26;
constexpr int kEditCSDialog = 0, kSelectCSDialog = 1;
} // namespace

// The order of the tests matters: a running GUI operation refuses the change before the manager is
// asked, and the windows are told of the new system only once the manager has accepted it. After a
// false return nothing has been shown.
bool CSolidraDoc::SetWorkingCoordinateSystem(int csID, bool asCommand)
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    if (!hub || GetInteraction()->IsInGUIOperation(false) || !hub->SetWorkingCS(csID, asCommand, false))
        return false;
    ShowWorkingCoordinateSystem(csID);
    return true;
}

// Editing needs at least two systems in the design; with one system the answer is false. A running
// GUI operation also blocks it, with draw mode 30 as the single exception.
bool CSolidraDoc::CanEditCoordinateSystem()
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    if (!hub)
        return false;
    std::vector<ICoordinateSystem*> systems;
    hub->GetAllCoordinateSystems(systems);
    IDocumentInteraction& gui = *GetInteraction();
    return systems.size() >= 2 && (!gui.IsInGUIOperation(false) || gui.GetDrawMode() == 30);
}

void CSolidraDoc::OnEditCoordinateSystem()
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    CGeometryManager* geometry = hub ? hub->GetGeometryManager() : nullptr;
    int csID = id::invalidID;
    // A cancelled dialog ends the command here, before the working system or the selection has
    // been touched.
    if (!geometry || !m_dialogs || !m_dialogs->AskCoordinateSystem(kEditCSDialog, csID))
        return;
    ICoordinateSystem* cs = geometry->GetCoordinateSystem(csID);
    IGeometryOperation* operation = cs ? cs->GetOperation() : nullptr;
    if (!operation)
        return;
    // The system is edited in the coordinates it was made in.
    const ICoordinateSystem* reference = operation->GetReferenceCoordinateSystemConst();
    // A system made without a reference falls back to the global one, so there is a working system
    // to switch to in either case.
    const int working = reference ? reference->GetID() : geometry->GetGlobalCoordinateSystemID();
    // This goes straight to the manager with asCommand false, unlike the user's own choice in
    // OnSetWorkingCoordinateSystem. If an operation is running or the manager refuses, the working
    // system stays as it was and the edit still goes on.
    if (!GetInteraction()->IsInGUIOperation(false) && hub->SetWorkingCS(working, false, false))
        ShowWorkingCoordinateSystem(working);
    const int type = operation->GetOperationType();
    // Other operation types end here, after the working system has already been switched to their
    // reference.
    if (type != kRelativeCSOperation && type != kFaceCSOperation)
        return;
    if (type == kFaceCSOperation) {
        // Without face parameters nothing is selected, but the edit mode still starts.
        const auto* faceCS = dynamic_cast<const IFaceCSOperation*>(operation);
        const CFaceCSParameters* parameters = faceCS ? faceCS->GetParameters() : nullptr;
        if (parameters) {
            CEntityIDList face;
            face.AddFace(parameters->GetFaceID());
            SelectEntities(face, 1, 1, true);
        }
    }
    // The GUI manager gets the id before the mode starts below, so it already holds the system to
    // edit when the operation begins.
    if (CSolidraGUIManager* gui = hub->GetGUIManager())
        gui->SetCoordinateSystemToEdit(csID);
    // Type 56 starts mode 25; type 57, the only other one that gets this far, starts mode 26.
    GetInteraction()->StartSelectionOperation(type == kRelativeCSOperation ? kEditRelativeCSMode : kEditFaceCSMode);
}

void CSolidraDoc::OnSetWorkingCoordinateSystem()
{
    int csID = id::invalidID;
    // A dialog can be confirmed with no system chosen; csID then keeps its invalid start value and
    // the working system is left alone.
    if (m_dialogs && m_dialogs->AskCoordinateSystem(kSelectCSDialog, csID) && csID != id::invalidID)
        SetWorkingCoordinateSystem(csID, true);
}

void CSolidraDoc::OnReassignEntityLists()
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    std::vector<int> lists;
    if (data && m_dialogs && m_dialogs->AskEntityLists(lists) && !lists.empty())
        data->ReassignEntityList(lists);
}

// True means that a coordinate system of the face is now the working one. False covers a
// preference that is off, a selection other than one planar face, a cancelled choice and a failed
// switch, so the caller cannot tell these apart.
bool CSolidraDoc::SwitchToFaceCoordinateSystem()
{
    ISolidra* editor = GetSolidra();
    CSolidraManager* hub = editor ? editor->GetManager() : nullptr;
    if (!hub || !CSolidraPreferences::GetInstance().GetUseFaceCS() || hub->m_modelerTypeValue == 1 ||
        !hub->IsSinglePlanarFaceSelected())
        return false;
    int csID = id::invalidID;
    if (hub->NeedsFaceCSChoice()) {
        if (!m_dialogs || !m_dialogs->AskFaceCoordinateSystem(csID) || csID == id::invalidID)
            return false;
        return SetWorkingCoordinateSystem(csID, true);
    }
    // A system found on the face is taken as a command; one made just now directly.
    if (!hub->GetOrCreateFaceCS(csID))
        return csID != id::invalidID && SetWorkingCoordinateSystem(csID, true);
    // Making the system makes it the working one.
    if (csID == id::invalidID || (hub->GetWorkingCS() != csID && !hub->SetWorkingCS(csID, false, false)))
        return false;
    ShowWorkingCoordinateSystem(csID);
    return true;
}

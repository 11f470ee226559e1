// The abstract model: bodies and faces of kernel bodies, without a mesh.
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "brixel/IBody.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"

// Gives the model a body for each kernel body and a face for each kernel face, reusing those it
// already has, so a second call with the same bodies adds nothing twice. Null bodies are dropped
// before the model is sized, and the face handles are released body by body. A body that cannot be
// created ends the call with false, leaving the earlier ones in the model.
bool SdrInterrogationManager::DefineAbstractModel(const std::vector<IBody*>& bodies)
{
    try {
        std::vector<IBody*> present;
        for (IBody* b : bodies)
            if (b)
                present.push_back(b);
        SetModelSize(present, model);
        for (IBody* body : present) {
            const bool sheet = body->IsSheet();
            const int bodyId = body->GetID();
            SdrBody* modelBody = model->FindBody(bodyId);
            if (!modelBody) {
                modelBody = SdrModelMaker::CreateBody(bodyId, sheet, model);
                if (!modelBody)
                    return false;
                modelBody->SetName(body->GetName().ToUtf8());
            }
            OwnedKernelFaces faces;
            body->GetFaces(faces.faces);
            for (IEditableFace* f : faces.faces)
                if (!modelBody->FindFace(f->GetID()))
                    SdrModelMaker::CreateFace(f->GetID(), modelBody);
        }
        return true;
    } catch (cmu_error_reporter* reporter) {
        // An error reporter is logged and thrown on to the caller; any other exception becomes a
        // plain false.
        SdrLogReporterThrownAgain(reporter, reporter ? reporter->GetErrorNumber() : 0, __LINE__);
        throw;
    } catch (...) {
        return false;
    }
}

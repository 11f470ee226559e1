/*
 * Checks that a section body arrives without entity IDs and then has the base identity describe
 * it; the check only reports, so a body with IDs is still described.
 */
#include "geometrycore/SectionFromOperationIdentity.h"

#include "brixel/IBody.h"
#include "geometrycore/BodyEntities.h"
#include "halvane/Diagnostics.h"

CSectionFromOperationIdentity::~CSectionFromOperationIdentity() = default;

void CSectionFromOperationIdentity::ApplyAfterEvaluation(IBody* body)
{
    // Has to run first, since the description numbers the entities.
    AssertNoEntityIDs(body);
    GeomTopolBasedOperationIdentity::ApplyAfterEvaluation(body);
}

bool CSectionFromOperationIdentity::AssertNoEntityIDs(const IBody* body)
{
    if (!body)
        return true;
    BodyEntities entities(*body);
    const char* const texts[3] = {"face->GetID() == id::invalidID", "edge->GetID() == id::invalidID",
                                  "vertex->GetID() == id::invalidID"};
    bool none = true;
    for (int kind = 0; kind < 3; ++kind)
        entities.Visit(kind, [&](auto& list) {
            for (auto& e : list) {
                TAV_ASSERT_TEXT(e->GetID() == id::invalidID, texts[kind]);
                // The loop does not stop at the first ID found, so each offending entity gets its
                // own assertion.
                none = none && e->GetID() == id::invalidID;
            }
        });
    return none;
}

#pragma once
// CSectionFromOperationIdentity: the identity of the section-from operation,
// which makes a new sheet part of a body's section by a plane. The sheet is
// made of freshly cut faces, so every face, edge and vertex of it is new and
// is numbered by serial number and matched by descriptor; the identity also
// keeps the new part's body ID. A section body that arrives carrying any ID
// is reported (assertion) before it is described.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"

class CSectionFromOperationIdentity : public GeomTopolBasedOperationIdentity {
public:
    using GeomTopolBasedOperationIdentity::GeomTopolBasedOperationIdentity;
    CSectionFromOperationIdentity(const CSectionFromOperationIdentity& other) = default;
    ~CSectionFromOperationIdentity() override;

    CSectionFromOperationIdentity* Clone() const override { return new CSectionFromOperationIdentity(*this); }
    // Checks that the body carries no IDs, then the base description.
    void ApplyAfterEvaluation(IBody* body) override;
    bool IsPrimitiveIdentity() const override { return true; }

    // Assertions for every face, edge and vertex that carries an ID; true
    // when none does.
    static bool AssertNoEntityIDs(const IBody* body);
};

#pragma once
// CNativeBodyOperationIdentity: the identity of the native-body operation (a
// body read from a file or imported). The body's entities carry the IDs they
// were stored with; the plain scheme numbers any that come without one from
// the identity's reserved ranges. It adds nothing but its class, which ties
// the stored identity block to the operation kind.
#include "geometrycore/OperationIdentity.h"

class CNativeBodyOperationIdentity : public COperationIdentity {
public:
    using COperationIdentity::COperationIdentity;
    CNativeBodyOperationIdentity(const CNativeBodyOperationIdentity& other) = default;
    ~CNativeBodyOperationIdentity() override;

    CNativeBodyOperationIdentity* Clone() const override { return new CNativeBodyOperationIdentity(*this); }
};

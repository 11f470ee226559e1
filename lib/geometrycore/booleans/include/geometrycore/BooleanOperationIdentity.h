#pragma once
// CBooleanOperationIdentity: the identity of the booleans (unite, subtract,
// intersect, imprint). The faces and edges a boolean takes over from its
// inputs keep their IDs through the kernel; the new ones (the tool's imprint
// on the blank) are numbered by serial number and matched by descriptor, as
// every topology-based identity does. It adds nothing but its class, which
// ties the stored identity block to the operation kind.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"

class CBooleanOperationIdentity : public GeomTopolBasedOperationIdentity {
public:
    using GeomTopolBasedOperationIdentity::GeomTopolBasedOperationIdentity;
    CBooleanOperationIdentity(const CBooleanOperationIdentity& other) = default;
    ~CBooleanOperationIdentity() override;

    CBooleanOperationIdentity* Clone() const override { return new CBooleanOperationIdentity(*this); }
};

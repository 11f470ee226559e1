#pragma once
// CBondwireOperationIdentity: the identity of the bond-wire primitive. The
// wire's swept body has no kernel names, so its faces, edges and vertices are
// numbered by serial number and matched by descriptor, as every
// topology-based identity does; as the identity of a primitive it also keeps
// an ID for the body, which becomes the ID of the part the wire heads.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"

class CBondwireOperationIdentity : public GeomTopolBasedOperationIdentity {
public:
    using GeomTopolBasedOperationIdentity::GeomTopolBasedOperationIdentity;
    CBondwireOperationIdentity(const CBondwireOperationIdentity& other) = default;
    ~CBondwireOperationIdentity() override;

    CBondwireOperationIdentity* Clone() const override { return new CBondwireOperationIdentity(*this); }
    bool IsPrimitiveIdentity() const override { return true; }
};

#pragma once
// CSweepOperationIdentityV0: the identity of a sweep stored before swept
// entities were named from the kernel's annotation of their generating
// inputs. The sweep's identity keeps one to read and translate such models;
// it numbers the swept body's new entities by serial number and descriptor,
// as every topology-based identity does.
#include "geometrycore/GeomTopolBasedOperationIdentity.h"

class CSweepOperationIdentityV0 : public GeomTopolBasedOperationIdentity {
public:
    using GeomTopolBasedOperationIdentity::GeomTopolBasedOperationIdentity;
    CSweepOperationIdentityV0(const CSweepOperationIdentityV0& other) = default;
    ~CSweepOperationIdentityV0() override;

    CSweepOperationIdentityV0* Clone() const override { return new CSweepOperationIdentityV0(*this); }
};

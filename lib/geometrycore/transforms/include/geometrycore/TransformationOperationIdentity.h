#pragma once
// CTransformationOperationIdentity: the identity of the transforms (move,
// rotate, scale, mirror). A transform makes no new entity: every face, edge
// and vertex keeps the ID it came with, so the plain scheme applies (it finds
// nothing unnamed to number). It adds nothing but its class, which ties the
// stored identity block to the operation kind.
#include "geometrycore/OperationIdentity.h"

class CTransformationOperationIdentity : public COperationIdentity {
public:
    using COperationIdentity::COperationIdentity;
    CTransformationOperationIdentity(const CTransformationOperationIdentity& other) = default;
    ~CTransformationOperationIdentity() override;

    CTransformationOperationIdentity* Clone() const override { return new CTransformationOperationIdentity(*this); }
};

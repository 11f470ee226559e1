#pragma once
// The blends: a fillet or a chamfer of edges (of a solid) or vertices (of a
// wire or sheet) of a part's current body. A blend is appended to the part's
// history; each evaluation takes the body of the part's last body operation
// before it (the base operation), blends it in place through the kernel and
// hands it on as the part's new body. A blend that the kernel cannot make,
// or whose entity list names an entity the body does not have, yields no
// body and gives the base body back to the base operation unchanged. A zero
// radius or distance passes the base body through; so does a suppressed
// blend.
#include <functional>

#include "geometrycore/ConstructionObjectsOperation.h"

struct BlendRecord;
class CBlendParameters;
class CChamferParameters;
class CFilletParameters;
class IGeometryCoreManager;
class Value;

class IFilletOperation : public virtual IGeometryOperation {
public:
  virtual CFilletParameters *GetParameterValues() const = 0;
  // Undoable replacement, then the edit; false when they do not validate.
  virtual bool SetParameterValues(const CFilletParameters &parameters) = 0;
};

class IChamferOperation : public virtual IGeometryOperation {
public:
  virtual CChamferParameters *GetParameterValues() const = 0;
  virtual bool SetParameterValues(const CChamferParameters &parameters) = 0;
};

class CBlendOperation : public CConstructionObjectsOperation {
public:
  CBlendOperation(long id, int operationType, IOperationsManager *oprnsMgr,
                  CCoordinateSystem *referenceCS);

  void ApplyIDMap(const ISolidraIDMap &map) override;
  bool HasReferenceCS() const override { return false; }
  IBody *MakeBodyAndIdentity(std::unique_ptr<COperationIdentity> &identity,
                             COperationEvaluationContext &context) override;
  COperationIdentity *MakeIdentity(IBody *body) override;
  IBody *CreateSuppressedBody(COperationEvaluationContext &context) override;

  // The first evaluation: the base operation is the last body operation of
  // the part the parameters name. Null when the blend cannot be made; the
  // part's body then stays with the base operation.
  IBody *EvaluateWithParameters(const CBlendParameters &parameters);

  long GetBaseOperationID() const { return m_baseOperationID; }

  using CConstructionObjectsOperation::DoDataExchange;
  io::ReadError DoDataExchange(io::CBlock &block, bool reading,
                               CDataExchangeContext &context) override;

protected:
  // Blends the body in place; true when it now carries the blend or there
  // was nothing to do.
  virtual bool ApplyBlend(COperationEvaluationContext &context,
                          IBody *body) = 0;
  // The shared work of the two kinds, with the values of the context's
  // variation: nothing for a zero `size` (radius or distance), otherwise
  // the kernel's blend of the record made by `record`.
  bool BlendWith(COperationEvaluationContext &context, IBody *body,
                 const CBlendParameters &parameters, const Value &size,
                 bool fillet,
                 const std::function<BlendRecord(IGeometryCoreManager &)> &record);
  // The messages are posted when an ID of the lists is not on the body.
  bool BlendEntities(COperationEvaluationContext &context, IBody *body,
                     const CBlendParameters &parameters,
                     const BlendRecord &record, bool fillet, int vertexMessage,
                     int edgeMessage);

  long m_baseOperationID;
};

class CFilletOperation : public CBlendOperation, public IFilletOperation {
public:
  CFilletOperation(long id, IOperationsManager *oprnsMgr,
                   CCoordinateSystem *referenceCS);
  COperationParameter *CreateParameters() override;
  CFilletParameters *GetParameterValues() const override;
  bool SetParameterValues(const CFilletParameters &parameters) override;

protected:
  bool ApplyBlend(COperationEvaluationContext &context, IBody *body) override;
};

class CChamferOperation : public CBlendOperation, public IChamferOperation {
public:
  CChamferOperation(long id, IOperationsManager *oprnsMgr,
                    CCoordinateSystem *referenceCS);
  COperationParameter *CreateParameters() override;
  CChamferParameters *GetParameterValues() const override;
  bool SetParameterValues(const CChamferParameters &parameters) override;

protected:
  bool ApplyBlend(COperationEvaluationContext &context, IBody *body) override;
};

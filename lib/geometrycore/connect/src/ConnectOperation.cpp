#include "geometrycore/ConnectOperation.h"

#include <algorithm>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/WireConnectionRecord.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/StitchOperation.h"
#include "halvane/Block.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"
#include "solidrautils/ISolidraIDMap.h"

CConnectOperation::CConnectOperation(long id, IOperationsManager* oprnsMgr)
    : CConstructionObjectsOperation(id, kConnect, oprnsMgr, nullptr, kOperationKind)
{
}

void CConnectOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    CGeometryOperation::ApplyIDMap(map);
    for (int& id : m_skinWireOperationIDs)
        id = map.MapOperationID(id);
}

COperationParameter* CConnectOperation::CreateParameters()
{
    return new CConnectParameters(GetGeometryManager());
}

CConnectParameters* CConnectOperation::GetParameterValues() const
{
    auto* params = dynamic_cast<CConnectParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "connectParameters");
    return params;
}

COperationIdentity* CConnectOperation::MakeIdentity(IBody* body)
{
    TAV_ASSERT_TEXT(!body, "body == 0");
    return new CConnectOperationIdentity(m_oprnsMgr);
}

IBody* CConnectOperation::CreateSuppressedBody(COperationEvaluationContext& context)
{
    return TakeFirstOperationBody(context, m_skinWireOperationIDs);
}

IBody* CConnectOperation::EvaluateWithParameters(const COperationParameter* parameters)
{
    TAV_ASSERT_TEXT(m_skinWireOperationIDs.empty(), "m_skinWireOperationIDs.empty() == true");
    const auto* connect = dynamic_cast<const CConnectParameters*>(parameters);
    if (!connect)
        return nullptr;
    if (!AddLastBodyOperationIDs(m_oprnsMgr, connect->GetParts(), m_skinWireOperationIDs, "connPart", "connOper"))
        return nullptr;
    return CGeometryOperation::EvaluateWithParameters(parameters);
}

IBody* CConnectOperation::MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                                              COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(!identity, "operID == 0");
    identity.reset(MakeIdentity(nullptr));
    WireConnectionRecord record;
    IBody* body = ConnectBodies(context, record);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return body;
}

IBody* CConnectOperation::ConnectBodies(COperationEvaluationContext& context, WireConnectionRecord& record)
{
    INativeKernel* kernel = context.GetNativeKernel();
    IModelInstance* instance = context.GetInstance();
    CConnectParameters* params = GetParameterValues();
    if (!kernel || !instance || !params)
        return nullptr;
    VariableValuesContext values(context.EvaluationValues());
    std::vector<IBody*> inputs;
    if (!TakeOperationBodies(*instance, m_skinWireOperationIDs, inputs) || inputs.empty())
        return nullptr;
    const id::ID firstID = inputs.front()->GetID();
    IBody* result = kernel->ConnectWires(inputs, record, params->GetKernelVersion());
    if (result)
        result->SetID(firstID);
    for (IBody* body : inputs)
        DropOperationBody(body);
    return result;
}

io::ReadError CConnectOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    if (!reading) {
        int count = static_cast<int>(m_skinWireOperationIDs.size());
        err += io::DoDataExchange(block, reading, L"NumConnectOperations", count);
        io::CBlock_func& list = block.AddFunction(L"ConnectOperations");
        for (int id : m_skinWireOperationIDs)
            list.AddUnnamed(id);
    } else {
        TAV_ASSERT_TEXT(m_skinWireOperationIDs.empty(), "m_skinWireOperationIDs.empty() == true");
        m_skinWireOperationIDs.clear();
        int count = 0;
        err += io::DoDataExchange(block, reading, L"NumConnectOperations", count);
        const io::CBlock_func* list = block.FindFunction(L"ConnectOperations");
        if (!list)
            err += io::kKeyNotFound;
        // The count read from the file is only believed as far as the
        // integers stored with it go.
        const size_t stored = list ? list->size() : 0;
        if (count < 0 || static_cast<size_t>(count) != stored)
            err += io::kPartlyRead;
        for (size_t i = 0; list && i < stored && i < static_cast<size_t>(std::max(count, 0)); ++i) {
            int id = id::invalidID;
            if ((*list)[i].Get(id) != io::kNoError) {
                err += io::kPartlyRead;
                continue;
            }
            m_skinWireOperationIDs.push_back(id);
        }
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}

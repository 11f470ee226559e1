#include "geometrycore/LocalCoordinateSystem.h"

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

CLocalCoordinateSystem::CLocalCoordinateSystem(IOperationsManager* oprnsMgr)
    : CCoordinateSystem(id::invalidID, kOperationType, oprnsMgr, nullptr)
{
}

CLocalCoordinateSystem::CLocalCoordinateSystem(IOperationsManager* oprnsMgr, long id, int,
                                               CCoordinateSystem* referenceCS)
    : CCoordinateSystem(id, kOperationType, oprnsMgr, referenceCS)
{
}

COperationParameter* CLocalCoordinateSystem::CreateParameters()
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

CTransf3D* CLocalCoordinateSystem::ComputeTransform(COperationEvaluationContext& context)
{
    TAV_ASSERT_TEXT(false, "0");
    return nullptr;
}

bool CLocalCoordinateSystem::Define(const CGeometryPosition& origin, const CGeometryPosition& axis1, int axis1Type,
                                    const CGeometryPosition& axis2, int axis2Type)
{
    TAV_ASSERT_TEXT(origin.GetPositionType() != CGeometryPosition::kDummyPosition,
                    "origin.GetPositionType() != CGeometryPosition::kDummyPosition");
    TAV_ASSERT_TEXT(axis1.GetPositionType() != CGeometryPosition::kDummyPosition,
                    "axis1.GetPositionType() != CGeometryPosition::kDummyPosition");
    TAV_ASSERT_TEXT(axis2.GetPositionType() != CGeometryPosition::kDummyPosition,
                    "axis2.GetPositionType() != CGeometryPosition::kDummyPosition");
    TAV_ASSERT_TEXT(axis1Type != kDummyAxis, "axis1Type != kDummyAxis");
    TAV_ASSERT_TEXT(axis2Type != kDummyAxis, "axis2Type != kDummyAxis");
    m_origin = origin;
    m_axis1 = axis1;
    m_axis1Type = axis1Type;
    m_axis2 = axis2;
    m_axis2Type = axis2Type;
    return false;
}

bool CLocalCoordinateSystem::AssertValidity(bool mustBeSet) const
{
    if (mustBeSet) {
        TAV_ASSERT_TEXT(m_axis1Type != kDummyAxis, "m_axis1Type != kDummyAxis");
        TAV_ASSERT_TEXT(m_axis2Type != kDummyAxis, "m_axis2Type != kDummyAxis");
    } else {
        TAV_ASSERT_TEXT(m_axis1Type == kDummyAxis, "m_axis1Type == kDummyAxis");
        TAV_ASSERT_TEXT(m_axis2Type == kDummyAxis, "m_axis2Type == kDummyAxis");
    }
    return true;
}

namespace {
io::ReadError ExchangePosition(io::CBlock& block, bool reading, const wchar_t* key, CGeometryPosition& position)
{
    if (!reading) {
        io::CBlock& sub = block.AddBlock(key);
        return position.DoDataExchange(sub, false) < 0 ? io::kUnknownWord : io::kNoError;
    }
    io::CBlock* sub = block.FindBlock(key);
    if (!sub)
        return io::kBadValue;
    CGeometryPosition read;
    const io::ReadError status = read.DoDataExchange(*sub, true);
    position = read;
    return status;
}

// The axis type is written as an empty text and not taken on read.
io::ReadError ExchangeAxisType(io::CBlock& block, bool reading, const wchar_t* key)
{
    AString text;
    return io::DoDataExchange(block, reading, key, text);
}
} // namespace

io::ReadError CLocalCoordinateSystem::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    TAV_ASSERT_TEXT(AssertValidity(!reading) == true, "AssertValidity(!do_read) == true");
    io::CReadError status;
    // The transform is not kept: an identity is written, what is read is dropped.
    if (!reading) {
        io::CBlock& transformation = block.AddBlock(L"Transformation");
        std::vector<double> matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::vector<double> translation = {0, 0, 0};
        io::DoDataExchange(transformation, false, L"AffineMatrix", matrix);
        io::DoDataExchange(transformation, false, L"Translation", translation);
    } else if (!block.FindBlock(L"Transformation")) {
        status += io::kKeyNotFound;
    }
    status += ExchangePosition(block, reading, L"Origin", m_origin);
    status += ExchangeAxisType(block, reading, L"Axis1Type");
    status += ExchangePosition(block, reading, L"Axis1", m_axis1);
    status += ExchangeAxisType(block, reading, L"Axis2Type");
    status += ExchangePosition(block, reading, L"Axis2", m_axis2);
    RecordError(status.GetError());
    return status.GetError();
}

/*
 * Declares the single object through which callers obtain a kernel, make curves, cut a curve into
 * pieces and sample equation curves. The constructor is private, so outside code reaches the
 * object through Instance(). InitializeKernelFactory receives the message manager and the utility
 * functions, and therefore belongs ahead of any code that reads MessageManager(). ReleaseCurve is
 * the counterpart of the Make calls.
 */
#pragma once
// The kernel factory on OpenCASCADE: the library's one exported object.
#include "brixel/INativeKernelFactory.h"

namespace brixel {

class CBrixelKernelFactory final : public INativeKernelFactory {
public:
    // Version of the geometry and file formats this library writes.
    static constexpr int kVersionID = 1;

    static CBrixelKernelFactory& Instance();

    void InitializeKernelFactory(IMessageManager* messageManager, ISolidraUtilityFunctions* utilities) override;
    INativeKernel* CreateKernel(int kind) override;
    int GetNativeKernelVersionID() const override { return kVersionID; }

    ICurve* MakeLineCurve(const CPos3D& start, const CPos3D& end) override;
    ICurve* MakeCircleCurve(const CPos3D& centre, double radius) override;
    ICurve* MakeEllipseCurve(const CPos3D& centre, const CVec3D& majorAxis, double ratio) override;
    ICurve* MakeArcCurveThroughPoints(const CPos3D& start, const CPos3D& onArc, const CPos3D& end) override;
    ICurve* MakeTangentArcCurve(const CPos3D& start, const CVec3D& startDirection, const CPos3D& end) override;
    ICurve* MakeSplineCurve(const std::vector<CPos3D>& points) override;
    void ReleaseCurve(ICurve* curve) override;
    bool SplitIntoSegments(const ICurve* curve, std::vector<ICurve*>& pieces, int n) override;
    bool EvaluateEquationCurve(std::vector<CPos3D>& points, const AString& xOfT, const AString& yOfT,
                               const AString& zOfT, double tStart, double tEnd, int numPoints) override;

    // Null until the member is set, so a caller that may run early has to test the result.
    IMessageManager* MessageManager() const { return m_messageManager; }

private:
    CBrixelKernelFactory() = default;
    IMessageManager* m_messageManager = nullptr;
    ISolidraUtilityFunctions* m_utilities = nullptr;
};

} // namespace brixel

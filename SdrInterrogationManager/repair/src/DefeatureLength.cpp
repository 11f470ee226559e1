#include "SdrInterrogationManager/DefeatureLength.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "halvane/Diagnostics.h"

namespace {

constexpr double kDefaultDefeatureLength = 1e-4;
constexpr double kDefaultThicknessRatio = 0.4;

} // namespace

double SdrGetDefeatureLength(SdrModel* model)
{
    if (model && model->GetDefeatureLength() > -1.0) {
        TavDebug(L"SdrIM", 2, L"  GFR::SFL defeature length from Model %lf\n", model->GetDefeatureLength());
        return model->GetDefeatureLength();
    }
    std::optional<double>& cached = SdrStitcher().defeatureLength;
    if (!cached) {
        const std::optional<double> value = SdrEnvDouble("DefeatureLength");
        cached = value && *value > 0.0 ? *value : -1.0;
    }
    return *cached > 0.0 ? *cached : kDefaultDefeatureLength;
}

bool SdrSetDefeatureLengthByThickness(SdrModel* model, const char* ratioText)
{
    double ratio = 0.0;
    if (ratioText && std::sscanf(ratioText, "%le", &ratio) == 1) {
        TavDebug(L"SdrIM", 2, L"    SDLBT DefeatureThicknessRatio %s sets ratio to be %le\n", ratioText, ratio);
    } else {
        ratio = kDefaultThicknessRatio;
        TavDebug(L"SdrIM", 2, L"    SDLBT Env DefeatureThicknessRatio=%s not readable. Setting default ratio %le\n",
                 ratioText ? ratioText : "(null)", ratio);
    }
    if (!model)
        return true;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        b->SetThicknessMode(1);
        b->SetMRL(ratio);
    }
    return true;
}

double SdrBodyDefeatureLength(SdrBody* body)
{
    const int id = body->GetId();
    double length = body->GetMRL();
    if (body->GetThicknessMode() == 1) {
        double thickness = 0.0;
        if (body->IsSheet()) {
            if (body->mVolume <= 0.0)
                body->GetVolume();
            thickness = body->GetEffectiveThickness();
            TavDebug(L"SdrIM", 2, L"  SFFOB Body %d is sheet. Is Effective Thickness is %lf\n", id, thickness);
        } else {
            // Without stored measures (area not positive) the thickness is unknown.
            thickness = body->mStoredSurfaceArea > 0.0 ? body->mStoredVolume / (2.0 * body->mStoredSurfaceArea) : -1.0;
        }
        const double ratio = body->GetMRL();
        if (thickness < 0.0) {
            length = -1.0;
        } else if (ratio > 0.0) {
            length = thickness * ratio;
            TavDebug(L"SdrIM", 2, L"  SFFOB Body %d Thickness %le, Ratio %le, DFL will be %le\n", id, thickness, ratio,
                     length);
        } else {
            length = thickness * kDefaultThicknessRatio;
            TavDebug(L"SdrIM", 2, L"  SFFOB Body %d Thickness %le, DefaultRatio %le , DFL will be %le\n", id, thickness,
                     kDefaultThicknessRatio, length);
        }
    }
    return length;
}

int SdrSetFeatureLengthOfBody(SdrBody* body, double minLength, double maxLength)
{
    const int id = body->GetId();
    double length = SdrBodyDefeatureLength(body);
    if (length < 0.0 || length < minLength) {
        TavDebug(L"SdrIM", 2, L"  SFFOB Body %d dfl= %le Overridden by %lf\n", id, length, minLength);
        length = minLength;
    }
    for (SdrFace* face = body->FirstFace(); face; face = body->NextFace(face))
        for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c)) {
            SdrFacet* f = c->mFacet;
            if (!f)
                continue;
            if (body->IsSheet())
                f->mSheetBody = true;
            // A body without a length leaves the facets' lengths as they are.
            if (length >= 0.0 && (f->GetDefeatureLength() < 0.0 || f->GetDefeatureLength() > length))
                f->SetDefeatureLength(length);
            if (minLength > 0.0 && f->GetDefeatureLength() < minLength)
                f->SetDefeatureLength(minLength);
            if (maxLength > 0.0 && f->GetDefeatureLength() > maxLength)
                f->SetDefeatureLength(maxLength);
        }
    return 1;
}

double SdrMaxFacetDeviationAtEdge(SdrEdge* edge)
{
    double deviation = -1.0;
    for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t))
        if (SdrFacet* f = t->GetFacet())
            deviation = std::max(deviation, f->GetMaxDeviation());
    return deviation;
}

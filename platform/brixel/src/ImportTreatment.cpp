#include "ImportTreatment.h"

#include <BRepBuilderAPI_MakeSolid.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <ShapeFix_Shape.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>

namespace brixel {

namespace {

// A body made of faces and not a solid: a sheet.
bool IsSheet(const TopoDS_Shape& shape)
{
    if (shape.IsNull() || shape.ShapeType() == TopAbs_SOLID)
        return false;
    return TopExp_Explorer(shape, TopAbs_FACE).More() && !TopExp_Explorer(shape, TopAbs_SOLID).More();
}

// A closed shell as a solid oriented outward; the shell itself when no solid comes of it.
TopoDS_Shape SolidOf(const TopoDS_Shell& shell)
{
    BRepBuilderAPI_MakeSolid maker(shell);
    if (!maker.IsDone())
        return shell;
    TopoDS_Solid solid = maker.Solid();
    BRepLib::OrientClosedSolid(solid);
    return solid;
}

// Sews the sheets among the bodies together: closed shells become solids,
// open shells and faces joined to nothing stay sheets.
void JoinSheets(double tolerance, std::vector<TopoDS_Shape>& bodies, std::vector<AString>& names)
{
    BRepBuilderAPI_Sewing sewing(tolerance);
    std::vector<TopoDS_Shape> kept;
    std::vector<AString> keptNames;
    int sheets = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (IsSheet(bodies[i])) {
            sewing.Add(bodies[i]);
            ++sheets;
        } else {
            kept.push_back(bodies[i]);
            keptNames.push_back(names[i]);
        }
    }
    if (sheets == 0)
        return;
    sewing.Perform();
    const TopoDS_Shape sewn = sewing.SewedShape();
    if (sewn.IsNull())
        return;
    for (TopExp_Explorer ex(sewn, TopAbs_SHELL); ex.More(); ex.Next()) {
        const TopoDS_Shell& shell = TopoDS::Shell(ex.Current());
        kept.push_back(BRep_Tool::IsClosed(shell) ? SolidOf(shell) : TopoDS_Shape(shell));
    }
    for (TopExp_Explorer ex(sewn, TopAbs_FACE, TopAbs_SHELL); ex.More(); ex.Next())
        kept.push_back(ex.Current());
    keptNames.resize(kept.size());
    bodies = std::move(kept);
    names = std::move(keptNames);
}

// The checker's verdict; a sheet's faces are checked one by one, as the
// loose faces of a file are gathered into one sheet that need not hang together.
bool IsValidBody(const TopoDS_Shape& body)
{
    if (!IsSheet(body))
        return BRepCheck_Analyzer(body).IsValid();
    for (TopExp_Explorer ex(body, TopAbs_FACE); ex.More(); ex.Next())
        if (!BRepCheck_Analyzer(ex.Current()).IsValid())
            return false;
    return true;
}

} // namespace

int TreatImportedBodies(const ImportTreatment& treatment, std::vector<TopoDS_Shape>& bodies,
                        std::vector<AString>& names)
{
    names.resize(bodies.size());
    if (treatment.heal) {
        for (TopoDS_Shape& body : bodies) {
            ShapeFix_Shape fix(body);
            fix.Perform();
            if (!fix.Shape().IsNull())
                body = fix.Shape();
        }
    }
    if (treatment.stitchTolerance > 0)
        JoinSheets(treatment.stitchTolerance, bodies, names);
    std::vector<TopoDS_Shape> kept;
    std::vector<AString> keptNames;
    int refused = 0;
    for (size_t i = 0; i < bodies.size(); ++i) {
        if (!treatment.keepFreeSheets && IsSheet(bodies[i]))
            continue;
        if (treatment.check && !IsValidBody(bodies[i])) {
            ++refused;
            continue;
        }
        kept.push_back(bodies[i]);
        keptNames.push_back(names[i]);
    }
    bodies = std::move(kept);
    names = std::move(keptNames);
    return refused;
}

} // namespace brixel

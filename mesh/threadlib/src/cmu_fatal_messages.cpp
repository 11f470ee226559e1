#include "threadlib/cmu_fatal_messages.h"

namespace {

struct FatalText {
    int number;
    const char* text;
};

const FatalText kFatalTexts[] = {
    {2000, "fatal\nOnly single band object is supported in the current version\n"},
    {2001, "fatal\nCould not read  Macro file for mesh operation\n"},
    {2002, "fatal\nModel dimension is wrong, not good to make the mesh\n"},
    {2003, "fatal\nCould not read the matching boundary pairs\n"},
    {2004, "fatal\nCould not read the matching boundary config file\n"},
    {2005, "fatal\nMaster and slave are unmatched\n\tPossible reasons:\n\t(1). Wrong pair of faces has been "
           "selected\n\t(2). Selected master or slave face has geometry error\n"},
    {2006, "fatal\nMaster or slave vector cannot be zero\n"},
    {2007, "fatal\nSelected master and slave pair has too much geometry difference.\nPossible reasons:\n(1). "
           "The orientations of master and slave vector are not consistent.\n(2). Skewed objected have been "
           "cut at wrong position.\n"},
    {2008, "fatal\nSome faces do not have any triangle, may make the mesh generation failed\n"},
    {2009, "fatal\nSome objects are too small to make the mesh. \nPlease remove the small objects or specify "
           "the defeature length to those objects.\n"},
    {2010, "fatal\nDefeature length is set too large, may cause big geometric deformation.\n"},
    {2011, "fatal\nErrors in Geometric analysis\n"},
    {2012, "fatal\nBand object handling error\nPossible reasons:\n(1). Band has true surface but with large "
           "normal deviation angle\n(2). Band is overlapping with other objects\n"},
    {2013, "fatal\nTrue surface in the band object needs small normal deviation angle (for example, 3 "
           "\ndegree or smaller).\n"},
    {2014, "fatal\nCould not handle the coincident true surfaces to clean up the overlapping\n"},
    {2015, "fatal\nMesh refinement is too deep. The mesher will create a huge mesh.\nSuggested "
           "solutions:\n(1). Remove the very small objects\n(2). Specify defeature length to certain "
           "objects\n"},
    {2016, "fatal\nCritical nodes could not be preserved correctly\n"},
    {2017, "fatal\nCritical features could not be preserved correctly\n"},
    {2018, "fatal\nError when applying the smoothing algorithm on features\n"},
    {2019, "fatal\nNode snapping error\n"},
    {2020, "fatal\nSurface recovery failure\nPossible reasons:\n(1). Model has multiple objects with thin "
           "layers.\n(2). Complex model with object overlapping.\n(3). True surfaces are skewed.\n"},
    {2030, "fatal\nError in generating background bound surface mesh \nPossible reasons:\n(1). Background "
           "box is too tight.\n(2). Objects are overlapping or intersecting with background box.\n"},
    {2031, "fatal\nVolume mesh is not conformal. Hanging nodes have been found\n"},
    {2032, "fatal\nMatching boundary surface mesh error.\nSurface mesh on matching boundary has to be clean "
           "and watertight."},
    {2040, "fatal\nMesh leak is found for certain objects\nPlease validate the model, do the geometric "
           "repair on certain objects."},
    {2050, "fatal\nWrong band mesh.\nSuggested solutions:\n(1). Add the InnerRegion to wrap all moving "
           "objects.\n(2). Specify smaller normal deviation angle to InnerRegion (suggested angle is  "
           "\ntwice as much as band object surface).\n(3). If the band gap very is small, a small segment "
           "is needed for band object so that \nthe smooth curvature can be built on band surface.\n(4). "
           "Band object has true surfaces, but no mesh operation or operation is too large.\n"},
    {2055, "fatal\nSurface mesh on the facets is invalid"},
    {2060, "fatal\nMesh coarsening error\n"},
    {2061, "fatal\nBackground bounding box is too tight, please expand it.\n"},
    {2062, "fatal\nVolume mesh quality is too bad for the solution.\n"},
    {2070, "fatal\nFail to write out the surface mesh\n"},
    {2071, "fatal\nFail to write out the qxmesh format\n"},
    {2072, "fatal\nFail to write out the sld file\n"},
    {2073, "fatal\nSdrmesher matching boundary failed\nSuggested solutions:\n(1). Change the SegAngle for "
           "the slots from 0 to 30 degree or larger to make them \nfacets instead of true surfaces.\n(2). "
           "Redraw the objects that contacting the master and slave faces to make them \nclean and "
           "clear.\n(3). Ensure the contacting objects on master and slave are consistent.\n(4). Eliminate "
           "very small gaps on master or slave face.\n"},
    {2074, "fatal\nMesh3d_qx matching boundary failed\n"},
    {2075, "fatal\nFail to convert the volume mesh from qxmesh format to mesh3d_qx format\n"},
};

} // namespace

const char* GetFatalMessage(int number)
{
    for (const FatalText& f : kFatalTexts)
        if (f.number == number)
            return f.text;
    return nullptr;
}

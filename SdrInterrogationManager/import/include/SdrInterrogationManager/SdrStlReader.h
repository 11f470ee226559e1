#pragma once
// The STL reader of the model import: binary and text STL files into the
// import list (one XBody with one XSurface per solid), the import box from the
// list, and the conversion of the list into model bodies.
//
// The kind of a file is found by its size: a binary file is 84 bytes plus 50
// per triangle (in either byte order of the count); otherwise its first
// non-blank line must begin with "solid" and the next with "facet normal" or
// "color". A binary file holds 4 to 500000 triangles; a truncated one keeps the
// triangles read and raises the mesher's error report 1002 (thrown as a
// cmu_error_reporter pointer). A text solid without "endsolid" keeps the
// triangles read and ends the file's reading with false.
#include <string>

#include "SdrInterrogationManager/SdrImportModel.h"

class SdrModel;

// Reads the file into the import list; false when nothing could be read, or
// when triangles were dropped (a corner that is not a finite number).
bool SdrImportStl(const std::string& path, XModel& list, double defeatureLength, bool sheet, int priority,
                  bool debug);
// Whether the file is binary (and its byte order reversed) or text.
bool SdrCheckStlFileType(const std::string& path, bool& binary, bool& reversed);
bool SdrReadBinaryStl(const std::string& path, bool reversed, XModel& list, double defeatureLength, bool sheet,
                      int priority);
bool SdrReadAsciiStl(const std::string& path, XModel& list, double defeatureLength, bool sheet, int priority,
                     bool debug);
// The box of every corner of the list, times the scale, widens the box.
void SdrGetStlTrianglesBox(const XModel& list, double scale, SdrImportBox& box);
// Sets the model box from the list (unless set) with the background body.
// Triangles with a corner far outside the rest (SdrFindStrayCorners) leave
// the list first; false (with the error) when any did.
bool SdrSetImportBox(SdrModel* model, XModel& list, double scale, bool& boxSet, double ratio, int& nextFaceId);
// One body per solid (ids from 1, the next free ones), one face and facet per
// surface. False (with the error) when a solid gave no body, or lost more
// than half of its triangles as degenerate or thinner than the tolerance.
bool SdrConvertStlToBodies(SdrModel* model, const XModel& list, double scale, int& nextFaceId, bool debug);

// Whether a large binary file (16,384 triangles or more) is read by the
// import's helper thread as well as the caller, when the process may run on
// more than one core (the default); the list is the same either way.
void SdrSetStlHelperThread(bool allowed);

// Largest number of triangles of a binary file.
inline constexpr unsigned kMaxBinaryStlTriangles = 500000;

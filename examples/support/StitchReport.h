#pragma once
// What a stitch leaves wrong, told to the user of the mesh pipeline: the
// model's error list counted by kind with the entities its records hold, and
// the places of the defects written as files a viewer loads.
//
// The defect files, next to the error file in the work folder:
//   <model>.defects.stl  an ASCII STL with one solid per kind of defect:
//                        "crossings" (the triangles of crossing edges, of
//                        edges through triangles and of triangles with a
//                        vertex inside), "failed_insertions" (the triangle
//                        on the edge a vertex could not be put onto);
//   <model>.defects.txt  one defect a line, a word and its coordinates:
//                        "crossing x y z", "point-in-triangle x y z",
//                        "point-on-edge x y z" (a vertex on an edge that
//                        could not be inserted into it), "open-edge x1 y1 z1
//                        x2 y2 z2 n" (an edge with n triangles, n odd: 1 for
//                        an open edge, 3 or more for a non-manifold one),
//                        "excused x y z" (a crossing the stitch left in place
//                        when it ran without new points);
//                        lines starting with "#" are comments.
#include <filesystem>
#include <map>
#include <string>

class SdrModel;

// The records of one error kind and the entities they name in all.
struct ErrorKindCount {
    int records = 0;
    int entities = 0;
};

// The error list by kind.
std::map<int, ErrorKindCount> CountErrorsByKind(SdrModel* m);

// The name of an error kind ("non-manifold edge") and of what its records
// count ("edges"), by its number.
const char* ErrorKindName(int kind);
std::string ErrorEntities(int kind, int count);

// What the defect files hold.
struct DefectCounts {
    int crossings = 0;        // crossing edges and edges through triangles
    int pointsInTriangles = 0;
    int failedInsertions = 0; // vertices on an edge that could not be inserted
    int openEdges = 0;        // edges with an odd number of triangles
    int excused = 0;          // locations excused by stitching without new points
    int triangles = 0;        // in the STL
    int Total() const { return crossings + pointsInTriangles + failedInsertions + openEdges + excused; }
};

// Collects the defects (the crossings left in every body mesh and in the
// model mesh, the places of failed insertions and the non-manifold edges of
// the error list, the excused locations) and writes the two files; false with the reason in
// `error` when a file cannot be written.
bool WriteDefects(SdrModel* m, const std::filesystem::path& stl, const std::filesystem::path& text,
                  DefectCounts& counts, std::string& error);

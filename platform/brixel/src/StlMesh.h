#pragma once
// Triangle meshes of STL files (text and binary) and the bodies they make.
//
// Reading is strict: a text file must close every facet, loop and solid
// (down to its "endsolid" line), a binary file must be exactly as long as its
// triangle count says, and every coordinate must be a finite number.
//
// Bodies are built straight from the mesh, without sewing: triangles that
// share an edge (the same two end points) are joined along it, and each
// connected set of triangles becomes one shell with consistently oriented
// faces where the set allows it. A shell in which every edge joins exactly
// two triangles is closed and becomes a solid with outward faces; every other
// shell becomes a sheet. An edge used by three or more triangles joins none
// of them. Triangles without area (an edge or a height under the modelling
// tolerance) are left out.
#include <array>
#include <string>
#include <vector>

#include <TopoDS_Shape.hxx>

namespace brixel {

// Three corners, each x, y, z.
using StlTriangle = std::array<std::array<double, 3>, 3>;

// Parses the whole file's bytes; false, with a reason, when they are not a
// complete, sound STL file.
bool ParseStl(const std::string& data, std::vector<StlTriangle>& triangles, std::string& error);

// True when a file of `fileSize` bytes starting with `head` (at least its
// first 84 bytes) has the size of a binary STL file.
bool HasBinaryStlSize(const std::string& head, unsigned long long fileSize);

// The shells of the mesh: solids for closed ones, sheets for open ones, in
// the order of their first triangles.
std::vector<TopoDS_Shape> MeshBodies(const std::vector<StlTriangle>& triangles);

} // namespace brixel

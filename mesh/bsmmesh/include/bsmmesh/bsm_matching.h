#pragma once
// Master/slave boundary matching: two boundary segments of a planar mesh
// declared to match get their mesh points at the same fractional positions,
// and each matched piece becomes a pair of the mesh's master/slave table.
//
// The matching-boundary file ("<base>.mln"): whitespace-separated tokens
//   B_DATA MasterSlavePairs n
//   n times: B_MSTSLV B_MASTER id x1 y1 x2 y2 <token> B_SLAVE id x1 y1 x2 y2 <token> <token>
// Coordinates are divided by the reader's scale and get z = 0; each end must
// be a mesh point within MinD of its position; tokens longer than 103
// characters are refused.
#include <string>
#include <vector>

#include "bsmmesh/bsm_mesh.h"

// Reads the pairs into owned segments between mesh points; false on any
// format error or when an end is no mesh point.
bool ReadMatchingBoundaryFile(bsm_mesh* mesh, double scale, const std::string& baseName,
                              std::vector<bsm_lineseg*>& masters, std::vector<bsm_lineseg*>& slaves);
// Inserts on each side the points the other side needs and pairs the pieces.
bool InsertMatchingPoints(bsm_mesh* mesh, const bsm_lineseg& master, const bsm_lineseg& slave, bool proportional);
void PrintSegmentList(const std::vector<bsm_lineseg*>& list);

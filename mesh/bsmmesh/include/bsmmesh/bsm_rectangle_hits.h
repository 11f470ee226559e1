#pragma once
// Segments against a quadrilateral element (bsm_rectangle).
#include "bsmmesh/bsm_lineseg.h"
#include "bsmmesh/bsm_rectangle.h"

// The segment against the rectangle, with the codes of PointInRectangle:
// 7 to 10 when a node lies strictly inside the segment (hit = the node); 3 to
// 6 when From (else To) lies strictly inside edge 0 to 3 (hit = that end);
// for a segment in the rectangle's plane, SegmentCrossesRectangleEdges; else
// the crossing of the segment's line with the plane at parameter t (written
// to `t`; 1e30 when not computed): 2 when t is outside [0, 1] beyond the zero
// tolerance, else PointInRectangle of the crossing (hit = the crossing).
int SegmentHitsRectangle(const bsm_rectangle& rectangle, const bsm_lineseg& segment, bsm_pos& hit, double& t);
// 0 when the segment overlaps an edge or crosses one strictly inside the
// segment, else 2.
int SegmentCrossesRectangleEdges(const bsm_rectangle& rectangle, const bsm_lineseg& segment, bsm_pos& point);
// Edges 0 and 1 of the rectangle, the longer first (edge 0 on a tie).
bool LongerOfFirstTwoEdges(const bsm_rectangle& rectangle, bsm_lineseg*& first, bsm_lineseg*& second);

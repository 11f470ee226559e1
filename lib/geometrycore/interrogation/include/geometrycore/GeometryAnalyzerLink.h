#pragma once
// The geometry core's link to the geometry analyser: the one maker of
// analyser sessions of the process. The module installs the mesh front end's
// maker when it loads; a program or test that links the libraries itself
// installs it with one call. Until one is installed, every analyser query of
// the interrogation manager fails with kNoGeometryAnalyzerText.
#include "geomkernel/GeometryAnalyzer.h"

// The error text of an analyser query made while no analyser is installed.
inline constexpr const wchar_t* kNoGeometryAnalyzerText = L"No geometry analyser is installed.";

// Installs the maker; null removes it (tests restore the earlier one).
void SetGeometryAnalyzerMaker(GeometryAnalyzerMaker maker);
// The installed maker, or null.
GeometryAnalyzerMaker GetGeometryAnalyzerMaker();

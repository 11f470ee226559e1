#pragma once
// The sample CAD files of OpenCASCADE (Debian package occt-misc) and damaged
// copies of them made at run time.
#include <string>
#include <vector>

#include "brixel/IBody.h"

// The path of a sample, e.g. "step/screw.step".
std::string SamplePath(const std::string& sample);
// The sample's bytes; empty when the machine does not have it.
std::string SampleBytes(const std::string& sample);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// `rounds` copies of the bytes, each with a few (1 to 16) bytes at random
// places replaced by random values; the same seed gives the same copies.
std::vector<std::string> FlippedCopies(const std::string& bytes, int rounds, unsigned seed);

// The kernel's body file text in its first version, which has no checks on
// its geometry: the given text (as the kernel writes it now) without them.
std::string FirstVersionBodyFile(const std::string& text);

// Detaches and releases the bodies, and empties the list.
void ReleaseAll(std::vector<IBody*>& bodies);

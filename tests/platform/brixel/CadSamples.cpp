/*
 * Loads sample files as byte strings and derives damaged or older-format variants from them in
 * memory; a variant reaches disk only when a caller hands it to WriteBytes.
 */
#include "CadSamples.h"

#include <fstream>
#include <iterator>
#include <random>

namespace {
constexpr const char* kSampleFolder = "/usr/share/opencascade/data/";
}

std::string SamplePath(const std::string& sample)
{
    return kSampleFolder + sample;
}

std::string SampleBytes(const std::string& sample)
{
    return ReadBytes(SamplePath(sample));
}

std::string ReadBytes(const std::string& path)
{
    // A file that cannot be opened leaves the stream failed, so the range is empty and the result
    // is "".
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> FlippedCopies(const std::string& bytes, int rounds, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::string> copies;
    if (bytes.empty())
        return copies;
    // The bounds are inclusive; for empty input size() - 1 would wrap around, hence the return
    // above.
    std::uniform_int_distribution<size_t> place(0, bytes.size() - 1);
    std::uniform_int_distribution<int> count(1, 16), value(0, 255);
    for (int r = 0; r < rounds; ++r) {
        std::string copy = bytes;
        // Draws may hit one place twice or repeat the old value, so fewer than n bytes may differ.
        for (int n = count(random); n > 0; --n)
            copy[place(random)] = static_cast<char>(value(random));
        copies.push_back(std::move(copy));
    }
    return copies;
}

std::string FirstVersionBodyFile(const std::string& text)
{
    std::string old;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        // Keeps the newline with its line; an unterminated last line runs to the end of the text.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(pos, end - pos);
        if (line.rfind("check ", 0) != 0)
            old += line.rfind("BRIXEL-BODIES ", 0) == 0 ? "BRIXEL-BODIES 1\n" : line;
        pos = end;
    }
    return old;
}

void ReleaseAll(std::vector<IBody*>& bodies)
{
    for (IBody* b : bodies) {
        // Handles can keep a body alive after its release; detaching first empties it for them.
        b->DetachBody();
        b->ReleaseBody();
    }
    bodies.clear();
}

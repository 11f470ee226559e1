/*
 * Renders the recorded list as text and keeps the command lines between "LIST 0" and the next
 * "END", so that they can be read or counted by name.
 */
#include "drellix/DrawRecorder.h"

#include <sstream>

namespace drellix {

DrawRecorder::DrawRecorder(int width, int height)
{
    m_state.SetWindowSize(width, height);
}

std::vector<std::string> DrawRecorder::Lines() const
{
    std::istringstream text(WriteText());
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(text, line)) {
        if (line == "LIST 0") {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        if (line == "END")
            break;
        if (line.rfind("ATTRIBUTE ", 0) != 0)
            lines.push_back(line);
    }
    return lines;
}

int DrawRecorder::Count(const std::string& name) const
{
    int n = 0;
    // The name must be the whole line or be followed by a space, so a count of "Foo" skips "FooBar
    // 1".
    for (const std::string& line : Lines())
        if (line == name || line.rfind(name + " ", 0) == 0)
            ++n;
    return n;
}

} // namespace drellix

#pragma once
// A design's stored text without the line of its view window's placement:
// the panes beside the view change its size, the model stays.
#include <sstream>
#include <string>

inline std::string WithoutWindowPlacement(const std::string& storedDesign)
{
    std::istringstream stored(storedDesign);
    std::string model, line;
    while (std::getline(stored, line))
        if (line.find("Editor3D(Window(") == std::string::npos)
            model += line + "\n";
    return model;
}

#pragma once
// The recording back end: a target that keeps every call sent to it, in
// order, as a display list does, and answers queries like a window of the
// given size with the given pointer. Tests read what a drawing sent as text
// lines of the display-list text form ("COLOR 1 0 0", "POLYLINE 0 2 ...").
// A display list drawn on the recorder is recorded as its commands, as a
// window would draw them.
#include <string>
#include <vector>

#include "drellix/vgl_DList.h"

namespace drellix {

class DrawRecorder : public vgl_DList {
public:
    explicit DrawRecorder(int width = 640, int height = 480);

    void SetWindowSize(int width, int height) { m_state.SetWindowSize(width, height); }

    void CallList(const vgl_DList& list) override { DrawTarget::CallList(list); }

    // The recorded commands of this list, one text line each.
    std::vector<std::string> Lines() const;
    // How many recorded commands have the name ("POLYLINE").
    int Count(const std::string& name) const;
};

} // namespace drellix

#pragma once
// ScriptRunner: runs design scripts (Python, the module "solidra") on the
// window's desktop, as solidra-script runs them on a headless one: what a
// script opens or makes stays open in the window afterwards. The Python
// interpreter starts at the first script and ends with the runner (when the
// runner started it).
#include <memory>
#include <string>
#include <vector>

class CDesign;
class CDesktop;

namespace qtdesktop {

class ScriptRunner {
public:
    explicit ScriptRunner(CDesktop& desktop);
    // Releases the scripts' objects; the designs stay open on the desktop.
    ~ScriptRunner();
    ScriptRunner(const ScriptRunner&) = delete;
    ScriptRunner& operator=(const ScriptRunner&) = delete;

    // The exit status of the script (0: it ran to its end; 1: it stopped on
    // an error, reported in `errors` with its traceback; 2: unreadable file).
    int Run(const std::string& path, const std::vector<std::string>& arguments, std::string& errors);
    // Before the window closes a design: the scripts' objects of it go first.
    void ForgetDesign(CDesign* design);

private:
    struct Interpreter;
    CDesktop& m_desktop;
    std::unique_ptr<Interpreter> m_interpreter;
};

} // namespace qtdesktop

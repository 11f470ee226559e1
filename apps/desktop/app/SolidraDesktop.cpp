// solidra-desktop [FILE]: the modeller in a desktop window. FILE is a design
// to open (*.design) or a design script to run (*.py); without one the
// window starts with a new design. The desktop keeps its settings and
// temporary files under $XDG_DATA_HOME/solidra-desktop (else
// ~/.local/share/solidra-desktop). The desktop loads the module
// (libSolidra.so) by name when the first design of it is made or opened.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <QApplication>

#include "desktop/DesktopFolder.h"
#include "qtdesktop/DesktopWindow.h"
#include "qtdesktop/QtAnswerProvider.h"
#include "winsys/SystemDialogs.h"

namespace {
std::filesystem::path DesktopFolder()
{
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data)
        return std::filesystem::path(data) / "solidra-desktop";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".local" / "share" / "solidra-desktop";
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 2 || (argc == 2 && (!std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "--help")))) {
        std::fprintf(argc > 2 ? stderr : stdout, "usage: solidra-desktop [DESIGN.design | SCRIPT.py]\n");
        return argc > 2 ? 2 : 0;
    }
    QApplication application(argc, argv);
    std::unique_ptr<CDesktop> desktop = std::make_unique<CDesktop>(UseDesktopFolder(DesktopFolder()));
    int status = 0;
    {
        qtdesktop::DesktopWindow window(*desktop);
        qtdesktop::QtAnswerProvider answers(&window);
        winsys::IAnswerProvider* previous = winsys::SetAnswerProvider(&answers);
        window.show();
        const std::string file = argc == 2 ? argv[1] : "";
        if (file.size() > 3 && file.ends_with(".py")) {
            std::string errors;
            window.RunScriptFile(file, {}, errors);
            std::cerr << errors;
        } else if (!file.empty()) {
            std::wstring error;
            if (!window.OpenDesignFile(std::filesystem::path(file).wstring(), error))
                std::cerr << "solidra-desktop: " << std::filesystem::path(error).string() << "\n";
        } else {
            window.NewDesign(L"Design1");
        }
        status = application.exec();
        winsys::SetAnswerProvider(previous);
    }
    desktop.reset();
    return status;
}

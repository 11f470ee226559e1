#pragma once
// A fixture of the window as solidra-desktop runs it: a desktop in a test
// folder of its own that loads the module by name, the main window shown
// over it at the given size, and the system's dialogs answered from a queue.
#include <memory>

#include <QApplication>

#include "../../platform/desktop/host/DesktopTestSupport.h"
#include "desktop/DesktopServices.h"
#include "qtdesktop/DesktopWindow.h"
#include "winsys/SystemDialogs.h"

class WindowByNameFixture : public DesktopFolderTest {
protected:
    explicit WindowByNameFixture(int width = 900, int height = 700) : m_width(width), m_height(height) {}
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        winsys::SetAnswerProvider(&m_answers);
        m_desktop = std::make_unique<CDesktop>(Options());
        m_window = std::make_unique<qtdesktop::DesktopWindow>(*m_desktop);
        m_window->resize(m_width, m_height);
        m_window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        winsys::SetAnswerProvider(&m_answers);
        m_window.reset();
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }

    winsys::CQueuedAnswerProvider m_answers;
    std::unique_ptr<CDesktop> m_desktop;
    std::unique_ptr<qtdesktop::DesktopWindow> m_window;

private:
    int m_width;
    int m_height;
};

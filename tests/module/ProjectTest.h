#pragma once
// A desktop of its own folder with one project, for the tests that drive
// designs of the module loaded by name.
#include <memory>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "desktop/DesignObjects.h"

namespace moduletest {

class ProjectTest : public DesktopFolderTest {
protected:
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        m_desktop = std::make_unique<CDesktop>(Options());
        m_project = &m_desktop->NewProject(L"Project1");
    }
    void TearDown() override
    {
        m_project = nullptr;
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }

    std::unique_ptr<CDesktop> m_desktop;
    CProject* m_project = nullptr;
};

} // namespace moduletest

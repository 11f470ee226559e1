#pragma once
// A test on one design of the module with its scripting object: the design
// "Design1" with the length variables (h = 3mm, w = 40mil), opened again by
// Open() after the test closed it.
#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"

class ScriptObjectTest : public ShellTest {
public:
    void Open()
    {
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(m_design);
        SetLengthVariables(m_design);
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    // Closes the design and its scripting object (Open makes a fresh one).
    void Close()
    {
        ASSERT_TRUE(Project().CloseDesign(m_design));
        m_object->Release();
        m_object = nullptr;
    }
    CSolidraManager& Hub() { return HubOf(m_design); }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    std::string Stored() { return StoredDesign(m_design); }

    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;

protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        Open();
    }
    void TearDown() override
    {
        if (m_object)
            m_object->Release();
        ShellTest::TearDown();
    }
};

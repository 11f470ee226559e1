#pragma once
// One application object for a test program of the window (Qt allows one a
// process), on Qt's offscreen platform: CTest sets it, and a run by hand (or
// a test case CTest started alone) gets it too.
#include <cstdlib>
#include <functional>
#include <memory>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        m_application = std::make_unique<QApplication>(m_argc, m_argv);
    }
    void TearDown() override { m_application.reset(); }

private:
    int m_argc = 1;
    char m_name[16] = "qtdesktop_tests";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<QApplication> m_application;
};

// Registers the environment once in each test program that includes this header.
[[maybe_unused]] inline ::testing::Environment* const kQtEnvironment =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

// Runs `answer` once on the modal dialog the next step opens, as soon as it
// is up (the timer belongs to `owner`).
inline void WhenModal(QObject* owner, std::function<void(QWidget&)> answer)
{
    auto* poll = new QTimer(owner);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            poll->stop();
            poll->deleteLater();
            answer(*modal);
        }
    });
    poll->start();
}

#pragma once
// MessagePane: the desktop's message window (its model) as a list of lines.
#include <string>
#include <vector>

#include <QListWidget>

class CMessageWindow;

namespace qtdesktop {

class MessagePane : public QListWidget {
public:
    explicit MessagePane(QWidget* parent = nullptr);
    // Shows the messages the desktop's window holds now, then the window's
    // own reports (failed opens, saves and scripts), the newest last.
    void ShowMessages(const CMessageWindow& messages, const std::vector<std::wstring>& reports);
};

} // namespace qtdesktop

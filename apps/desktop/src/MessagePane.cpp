#include "qtdesktop/MessagePane.h"

#include "desktop/DesktopServices.h"

namespace qtdesktop {

MessagePane::MessagePane(QWidget* parent) : QListWidget(parent)
{
    setWordWrap(true);
}

void MessagePane::ShowMessages(const CMessageWindow& messages, const std::vector<std::wstring>& reports)
{
    clear();
    for (const TarvexMessage& message : messages.Messages())
        addItem(QString::fromStdWString(messages.FormatMessageText(message)));
    for (const std::wstring& report : reports)
        addItem(QString::fromStdWString(report));
    if (count() > 0)
        scrollToBottom();
}

} // namespace qtdesktop

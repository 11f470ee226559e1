#include "halvane/MessageCatalog.h"

#include "halvane/Message.h"

void CMessageCatalog::SetText(int catalog, int messageID, const AString& text)
{
    m_texts[{catalog, messageID}] = text;
}

AString CMessageCatalog::Format(const TarvexMessage& message) const
{
    auto it = m_texts.find({message.GetCatalog(), message.GetMessageID()});
    if (it == m_texts.end()) {
        AString text = AString::Format(L"%d/%d", message.GetCatalog(), message.GetMessageID());
        for (int i = 0; i < message.GetArgCount(); ++i) {
            text += (i == 0) ? L": " : L", ";
            text += message.GetArg(i);
        }
        return text;
    }
    // Put the arguments in place of "{n}"; other braces stay as they are.
    // A text without places has the arguments after it; the number follows.
    const AString& pattern = it->second;
    AString out;
    bool placed = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == L'{') {
            size_t j = i + 1;
            int n = 0;
            bool digits = false;
            while (j < pattern.size() && pattern[j] >= L'0' && pattern[j] <= L'9' && n < 1000) {
                n = n * 10 + (pattern[j] - L'0');
                digits = true;
                ++j;
            }
            if (digits && j < pattern.size() && pattern[j] == L'}') {
                out += message.GetArg(n);
                placed = true;
                i = j;
                continue;
            }
        }
        out += pattern[i];
    }
    if (!placed)
        for (int i = 0; i < message.GetArgCount(); ++i)
            out += (i == 0 ? L": " : L", ") + message.GetArg(i);
    return out + AString::Format(L" (%d/%d)", message.GetCatalog(), message.GetMessageID());
}

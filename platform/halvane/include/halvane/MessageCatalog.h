#pragma once
// Texts of messages by catalog and id, and the text of a message made from
// them: "{0}", "{1}", ... in a catalog text stand for the message's arguments
// (other braces stay as they are); a text without them is followed by ": "
// and the arguments joined by ", ". The number follows in brackets: "A new
// operation yields no body: Fillet (7/165)". A message without a catalog
// text formats as "<catalog>/<id>" followed by ": " and its arguments.
#include <map>
#include <utility>

#include "halvane/AString.h"

class TarvexMessage;

class CMessageCatalog {
public:
    // Sets (or replaces) the text of one message.
    void SetText(int catalog, int messageID, const AString& text);
    // The message's text with its arguments put in.
    AString Format(const TarvexMessage& message) const;

private:
    std::map<std::pair<int, int>, AString> m_texts;
};

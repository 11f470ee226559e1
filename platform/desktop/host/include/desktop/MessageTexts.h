#pragma once
// The texts of the messages the desktop shows: the desktop's own (catalog
// 0) and the geometry module's (catalog 7), so that a message reads as
// what it says, its arguments and its number ("A new operation yields no
// body: Fillet (7/165)") rather than as the number alone.
#include "halvane/MessageCatalog.h"

inline constexpr int kHostCommandCatalog = 0;
inline constexpr int kCommandFailedMessage = 24552;
inline constexpr int kGeometryCatalog = 7;

// Sets the texts of both catalogs.
void AddHostMessageTexts(CMessageCatalog& catalog);

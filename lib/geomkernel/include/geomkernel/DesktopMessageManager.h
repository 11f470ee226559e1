#pragma once
// The message manager of the host desktop, through which records post their
// validation messages to the host's message window. The editor factory sets
// it when it receives the desktop; without one, GetDesktopMessageManager
// answers null and messages are dropped.
class IMessageManager;

IMessageManager* GetDesktopMessageManager();
// Installs the desktop's message manager (null removes it); returns the previous one.
IMessageManager* SetDesktopMessageManager(IMessageManager* manager);

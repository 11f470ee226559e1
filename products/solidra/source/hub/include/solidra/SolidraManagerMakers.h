#pragma once
// SolidraManagerMakers: the makers of the hub's managers whose folders sit
// above the hub's (the model data manager and the GUI manager). The editor
// hands them to the hub it makes; the hub calls them from its constructor,
// the data manager's first, and owns what they make. Each gives the one
// new manager twice: as its own class, which the folders above reach
// through the hub's GetDataManager and GetGUIManager, and as the interface
// that the hub and the folders below it use (and through which the hub
// deletes it).
#include <functional>

class CSolidraDataManager;
class CSolidraGUIManager;
class CSolidraManager;
class ISolidraDataServices;
class ISolidraGUIServices;

template <class Manager, class Services>
struct MadeManager {
    Manager* manager = nullptr;
    Services* services = nullptr;
};

struct SolidraManagerMakers {
    std::function<MadeManager<CSolidraDataManager, ISolidraDataServices>(CSolidraManager* hub)> dataManager;
    std::function<MadeManager<CSolidraGUIManager, ISolidraGUIServices>(CSolidraManager* hub)> guiManager;
};

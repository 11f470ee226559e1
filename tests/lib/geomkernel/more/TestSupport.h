#pragma once
// Test doubles and helpers shared by the tests of this folder.
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

#include "../BasicGeometryManagerDouble.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/ISolidraUtilityFunctions.h"
#include "geomkernel/UserDefinedPrimitiveDLLManager.h"
#include "halvane/Block.h"
#include "halvane/Message.h"
#include "halvane/Units.h"

class INativeKernelFactory;
class INativeKernel;

// A geometry manager with settable answers; the kernel factory is the real
// kernel's when one is given.
class TestGeometryManager : public BasicGeometryManagerDouble<IGeometryManager> {
public:
    int kernelVersion = 7;
    int storedKernelVersion = -1;

    int GetNativeKernelVersionID() override { return kernelVersion; }
    int GetStoredNativeKernelVersionID() override { return storedKernelVersion; }
    AString GetCoordinateSystemName(int) override { return AString(); }
    int GetCoordinateSystemIDByName(const AString&) override { return -1; }

    INativeKernelFactory* factory = nullptr;
    IGeomOperationsManager* operationsManager = nullptr;
    IGeometryManagerInstance* instance = nullptr;
    IInterrogationManager* interrogation = nullptr;
    IUserDefinedPrimitiveDLLManager* udpManager = nullptr;
    int modelerType = 2;
    IGeomOperationsManager* GetGeomOperationsManager() override { return operationsManager; }
    IGeometryManagerInstance* GetInstance(const VariableValues*) override { return instance; }
    IInterrogationManager* GetInterrogationManager(const VariableValues*) override { return interrogation; }
    int GetModelerType() override { return modelerType; }
    INativeKernelFactory* GetNativeKernelFactory() override { return factory; }
    IUserDefinedPrimitiveDLLManager* GetUDPDLLManager() override { return udpManager; }
};

inline constexpr int mm = Units::kMillimeter;

// The record written as a sub-block of a new parent.
template <class Record>
io::CBlock Written(Record& record)
{
    io::CBlock parent(L"Parent");
    record.Write(parent);
    return parent;
}

// Writes the record as a sub-block of a new parent, reads it into `fresh` and
// answers whether writing the fresh record gives the same block.
template <class Record>
bool RoundTrip(Record& record, Record& fresh, io::CBlock* written = nullptr)
{
    io::CBlock first(L"Parent");
    record.Write(first);
    if (fresh.Read(first) < 0)
        return false;
    io::CBlock second(L"Parent");
    fresh.Write(second);
    if (written)
        *written = first;
    return first == second;
}

// Installs a recording message manager as the desktop's for the scope.
class ScopedMessages {
public:
    ScopedMessages();
    ~ScopedMessages();
    CRecordingMessageManager& operator*() { return m_manager; }
    CRecordingMessageManager* operator->() { return &m_manager; }

private:
    CRecordingMessageManager m_manager;
    IMessageManager* m_previous;
};

// The kernel factory of the real kernel library, loaded by name (null when
// the library cannot be loaded).
INativeKernelFactory* GetKernelFactory();

// Library folders below a fresh temporary folder.
class TestUtilities : public ISolidraUtilityFunctions {
public:
    TestUtilities()
    {
        static int counter = 0;
        root = std::filesystem::temp_directory_path() / ("udp_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        for (const char* lib : {"syslib", "userlib", "personallib"})
            std::filesystem::create_directories(root / lib / "UserDefinedPrimitives");
    }
    ~TestUtilities() override
    {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    AString GetPersonalLibraryDir() override { return AString((root / "personallib").string()); }
    AString GetUserLibraryDir() override { return AString((root / "userlib").string()); }
    AString GetSystemLibraryDir() override { return AString((root / "syslib").string()); }

    // Copies a built plug-in into the system library as <relative>.so.
    void Install(const char* builtFile, const std::string& relative)
    {
        InstallFile(builtFile, "syslib", relative + ".so");
    }
    // Copies a file into a library's plug-in folder under the given relative
    // name, as an installer does (a new file, never rewriting one in place);
    // the copy's path.
    std::filesystem::path InstallFile(const char* builtFile, const std::string& library, const std::string& relativeFile)
    {
        const std::filesystem::path target = PluginFolder(library) / relativeFile;
        std::filesystem::create_directories(target.parent_path());
        std::filesystem::remove(target);
        std::filesystem::copy_file(builtFile, target);
        return target;
    }
    std::filesystem::path PluginFolder(const std::string& library) const
    {
        return root / library / "UserDefinedPrimitives";
    }

    std::filesystem::path root;
};

// Acquires the process-wide plug-in manager for one test.
class ScopedPluginManager {
public:
    explicit ScopedPluginManager(ISolidraUtilityFunctions* utilities) : manager(AcquireUDPDLLManager(utilities)) {}
    ~ScopedPluginManager() { ReleaseUDPDLLManager(); }
    CUserDefinedPrimitiveDLLManager* manager;
};


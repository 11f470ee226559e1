#include "halvane/System.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

// ---- Shared libraries ----------------------------------------------------

namespace {
thread_local AString g_lastDllError;

void SetDllError(const AString& text)
{
    g_lastDllError = text;
}

void SetDllErrorFromLoader(const std::string& what)
{
    const char* e = dlerror();
    SetDllError(AString::FromUtf8(what + (e ? std::string(": ") + e : std::string())));
}

bool EndsWithNoCase(const std::string& s, const std::string& suffix)
{
    if (s.size() < suffix.size())
        return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i])
            return false;
    return true;
}

bool IsRegularFile(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void AddFolder(std::vector<std::string>& folders, const std::string& folder)
{
    if (folder.empty())
        return;
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(folder), ec);
    const std::string normal = ec ? folder : p.string();
    for (const std::string& f : folders)
        if (f == normal)
            return;
    folders.push_back(normal);
}

std::vector<std::string> SearchFolders()
{
    std::vector<std::string> folders;
    if (const char* env = std::getenv(kTarvLibraryPathVariable)) {
        std::string list = env;
        size_t start = 0;
        while (start <= list.size()) {
            const size_t colon = list.find(':', start);
            const std::string entry = list.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            // Empty entries would mean the current folder; they are skipped.
            if (!entry.empty())
                AddFolder(folders, entry);
            if (colon == std::string::npos)
                break;
            start = colon + 1;
        }
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        AddFolder(folders, exe.parent_path().string());
        AddFolder(folders, (exe.parent_path() / ".." / "lib").string());
    }
    Dl_info info;
    if (dladdr(reinterpret_cast<void*>(&TarvGetDllFactory), &info) && info.dli_fname && info.dli_fname[0] == '/')
        AddFolder(folders, FolderOf(info.dli_fname));
    return folders;
}

void* OpenFile(const std::string& path)
{
    dlerror();
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h)
        SetDllErrorFromLoader("Unable to load library " + path);
    return h;
}

// The loader's reason for the last failure ("" when it gave none).
std::string LoaderReason()
{
    const char* e = dlerror();
    return e ? std::string(e) : std::string();
}

std::string JoinTexts(const std::vector<std::string>& texts, const char* separator)
{
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "" : separator) + t;
    return out;
}

// Why a bare name did not load: the loader's reason for each file found that
// did not load, the folders without the file, what the loader's own search
// said unless it found nothing, and the variable that adds folders.
std::string BareNameFailure(const std::string& fileName, const std::vector<std::string>& foldersWithout,
                            const std::vector<std::string>& fileFailures, const std::string& systemReason)
{
    std::string text = "Unable to load library " + fileName + ": ";
    if (!fileFailures.empty())
        text += JoinTexts(fileFailures, "; ") + "; ";
    text += "not found ";
    if (!foldersWithout.empty())
        text += "in " + JoinTexts(foldersWithout, ", ") + ", nor ";
    // glibc's words for a name its search did not find.
    if (systemReason.empty() || systemReason.find("cannot open shared object file") != std::string::npos)
        text += "by the system loader";
    else
        text += "by the system loader (" + systemReason + ")";
    return text + " (set " + kTarvLibraryPathVariable + " to the folder that holds it)";
}

// Bare name: the search folders first, then the loader's own search.
void* OpenBareName(const std::string& fileName)
{
    std::vector<std::string> foldersWithout;
    std::vector<std::string> fileFailures;
    for (const std::string& folder : SearchFolders()) {
        const std::string candidate = folder + "/" + fileName;
        if (!IsRegularFile(candidate)) {
            foldersWithout.push_back(folder);
            continue;
        }
        dlerror();
        if (void* h = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL))
            return h;
        const std::string reason = LoaderReason();
        fileFailures.push_back(reason.empty() ? candidate + ": not loadable" : reason);
    }
    dlerror();
    if (void* h = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL))
        return h;
    SetDllError(AString::FromUtf8(BareNameFailure(fileName, foldersWithout, fileFailures, LoaderReason())));
    return nullptr;
}
} // namespace

AString TarvPlatformLibraryName(const AString& libraryName)
{
    std::string name = libraryName.ToUtf8();
    if (EndsWithNoCase(name, ".so") || name.find(".so.") != std::string::npos)
        return AString::FromUtf8(name);
    if (EndsWithNoCase(name, ".dll"))
        name.resize(name.size() - 4);
    if (name.rfind("lib", 0) != 0)
        name = "lib" + name;
    return AString::FromUtf8(name + ".so");
}

std::vector<AString> TarvGetLibrarySearchFolders()
{
    std::vector<AString> out;
    for (const std::string& f : SearchFolders())
        out.push_back(AString::FromUtf8(f));
    return out;
}

TarvDllHandle TarvLoadDll(const AString& pathOrName)
{
    // Names composed with the host's backslash separator are taken as "/" paths.
    std::string path = pathOrName.ToUtf8();
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (path.empty()) {
        SetDllError(L"No library name given");
        return nullptr;
    }
    if (path.find('/') == std::string::npos)
        return OpenBareName(TarvPlatformLibraryName(AString::FromUtf8(path)).ToUtf8());
    if (IsRegularFile(path) || !EndsWithNoCase(path, ".dll"))
        return OpenFile(path);
    // A ".dll" path: the platform's file of the same name in the same folder.
    const std::string folder = FolderOf(path);
    const std::string base = path.substr(folder.size() + 1);
    const std::string platformName = TarvPlatformLibraryName(AString::FromUtf8(base)).ToUtf8();
    const std::string candidates[] = {folder + "/" + platformName, folder + "/" + base.substr(0, base.size() - 4) + ".so"};
    for (const std::string& c : candidates)
        if (IsRegularFile(c))
            return OpenFile(c);
    SetDllError(AString::FromUtf8("Unable to load library " + path + ": no such file"));
    return nullptr;
}

void* TarvGetProc(TarvDllHandle module, const char* exportName)
{
    if (!module || !exportName || !*exportName) {
        SetDllError(L"No library or no symbol name given");
        return nullptr;
    }
    dlerror();
    void* p = dlsym(module, exportName);
    if (!p)
        SetDllErrorFromLoader(std::string("Symbol ") + exportName + " not found");
    return p;
}

void* TarvGetProc(TarvDllHandle module, const AString& exportName)
{
    const std::string name = exportName.ToUtf8();
    return TarvGetProc(module, name.c_str());
}

bool TarvCloseDll(TarvDllHandle module)
{
    if (!module)
        return false;
    dlerror();
    if (dlclose(module) != 0) {
        SetDllErrorFromLoader("Unable to release library");
        return false;
    }
    return true;
}

AString TarvGetLastDllError()
{
    return g_lastDllError;
}

void* TarvGetDllFactory(const AString& libraryName, const char* getterSymbol)
{
    // Recursive: a getter may itself ask for another library's factory.
    static std::recursive_mutex mutex;
    static std::map<std::pair<std::string, std::string>, void*> factories;
    if (!getterSymbol || !*getterSymbol)
        getterSymbol = kTarvDefaultDllFactorySymbol;
    const std::string fileName = TarvPlatformLibraryName(libraryName).ToUtf8();
    if (libraryName.empty() || fileName.find('/') != std::string::npos) {
        SetDllError(L"Not a library name: " + libraryName);
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const auto key = std::make_pair(fileName, std::string(getterSymbol));
    auto it = factories.find(key);
    if (it != factories.end())
        return it->second;
    // The library stays loaded for the life of the process.
    void* module = OpenBareName(fileName);
    if (!module)
        return nullptr;
    void* getter = TarvGetProc(module, getterSymbol);
    if (!getter) {
        dlclose(module);
        return nullptr;
    }
    using Getter = void* (*)();
    void* factory = reinterpret_cast<Getter>(getter)();
    if (!factory) {
        SetDllError(AString::FromUtf8(std::string(getterSymbol) + " of " + fileName + " gave no factory"));
        return nullptr;
    }
    factories[key] = factory;
    return factory;
}

// ---- Processes ------------------------------------------------------------

struct TarvProcess {
    pid_t pid = -1;
    bool reaped = false;
    int exitCode = kTarvStillActive;
};

namespace {
int DecodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Reaps the process when it has ended; true when it has.
bool Poll(TarvProcess* p, bool block)
{
    if (p->reaped)
        return true;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(p->pid, &status, block ? 0 : WNOHANG);
        if (r == p->pid) {
            p->reaped = true;
            p->exitCode = DecodeStatus(status);
            return true;
        }
        if (r == 0)
            return false;
        if (errno == EINTR)
            continue;
        // ECHILD: someone else reaped it (or children are ignored); it is gone.
        p->reaped = true;
        p->exitCode = -1;
        return true;
    }
}

std::string EnvName(const std::string& entry)
{
    const size_t eq = entry.find('=');
    return eq == std::string::npos ? entry : entry.substr(0, eq);
}
} // namespace

int TarvCreateProcess(const AString& program, const std::vector<AString>& arguments, TarvProcessHandle& handle,
                      const AString& workingDirectory, const std::vector<AString>& environmentAdditions,
                      const TarvProcessOptions* options)
{
    handle = nullptr;
    std::vector<std::string> args;
    for (const AString& a : arguments)
        args.push_back(a.ToUtf8());
    std::string file = program.ToUtf8();
    if (file.empty()) {
        if (args.empty())
            return EINVAL;
        file = args[0];
    }
    if (args.empty())
        args.push_back(file);
    if (file.empty())
        return EINVAL;

    // Environment: the current one with the additions put in.
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e)
        env.emplace_back(*e);
    for (const AString& addition : environmentAdditions) {
        const std::string entry = addition.ToUtf8();
        const size_t eq = entry.find('=');
        if (eq == std::string::npos || eq == 0)
            return EINVAL;
        const std::string name = entry.substr(0, eq);
        bool replaced = false;
        for (std::string& existing : env)
            if (EnvName(existing) == name) {
                existing = entry;
                replaced = true;
            }
        if (!replaced)
            env.push_back(entry);
    }
    std::vector<char*> argv, envp;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    int rc = 0;
    const std::string wd = workingDirectory.ToUtf8();
    const std::string in = options && !options->stdinPath.empty() ? options->stdinPath.ToUtf8() : std::string("/dev/null");
    const std::string out = options ? options->stdoutPath.ToUtf8() : std::string();
    const std::string err = options ? options->stderrPath.ToUtf8() : std::string();
    // Relative stream files are opened before the change of folder, so they
    // name files relative to the caller's folder.
    rc = rc ? rc : posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    if (!out.empty())
        rc = rc ? rc : posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (options && options->mergeStderrIntoStdout && !out.empty())
        rc = rc ? rc : posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else if (!err.empty())
        rc = rc ? rc : posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (!wd.empty())
        rc = rc ? rc : posix_spawn_file_actions_addchdir_np(&actions, wd.c_str());

    // Own process group; default signal handling and an empty signal mask in the child.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    rc = rc ? rc : posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    rc = rc ? rc : posix_spawnattr_setpgroup(&attr, 0);
    rc = rc ? rc : posix_spawnattr_setsigdefault(&attr, &all);
    rc = rc ? rc : posix_spawnattr_setsigmask(&attr, &none);

    pid_t pid = -1;
    if (rc == 0) {
        if (file.find('/') == std::string::npos)
            rc = posix_spawnp(&pid, file.c_str(), &actions, &attr, argv.data(), envp.data());
        else
            rc = posix_spawn(&pid, file.c_str(), &actions, &attr, argv.data(), envp.data());
    }
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0)
        return rc;
    handle = new TarvProcess;
    handle->pid = pid;
    return 0;
}

bool TarvIsProcessRunning(TarvProcessHandle handle)
{
    return handle && !Poll(handle, false);
}

int TarvWaitForSingleObject(TarvProcessHandle handle, unsigned milliseconds)
{
    if (!handle)
        return kTarvWaitFailed;
    if (milliseconds == kTarvInfinite)
        return Poll(handle, true) ? kTarvWaitObject0 : kTarvWaitFailed;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    auto pause = std::chrono::microseconds(200);
    for (;;) {
        if (Poll(handle, false))
            return kTarvWaitObject0;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline)
            return kTarvWaitTimeout;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
}

bool TarvGetProcessExitCode(TarvProcessHandle handle, int& exitCode)
{
    if (!handle)
        return false;
    exitCode = Poll(handle, false) ? handle->exitCode : kTarvStillActive;
    return true;
}

int TarvGetProcessId(TarvProcessHandle handle)
{
    return handle ? static_cast<int>(handle->pid) : -1;
}

int TarvTerminateProcessTree(TarvProcessHandle handle)
{
    if (!handle || handle->pid <= 0)
        return EINVAL;
    // The child leads its own group, so the group id is its pid. While the
    // leader is not reaped the id cannot be taken by another process.
    int result = 0;
    if (::kill(-handle->pid, SIGKILL) != 0 && errno != ESRCH)
        result = errno;
    if (!handle->reaped) {
        if (result != 0 && ::kill(handle->pid, SIGKILL) == 0)
            result = 0;
        Poll(handle, true);
    }
    return result;
}

bool TarvCloseHandle(TarvProcessHandle handle)
{
    if (!handle)
        return false;
    if (!Poll(handle, false)) {
        const pid_t pid = handle->pid;
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    }
    delete handle;
    return true;
}

// ---- Resource use ------------------------------------------------------------

double TarvGetCpuTime()
{
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0.0;
    const double user = usage.ru_utime.tv_sec * 1000.0 + usage.ru_utime.tv_usec / 1000.0;
    const double sys = usage.ru_stime.tv_sec * 1000.0 + usage.ru_stime.tv_usec / 1000.0;
    return user + sys;
}

size_t TarvGetMemoryUsage(bool peak)
{
    size_t current = 0;
    {
        std::ifstream statm("/proc/self/statm");
        size_t size = 0, resident = 0;
        if (statm >> size >> resident)
            current = resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
    }
    if (!peak)
        return current;
    // The kernel updates its high-water mark lazily, so it can lag behind the
    // current size by a few pages; the peak is never reported below it.
    size_t highWater = 0;
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        highWater = static_cast<size_t>(usage.ru_maxrss) * 1024u;  // kilobytes on Linux
    return std::max(highWater, current);
}

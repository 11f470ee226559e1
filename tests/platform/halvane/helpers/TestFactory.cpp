// Test library: a factory reached through an exported getter.
#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
struct Factory {
    int magic = 0x5eed;
};
Factory g_factory;
int g_getterCalls = 0;
} // namespace

TEST_EXPORT void* GetDllFactory()
{
    ++g_getterCalls;
    return &g_factory;
}

TEST_EXPORT void* GetNoFactory()
{
    return nullptr;
}

TEST_EXPORT int HalvaneTestFactoryGetterCalls()
{
    return g_getterCalls;
}

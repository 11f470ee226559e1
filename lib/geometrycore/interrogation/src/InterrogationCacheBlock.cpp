// The block "InterrogationCache": the validation status and the per-body
// caches of an interrogation manager, with the variable values and the model
// state they were computed for.
#include <cstdio>
#include <cwchar>

#include "geometrycore/GeomCoreReplayUtils.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/IModelInstance.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

namespace {

// Writing and reading both build the block here, so the stored values and the current ones are
// compared under the same name and layout.
io::CBlock VariableValuesBlock(const VariableValues& values)
{
    return GeomCoreReplayUtils::VariableValuesBlock(values, L"VariableValues");
}

// Seventeen significant digits are enough for a double to come back unchanged: 0.1 becomes
// 0.10000000000000001, which parses to the same value. The longest such text has 24 characters, so
// it fits the buffer.
AString NumberText(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return AString(text);
}

// The whole text must be a number: for "12x" the parse stops at the x and the result is false.
// Empty text needs its own test, because the end pointer then already stands on the terminator. On
// failure the caller's value stays untouched.
bool ParseNumber(const AString& text, double& value)
{
    const std::wstring s(text.c_str());
    wchar_t* end = nullptr;
    const double v = std::wcstod(s.c_str(), &end);
    if (s.empty() || !end || *end != L'\0')
        return false;
    value = v;
    return true;
}

// Follows the same rules as ParseNumber. Where long has 64 bits, the range test refuses 3000000000
// instead of letting the cast change it into another ID.
bool ParseID(const AString& text, int& id)
{
    const std::wstring s(text.c_str());
    wchar_t* end = nullptr;
    const long v = std::wcstol(s.c_str(), &end, 10);
    if (s.empty() || !end || *end != L'\0' || v < INT32_MIN || v > INT32_MAX)
        return false;
    id = static_cast<int>(v);
    return true;
}

} // namespace

// Serves both directions: writing returns from inside its own branch, and everything after that is
// reading. Reading checks version, variable values and model state before it changes a member, so
// a cache that does not match leaves the manager as it was.
io::ReadError CGeomInterrogationManager::DoDataExchangeCache(io::CBlock& block, bool reading)
{
    using namespace GeomCoreReplayUtils;
    io::CReadError err;
    int version = 1;
    const io::ReadError versionRead = io::DoDataExchange(block, reading, L"Version", version);
    err += versionRead;
    // Without an instance the values are an empty set, in both directions.
    const VariableValues current = m_mgrInstance ? m_mgrInstance->GetVariableValues() : VariableValues();

    if (!reading) {
        block.AddBlock(VariableValuesBlock(current));
        AString signature = m_modelSignature;
        io::DoDataExchange(block, false, L"ModelState", signature);
        io::CBlock& status = block.AddBlock(L"ValidationStatus");
        io::CBlock options(L"Options");
        m_validationStatus.m_options.DoDataExchange(options, false);
        status.AddBlock(std::move(options));
        bool statusFlag = m_validationStatus.m_status;
        io::DoDataExchange(status, false, L"Status", statusFlag);
        io::CBlock& caches = block.AddBlock(L"BodyCaches");
        for (auto& [id, cache] : m_bodyCaches) {
            io::CBlock body(AString(std::to_wstring(id).c_str()));
            // Results that were not computed get no sub-block. When read back, a missing sub-block
            // leaves that part of the new BodyCache at its initial state.
            if (cache.m_check.m_checked) {
                io::CBlock& check = body.AddBlock(L"CheckStatus");
                int level = cache.m_check.m_checkLevel;
                bool checked = true;
                io::DoDataExchange(check, false, L"CheckLevel", level);
                io::DoDataExchange(check, false, L"Status", checked);
            }
            if (cache.m_properties.m_valid) {
                io::CBlock& props = body.AddBlock(L"Properties");
                AString volume = NumberText(cache.m_properties.m_volume);
                AString area = NumberText(cache.m_properties.m_area);
                bool valid = true;
                io::DoDataExchange(props, false, L"Volume", volume);
                io::DoDataExchange(props, false, L"Area", area);
                io::DoDataExchange(props, false, L"Valid", valid);
            }
            if (cache.m_box.m_valid) {
                io::CBlock& box = body.AddBlock(L"BoundingBox");
                DoDataExchangePosition(box, false, L"Low", cache.m_box.m_low);
                DoDataExchangePosition(box, false, L"High", cache.m_box.m_high);
                bool exact = cache.m_box.m_exact;
                bool valid = true;
                io::DoDataExchange(box, false, L"Exact", exact);
                io::DoDataExchange(box, false, L"Valid", valid);
            }
            caches.AddBlock(std::move(body));
        }
        return err.GetError();
    }

    // The version starts at 1, so a block without the key would pass the number test alone; the
    // read result has to be tested as well.
    if (versionRead == io::kKeyNotFound || version != 1)
        return err.GetError();
    // The cache holds only for the values and the model it was written for.
    const io::CBlock* values = block.FindBlock(L"VariableValues");
    // A mismatch adds no error of its own: the outdated cache is skipped and the results are left
    // to be computed again.
    if (!values || !(*values == VariableValuesBlock(current)))
        return err.GetError();
    AString signature;
    io::DoDataExchange(block, true, L"ModelState", signature);
    if (signature != m_modelSignature)
        return err.GetError();

    if (const io::CBlock* stored = block.FindBlock(L"ValidationStatus")) {
        io::CBlock status = *stored;
        // Starts from the present status, so a block without "Options" keeps the present options.
        ValidationStatusCache read = m_validationStatus;
        if (const io::CBlock* options = status.FindBlock(L"Options")) {
            io::CBlock copy = *options;
            err += read.m_options.DoDataExchange(copy, true);
        }
        err += io::DoDataExchange(status, true, L"Status", read.m_status);
        m_validationStatus = read;
    }
    const io::CBlock* caches = block.FindBlock(L"BodyCaches");
    if (!caches)
        return err.GetError();
    // Entries are merged by ID: a stored one replaces the manager's entry of the same ID, and
    // entries for other IDs stay. If an ID occurs twice, the later block wins.
    for (const io::CBlock_item& item : *caches) {
        const io::CBlock* stored = item.GetIfBlock();
        TAV_ASSERT_TEXT(stored, "cacheBlockPtr != 0");
        if (!stored)
            continue;
        // The result of ParseID can be ignored, because a failed parse leaves the invalid ID in
        // place. A block named "12a" is therefore skipped below, and the loop goes on with the
        // next one.
        int id = id::invalidID;
        ParseID(stored->Name(), id);
        TAV_ASSERT_TEXT(id != id::invalidID, "id != id::invalidID");
        if (id == id::invalidID)
            continue;
        io::CBlock body = *stored;
        BodyCache cache;
        if (const io::CBlock* check = body.FindBlock(L"CheckStatus")) {
            io::CBlock c = *check;
            io::DoDataExchange(c, true, L"CheckLevel", cache.m_check.m_checkLevel);
            io::DoDataExchange(c, true, L"Status", cache.m_check.m_checked);
        }
        if (const io::CBlock* props = body.FindBlock(L"Properties")) {
            io::CBlock p = *props;
            AString volume, area;
            io::DoDataExchange(p, true, L"Volume", volume);
            io::DoDataExchange(p, true, L"Area", area);
            ParseNumber(volume, cache.m_properties.m_volume);
            ParseNumber(area, cache.m_properties.m_area);
            io::DoDataExchange(p, true, L"Valid", cache.m_properties.m_valid);
        }
        if (const io::CBlock* box = body.FindBlock(L"BoundingBox")) {
            io::CBlock b = *box;
            DoDataExchangePosition(b, true, L"Low", cache.m_box.m_low);
            DoDataExchangePosition(b, true, L"High", cache.m_box.m_high);
            io::DoDataExchange(b, true, L"Exact", cache.m_box.m_exact);
            io::DoDataExchange(b, true, L"Valid", cache.m_box.m_valid);
        }
        // Taken over by the body that the first query finds under the ID.
        m_bodyCaches[id] = cache;
    }
    return err.GetError();
}

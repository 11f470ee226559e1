/*
 * Numbers body changes by position: entry i of the list is change first + i, under one mutex for
 * the whole process. Note appends, while a reader keeps the number from Next or its last Collect
 * and fetches what came after.
 */
#include "BodyChangeLog.h"

#include <mutex>

namespace brixel {

namespace {
struct Log {
    std::mutex mutex;
    std::vector<const IBody*> bodies;  // the changes numbered first, first + 1, ...
    unsigned long long first = 1;
};

Log& TheLog()
{
    static Log* log = new Log; // never destroyed: bodies may change during exit
    return *log;
}
} // namespace

void BodyChangeLog::Note(const IBody* body)
{
    Log& log = TheLog();
    std::lock_guard lock(log.mutex);
    if (log.bodies.size() >= kKept) {
        // Half goes at once, so the costly erase is rare. first moves along to keep the numbers
        // true: 16384 entries from 1 become 8192 from 8193.
        const size_t dropped = log.bodies.size() / 2;
        log.bodies.erase(log.bodies.begin(), log.bodies.begin() + static_cast<std::ptrdiff_t>(dropped));
        log.first += dropped;
    }
    log.bodies.push_back(body);
}

unsigned long long BodyChangeLog::Next()
{
    Log& log = TheLog();
    std::lock_guard lock(log.mutex);
    return log.first + log.bodies.size();
}

bool BodyChangeLog::Collect(unsigned long long& next, std::vector<const IBody*>& bodies)
{
    Log& log = TheLog();
    std::lock_guard lock(log.mutex);
    const unsigned long long end = log.first + log.bodies.size();
    const bool complete = next >= log.first && next <= end;
    if (complete)
        bodies.insert(bodies.end(), log.bodies.begin() + static_cast<std::ptrdiff_t>(next - log.first),
                      log.bodies.end());
    // next moves on even after a failure, so the caller must then check its bodies itself.
    next = end;
    return complete;
}

} // namespace brixel

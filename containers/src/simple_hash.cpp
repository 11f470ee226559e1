#include "containers/simple_hash.h"

#include "halvane/Diagnostics.h"

namespace simple_hash_detail {

namespace {
// Bucket counts: primes growing by a factor of about 1.3 to 1.44, ending with
// a -1 marker.
const int kSizes[] = {
    29, 41, 59, 79, 107, 149, 197, 263, 347, 457, 599, 787, 1031, 1361, 1777, 2333, 3037, 3967,
    5167, 6719, 8737, 11369, 14783, 19219, 24989, 32491, 42257, 54941, 71429, 92861, 120721,
    156941, 204047, 265271, 344857, 448321, 582821, 757693, 985003, 1280519, 1664681, 2164111,
    2813353, 3657361, 4754591, 6180989, 8035301, 10445899, 13579681, 17653589, 22949669,
    29834603, 38784989, 50420551, 65546729, 85210757, 110774011, 144006217, 187208107,
    243370577, 316381771, 411296309, 534685237, 695090819, 903618083, 1174703521, 1527114613,
    1985248999, -1};
} // namespace

int NextSize(int n)
{
    int last = kSizes[0];
    for (int i = 0; kSizes[i] != -1; ++i) {
        last = kSizes[i];
        if (kSizes[i] > n)
            return kSizes[i];
    }
    return last;
}

void LogSizeError()
{
    TavDebug(L"containers", 2, L"Error in size of simple_hash\n");
}

} // namespace simple_hash_detail

// The voxel data set on any meta file and raw bytes (the input up to its first
// zero byte is the meta file, the rest the voxel data): the meta file is read
// or refused, the grid checked against the data, and a sound set grouped and
// made into bodies.
#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "ImportFuzzSupport.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/VoxelDataSet.h"

namespace {

const std::string kMeta = "<TissueMeshData FileName=\"phantom.raw\" DataType=\"byte\" Name=\"phantom\" >\n"
                          "<MeshData XCount=\"3\" YCount=\"2\" ZCount=\"2\" />\n"
                          "<Resolution X=\"0.5\" Y=\"0.5\" Z=\"1\" Units=\"mm\" />\n"
                          "<TissueData Count=\"2\" >\n"
                          "<Tissue Name=\"skin layer\" Value=\"1\" Visible=\"Yes\" Density=\"1.1\" />\n"
                          "<Tissue Name=\"bone\" Value=\"2\" Visible=\"No\" Density=\"1.9\" />\n"
                          "</TissueData>\n</TissueMeshData>\n";

std::vector<fuzz::Seed> Seeds()
{
    const std::string raw("\x01\x01\x02\x00\x02\x01\x00\x00\x01\x02\x02\x01", 12);
    return {{"phantom", kMeta + std::string(1, '\0') + raw}};
}

} // namespace

SOLIDRA_FUZZ_SEEDS(Seeds)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const uint8_t* zero = std::find(data, data + size, uint8_t(0));
    const size_t metaSize = static_cast<size_t>(zero - data);
    const std::string meta = fuzz::WriteImportFile("phantom.mmf", data, metaSize);
    const size_t rawAt = std::min(size, metaSize + 1);
    fuzz::WriteImportFile("phantom.raw", data + rawAt, size - rawAt);
    // The meta file names its data file: only a name in the folder is taken, so
    // that the input cannot read files of the machine.
    fuzz::CatchMeshFailures([&] {
        VoxelDataSet set;
        const std::string base = meta.substr(0, meta.size() - 4);
        if (!set.ReadMeta(base) || set.dataFileName.find('/') != std::string::npos)
            return;
        set.UseTrivialGrouping();
        if (!set.ReadVoxelData())
            return;
        set.PrintGroupStatistics();
        (void)SdrMeshVoxelModel(set, 1.0, fuzz::ImportFolder().string() + "/");
    });
    return 0;
}

// The "GeometryCore" block and the loading of a design's geometry.
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <filesystem>
#include <optional>

#include "brixel/INativeKernelFactory.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/LegacyIdentityTranslation.h"
#include "geometrycore/NativeGeometryFiles.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/OperationIdentityTranslationEvaluationContext.h"
#include "halvane/CheckedInteger.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {
std::filesystem::path CacheFile(const AString& folder)
{
    return std::filesystem::path(folder.ToUtf8()) / "GeometryCache" / "InterrogationCache.tmp";
}
} // namespace

void CGeometryManager::WriteGeometryCore(io::CBlock& parent, CDataExchangeContext& context)
{
    DoDataExchange(parent, false, context);
}

io::ReadError CGeometryManager::DoDataExchange(io::CBlock& parent, bool reading, CDataExchangeContext& context)
{
    TavProfileScope profile(L"CGeometryManager::DoDataExchange");
    io::CReadError err;
    io::CBlock written(GetBlockName());
    io::CBlock* core = &written;
    if (reading) {
        core = parent.FindBlock(GetBlockName());
        if (!core) {
            RecordError(io::kKeyNotFound);
            return io::kKeyNotFound;
        }
    } else {
        double version = kBlockVersion;
        io::DoDataExchange(*core, false, L"BlockVersionID", version);
    }

    // Kernel name: reading changes only the recorded type; the manager stays
    // bound to the factory it was made with.
    AString kernelName = KernelNameOfType(m_kernelType);
    io::ReadError status = io::DoDataExchange(*core, reading, L"NativeKernel", kernelName);
    if (reading) {
        const int type = KernelTypeOfName(kernelName);
        if (status != io::kNoError || type < 0) {
            m_kernelType = kDefaultKernelType;
            err += io::kKeyNotFound;
        } else {
            m_kernelType = type;
        }
    }

    int version = GetNativeKernelVersionID();
    if (reading) {
        version = 0;
        io::DoDataExchange(*core, true, L"NativeKernelVersionID", version);
        m_storedNativeKernelVersionID = version;
    } else {
        io::DoDataExchange(*core, false, L"NativeKernelVersionID", version);
    }

    AString unitName = geomfuncs::UnitNameFromCode(m_modelUnits.m_unit);
    status = io::DoDataExchange(*core, reading, L"Units", unitName);
    if (reading) {
        const int unit = CGeometryManager::LengthUnitOfName(unitName);
        if (status != io::kNoError || unit < 0)
            err += io::kKeyNotFound;
        else
            m_modelUnits.m_unit = unit;
    }

    err += io::DoDataExchange(*core, reading, L"InstanceID", m_instanceID);

    if (reading) {
        if (const io::CBlock* options = core->FindBlock(L"ValidationOptions")) {
            ValidationOptions read = m_validationOptions.m_options;
            io::CBlock copy = *options;
            err += read.DoDataExchange(copy, true);
            m_validationOptions.m_options = read;
        }
    } else {
        io::CBlock& options = core->AddBlock(L"ValidationOptions");
        m_validationOptions.m_options.DoDataExchange(options, false);
        // The native body operations write their files afresh.
        AString externalFolder;
        if (context.GetDirectoryForReferencedExternalFiles(externalFolder) && context.GetDataExchangeMethod() != 0)
            NativeGeometryFiles::EmptyFolder(externalFolder);
    }

    // The parts' blocks and the dependencies are handed apart as they are
    // read (and emptied in the stored block): the digest of the stored model
    // is taken first, and a legacy block, whose translation reads the stored
    // parts again, keeps them.
    const CDataExchangeContext::BlockApart* readApart = reading ? context.GetReadApart() : nullptr;
    if (reading)
        m_readSignature.clear();
    if (readApart) {
        m_readSignature = ModelSignatureIfCached(*core, context);
        double stored = kBlockVersion;
        if (const io::CBlock_item* item = core->Find(L"BlockVersionID"))
            item->Get(stored);
        if (!m_skipLegacyTranslation && !(stored >= kBlockVersion))
            readApart = nullptr;
    }
    if (reading && !readApart && context.GetReadApart()) {
        CDataExchangeContext keeping = context;
        keeping.SetBlocksApart(nullptr, context.GetWrittenApart());
        err += m_operationsManager->DoDataExchange(*core, reading, keeping);
    } else {
        err += m_operationsManager->DoDataExchange(*core, reading, context);
    }
    if (err.GetError() == io::kBadValue) {
        RecordError(err.GetError());
        return err.GetError();
    }

    if (reading) {
        io::CBlock* dependencies = core->FindBlock(L"GeometryDependencies");
        if (dependencies) {
            err += m_operationsManager->ReadGeometryDependencies(*dependencies);
            if (readApart)
                for (io::CBlock_item& item : *dependencies)
                    if (io::CBlock* record = item.GetIfBlock()) {
                        (*readApart)(*record);
                        record->Clear();
                    }
        } else {
            err += io::kKeyNotFound;
        }
        m_operationsManager->UpdateAllObjectsList(false);
    } else {
        io::CBlock& dependencies = core->AddBlock(L"GeometryDependencies");
        if (!m_operationsManager->WriteGeometryDependencies(dependencies, context.GetWrittenApart()))
            err += io::kUnknownWord;
    }

    err += ExchangeCache(*core, context, reading);
    if (!reading)
        parent.AddBlock(std::move(written));
    RecordError(err.GetError());
    return err.GetError();
}

namespace {
// A digest of the stored model: the interrogation cache holds only for it.
// Taken item by item (each sub-block's name, its items, its end), so that
// the model is never held as one text beside its block.
void HashModelBlock(const io::CToken_ostream& writer, const io::CBlock& block, uint64_t& hash)
{
    const auto add = [&hash](const std::string& text) {
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
    };
    add("{" + block.Name().ToUtf8() + "\n");
    for (const io::CBlock_item& item : block) {
        if (const io::CBlock* sub = item.GetIfBlock())
            HashModelBlock(writer, *sub, hash);
        else
            add(writer.TextOf(item) + "\n");
    }
    add("}\n");
}

AString ModelSignature(const io::CBlock& core)
{
    uint64_t hash = 1469598103934665603ull;
    const io::CToken_ostream writer;
    HashModelBlock(writer, core, hash);
    wchar_t text[24];
    std::swprintf(text, 24, L"%016llx", static_cast<unsigned long long>(hash));
    return AString(text);
}
} // namespace

AString CGeometryManager::ModelSignatureIfCached(const io::CBlock& core, const CDataExchangeContext& context) const
{
    AString folder;
    if (!context.GetDirectoryForCacheFiles(folder) || context.GetDataExchangeMethod() != 1)
        return AString();
    return ModelSignature(core);
}

io::ReadError CGeometryManager::ExchangeCache(const io::CBlock& core, CDataExchangeContext& context, bool reading)
{
    AString folder;
    if (!context.GetDirectoryForCacheFiles(folder) || context.GetDataExchangeMethod() != 1)
        return io::kNoError;
    CGeometryManagerInstance* main = GetMainInstance();
    CGeomInterrogationManager* gim = main ? main->GetInterrogationManager() : nullptr;
    TAV_ASSERT_TEXT(gim, "gim");
    if (!gim)
        return io::kNoError;
    gim->SetModelSignature(reading && !m_readSignature.empty() ? m_readSignature : ModelSignature(core));
    const std::filesystem::path file = CacheFile(folder);
    if (!reading) {
        io::CBlock cache(L"InterrogationCache");
        gim->DoDataExchangeCache(cache, false);
        std::error_code ec;
        std::filesystem::create_directories(file.parent_path(), ec);
        io::WriteBlockToFile(file, cache);
        return io::kNoError;
    }
    std::error_code ec;
    if (!std::filesystem::exists(file, ec) || GetNativeKernelVersionID() != m_storedNativeKernelVersionID)
        return io::kNoError;
    io::CBlock cache;
    AString error;
    if (!io::ReadBlockFromFile(file, cache, error))
        return io::kNoError; // a damaged cache is rebuilt on demand
    gim->DoDataExchangeCache(cache, true);
    return io::kNoError;
}

io::ReadError CGeometryManager::LoadGeometryCore(const io::CBlock& parent, const VariableValues& variation,
                                                 CDataExchangeContext& context)
{
    CGeometryManagerInstance* main = ResetMainInstance(variation);
    io::ReadError result = ReadWithContext(parent, context);

    // Blocks of versions 1 and 2 hold bodies of older kernel versions: their
    // identities are translated first, when the translation succeeds.
    double blockVersion = kBlockVersion;
    TranslationRecords records;
    bool translated = false;
    if (!m_skipLegacyTranslation) {
        const io::CBlock* core = parent.FindBlock(GetBlockName());
        if (core) {
            blockVersion = 1;
            if (const io::CBlock_item* item = core->Find(L"BlockVersionID"))
                item->Get(blockVersion);
            // Versions count from 1; a fraction names the whole version below it.
            const std::optional<int> version = io::CheckedInteger<int>(std::trunc(blockVersion));
            if (!version || *version < 1) {
                TavDebug(L"GeometryCore", 1, L"The stored GeometryCore BlockVersionID %g is no version.\n", blockVersion);
                result = io::kBadValue;
                blockVersion = kBlockVersion;
            } else if (*version < kBlockVersion) {
                translated = TranslateLegacyModel(parent, variation, *version, records);
            }
        }
    }
    const bool upgrade = m_storedNativeKernelVersionID < GetNativeKernelVersionID();
    if (translated) {
        OperationIdentityTranslationEvaluationContext evaluation(TranslationInputOf(records), main, false,
                                                                 upgrade && blockVersion > 1);
        m_operationsManager->GenerateAllDerivedData(evaluation);
        records.clear();
        if (blockVersion <= 1)
            TavDebug(L"GeometryCore", 1, L"Translation from ACISv8 to ACISv14 is successful.\n");
        else if (blockVersion <= 2)
            TavDebug(L"GeometryCore", 1, L"Translation from ACISv14 to ACISv16 is successful.\n");
        else
            TAV_ASSERT_TEXT(false, "Invalid legacy GeometryCore BlockVersionID");
    } else {
        // Without translation the model is regenerated from the stored data;
        // identities re-match their entities when the kernel is newer.
        COperationEvaluationContext evaluation(main, false, upgrade, true, true);
        m_operationsManager->GenerateAllDerivedData(evaluation);
    }
    m_operationsManager->UpdateAllPartBodyAttributes();
    // The regeneration resets the caches of the bodies it makes again: the
    // stored cache, which holds for this model, is taken over once more.
    if (const io::CBlock* core = parent.FindBlock(GetBlockName()))
        ExchangeCache(*core, context, true);
    return result;
}

io::CBlock CGeometryManager::BuildTranslationInput(const io::CBlock& parent, const VariableValues& variation) const
{
    io::CBlock input(L"TranslationInput");
    io::CBlock& variables = input.AddBlock(L"VariableValues");
    VariableValues constants = variation;
    constants.ConvertToConstantValues();
    for (const VariableValues::Entry& entry : constants) {
        if (!entry.variable)
            continue;
        io::CBlock& item = variables.AddBlock(L"Variable");
        item.Add(L"VariableName", entry.variable->GetName());
        const AString text = entry.value.IsNumber() ? AString::Format(L"%.15g", entry.value.GetValue())
                                                    : entry.value.GetValueText();
        item.Add(L"ValueText", text);
    }
    // The folders of the module's installation; the utility functions of
    // this module carry library folders only, so the sub-block stays empty
    // without them.
    io::CBlock& configuration = input.AddBlock(L"SolidraConfiguration");
    TAV_ASSERT_TEXT(m_utilityFunctions, "0");
    (void)configuration;
    if (const io::CBlock* core = parent.FindBlock(GetBlockName()))
        input.AddBlock(*core);
    return input;
}

bool CGeometryManager::GetTranslatorCommand(int blockVersion, AString& program, AString& folder,
                                            AString& commandLine) const
{
    if (blockVersion <= 1) {
        IGeometryUIManager* uiMgr = GetUIManager();
        TAV_ASSERT_TEXT(uiMgr, "uiMgr");
        if (!uiMgr)
            return false;
        const int n = uiMgr->GetServiceValue();
        if (n < 1)
            return false;
        program = AString::Format(L"Acis%dRanvoral.exe", n);
        folder = AString::Format(L"/Acis%dTranslator/", n);
        commandLine = AString::Format(L"Acis%dRanvoral", n);
    } else {
        program = L"Acis14Ranvoral.exe";
        folder = L"/Acis14Translator/";
        commandLine = L"Acis14Ranvoral";
    }
    return true;
}

bool CGeometryManager::TranslateLegacyModel(const io::CBlock& parent, const VariableValues& variation,
                                            int blockVersion, TranslationRecords& records)
{
    const io::CBlock input = BuildTranslationInput(parent, variation);
    // The outside translators of older kernels' body data are not shipped
    // with this module. The records the topology-based identities stored with
    // the model describe their new entities as the older kernel made them;
    // they are the translation's answer, and the regeneration matches the
    // current kernel's entities to them.
    TavDebug(L"GeometryCore", 1, L"Translating the identities of a model of block version %d from its stored records.\n",
             blockVersion);
    ReadTranslationInfo(TranslateStoredIdentities(input), records);
    return true;
}

io::ReadError CGeometryManager::LoadGeometryCoreDefault(const io::CBlock& parent, const VariableValues& variation)
{
    CDataExchangeContext context(CDataExchangeContext::ReadMethod, AString(), AString());
    return LoadGeometryCore(parent, variation, context);
}

int CGeometryManager::LengthUnitOfName(const AString& name)
{
    static const int codes[] = {Units::kNanometer, Units::kMicron, Units::kMillimeter, Units::kMeter,
                                Units::kCentimeter, Units::kFoot,   Units::kInch,       Units::kMil,
                                Units::kMicroInch,  Units::kKilometer};
    for (int code : codes)
        if (geomfuncs::UnitNameFromCode(code) == name)
            return code;
    return -1;
}

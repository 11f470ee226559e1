/*
 * Holds named series of x and y values under integer ids, finds which of them an expression
 * mentions, and carries them between designs as blocks. Ids rise by one and count only within one
 * manager, so a block carries names and points and an import gives new ids. An import made for a
 * command leaves a delta state with it, through which undo takes the added datasets out and redo
 * puts them back under the same ids.
 */
#include "desktop/DatasetManager.h"

#include <algorithm>
#include <cwctype>

#include "halvane/Block.h"
#include "halvane/DataExchange.h"
#include "halvane/Value.h"
#include "ventari/Command.h"

namespace {
// The quoted texts and the words of an expression.
std::vector<AString> NamesIn(const AString& text)
{
    std::vector<AString> names;
    for (size_t i = 0; i < text.size();) {
        const wchar_t c = text[i];
        if (c == L'"') {
            const size_t end = text.find(L'"', i + 1);
            // An opening quote without its partner ends the scan; the names found before it are
            // kept.
            if (end == AString::npos)
                break;
            names.push_back(text.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (std::iswalpha(c) || c == L'_' || c == L'$') {
            // A $ counts only as the first character of a word: "$a1+b" gives $a1 and b, while
            // "a$b" gives a and $b.
            size_t end = i + 1;
            while (end < text.size() && (std::iswalnum(text[end]) || text[end] == L'_'))
                ++end;
            names.push_back(text.substr(i, end - i));
            i = end;
        } else if (std::iswdigit(c)) {
            // A number with its unit ("3mm") names nothing.
            while (i < text.size() && (std::iswalnum(text[i]) || text[i] == L'.'))
                ++i;
        } else {
            ++i;
        }
    }
    return names;
}
} // namespace

void CDatasetManager::GetDatasetsReferencedBy(const Value& value, std::set<int>& ids)
{
    // Function and variable names come back from NamesIn too; only those that match a dataset
    // count, and the set drops repeats.
    for (const AString& name : NamesIn(value.GetValueText()))
        if (const Dataset* dataset = FindDataset(name))
            ids.insert(dataset->id);
}

void CDatasetManager::ExportDatasetsToBlock(const std::set<int>& ids, io::CBlock& block)
{
    // The set yields its ids in rising order, so equal sets give blocks in equal order. An id
    // without a dataset is passed over.
    for (int id : ids)
        if (const Dataset* dataset = FindDataset(id)) {
            Dataset copy = *dataset;
            io::CBlock& out = block.AddBlock(L"Dataset");
            io::DoDataExchange(out, false, L"Name", copy.name);
            io::DoDataExchange(out, false, L"X", copy.x);
            io::DoDataExchange(out, false, L"Y", copy.y);
        }
}

bool CDatasetManager::ImportDatasetsFromBlock(const io::CBlock& block, TarvexCommand* command, AString& why)
{
    // Every block is read and checked before the first dataset is added, so one bad block leaves
    // the manager unchanged.
    std::vector<Dataset> read;
    for (const io::CBlock_item& item : block) {
        const io::CBlock* in = item.GetIfBlock();
        Dataset dataset{0, AString(), {}, {}};
        io::CBlock copy = in ? *in : io::CBlock();
        if (!in || item.Name() != L"Dataset" || io::DoDataExchange(copy, true, L"Name", dataset.name) != io::kNoError ||
            io::DoDataExchange(copy, true, L"X", dataset.x) != io::kNoError ||
            io::DoDataExchange(copy, true, L"Y", dataset.y) != io::kNoError || dataset.name.empty() ||
            dataset.x.size() != dataset.y.size()) {
            why = L"the copied datasets of \"" + m_blockName + L"\" do not read";
            return false;
        }
        read.push_back(std::move(dataset));
    }
    std::vector<Dataset> added;
    // A name already held keeps its present points. The same test drops the second of two blocks
    // with one name, since the first has been added by then.
    for (const Dataset& dataset : read)
        if (!FindDataset(dataset.name)) {
            // The id is valid here: the name is neither empty nor held, and the two lengths were
            // compared while reading.
            const int id = AddDataset(dataset.name, dataset.x, dataset.y);
            added.push_back(*FindDataset(id));
        }
    if (command && !added.empty())
        command->AddDeltaState(std::make_unique<CHostDeltaState>(
            [this, added] {
                for (const Dataset& dataset : added)
                    RemoveDataset(dataset.id);
            },
            [this, added] {
                // Redo bypasses AddDataset, which would give new ids; references that hold the old
                // ids find their datasets again.
                for (const Dataset& dataset : added)
                    if (!FindDataset(dataset.id))
                        m_datasets.push_back(dataset);
            }));
    return true;
}

int CDatasetManager::AddDataset(const AString& name, const std::vector<double>& x, const std::vector<double>& y)
{
    // Answers -1 and uses up no id for an empty name, a name already held or lists of unequal
    // length.
    if (name.empty() || FindDataset(name) || x.size() != y.size())
        return -1;
    m_datasets.push_back({m_nextID, name, x, y});
    return m_nextID++;
}

bool CDatasetManager::RemoveDataset(int id)
{
    auto it = std::find_if(m_datasets.begin(), m_datasets.end(), [id](const Dataset& d) { return d.id == id; });
    if (it == m_datasets.end())
        return false;
    m_datasets.erase(it);
    return true;
}

const CDatasetManager::Dataset* CDatasetManager::FindDataset(int id) const
{
    // The pointer leads into m_datasets and should not be kept across an addition or a removal.
    for (const Dataset& d : m_datasets)
        if (d.id == id)
            return &d;
    return nullptr;
}

const CDatasetManager::Dataset* CDatasetManager::FindDataset(const AString& name) const
{
    for (const Dataset& d : m_datasets)
        if (d.name == name)
            return &d;
    return nullptr;
}

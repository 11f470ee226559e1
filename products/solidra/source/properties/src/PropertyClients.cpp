#include "solidra/PropertyClients.h"

#include <algorithm>

#include "desktop/IDesign.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDataServices.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/SolidraManager.h"

namespace {
// The named text element, when present.
void ReadText(const io::CBlock& arguments, const wchar_t* key, AString& text)
{
    const io::CBlock_item* item = arguments.Find(key);
    if (const AString* s = item ? item->GetIfString() : nullptr)
        text = *s;
}

// The user's choice of a material from the design's library, starting at
// the given one; false when cancelled or without a library.
bool ChooseMaterialOf(CSolidraManager* owner, AString& material)
{
    ISolidraDataServices* data = owner ? owner->GetDataServices() : nullptr;
    return data && data->ChooseMaterial(material);
}

// The document of the owner's design, which opens the rows' dialogs.
ISolidraDoc* DocumentOf(CSolidraManager* owner)
{
    ISolidra* editor = owner ? owner->GetDesignContext() : nullptr;
    return editor ? editor->GetDoc() : nullptr;
}

template <class Client>
void CopyClient(Client& to, const IButtonPropClient& from)
{
    if (auto* same = dynamic_cast<const Client*>(&from))
        to = *same;
}
} // namespace

// ---- file name ----

IButtonPropClient* CFileNameButtonClient::EditValue(void*)
{
    ISolidraDoc* doc = DocumentOf(m_owner);
    AString path = m_fileName;
    if (!doc || !doc->BrowseForFile(path, m_filter))
        return nullptr;
    m_fileName = path;
    return this;
}

void CFileNameButtonClient::GetButtonText(AString& text) const
{
    text = m_fileName.empty() ? AString(L"Select File...") : m_fileName;
}

std::unique_ptr<IButtonPropClient> CFileNameButtonClient::Clone() const
{
    return std::make_unique<CFileNameButtonClient>(*this);
}

void CFileNameButtonClient::CopyFrom(const IButtonPropClient& other)
{
    CopyClient(*this, other);
}

void CFileNameButtonClient::GetScriptArgs(io::CBlock& arguments) const
{
    arguments.Add(L"FileName", m_fileName);
    arguments.Add(L"FileExtnFilter", m_filter);
}

bool CFileNameButtonClient::SetFromScriptArgs(const io::CBlock& arguments)
{
    ReadText(arguments, L"FileName", m_fileName);
    ReadText(arguments, L"FileExtnFilter", m_filter);
    return true;
}

// ---- material ----

CMaterialButtonClient::CMaterialButtonClient(CSolidraManager* owner, const AString& material)
    : m_owner(owner), m_material(material.empty() ? AString(L"Not Assigned") : material)
{
}

IButtonPropClient* CMaterialButtonClient::EditValue(void*)
{
    AString material = m_material;
    if (!ChooseMaterialOf(m_owner, material))
        return nullptr;
    m_material = material;
    return this;
}

std::unique_ptr<IButtonPropClient> CMaterialButtonClient::Clone() const
{
    return std::make_unique<CMaterialButtonClient>(*this);
}

void CMaterialButtonClient::CopyFrom(const IButtonPropClient& other)
{
    CopyClient(*this, other);
}

void CMaterialButtonClient::GetScriptArgs(io::CBlock& arguments) const
{
    arguments.Add(L"Material", m_material);
}

bool CMaterialButtonClient::SetFromScriptArgs(const io::CBlock& arguments)
{
    ReadText(arguments, L"Material", m_material);
    return true;
}

// ---- transparency ----

IButtonPropClient* CTransButtonClient::EditValue(void*)
{
    ISolidraDoc* doc = DocumentOf(m_owner);
    double value = m_transparency;
    if (!doc || !doc->ChooseTransparency(value))
        return nullptr;
    m_transparency = value;
    return this;
}

void CTransButtonClient::GetButtonText(AString& text) const
{
    text = AString::Format(L"%.5G", m_transparency);
}

std::unique_ptr<IButtonPropClient> CTransButtonClient::Clone() const
{
    return std::make_unique<CTransButtonClient>(*this);
}

void CTransButtonClient::CopyFrom(const IButtonPropClient& other)
{
    CopyClient(*this, other);
}

void CTransButtonClient::GetScriptArgs(io::CBlock& arguments) const
{
    arguments.Add(L"Value", m_transparency);
}

bool CTransButtonClient::SetFromScriptArgs(const io::CBlock& arguments)
{
    const io::CBlock_item* item = arguments.Find(L"Value");
    double value = 0;
    if (item && item->Get(value) == io::kNoError && value == value)
        m_transparency = value;
    return true;
}

// ---- colour ----

IButtonPropClient* CColorButtonClient::EditValue(void*)
{
    ISolidraDoc* doc = DocumentOf(m_owner);
    short red = m_red, green = m_green, blue = m_blue;
    if (!doc || !doc->ChooseColor(red, green, blue))
        return nullptr;
    m_red = red, m_green = green, m_blue = blue;
    return this;
}

std::unique_ptr<IButtonPropClient> CColorButtonClient::Clone() const
{
    return std::make_unique<CColorButtonClient>(*this);
}

void CColorButtonClient::CopyFrom(const IButtonPropClient& other)
{
    CopyClient(*this, other);
}

void CColorButtonClient::GetScriptArgs(io::CBlock& arguments) const
{
    arguments.Add(L"R", int(m_red));
    arguments.Add(L"G", int(m_green));
    arguments.Add(L"B", int(m_blue));
}

bool CColorButtonClient::SetFromScriptArgs(const io::CBlock& arguments)
{
    const std::pair<const wchar_t*, short*> components[] = {{L"R", &m_red}, {L"G", &m_green}, {L"B", &m_blue}};
    for (const auto& [key, component] : components) {
        const io::CBlock_item* item = arguments.Find(key);
        int value = 0;
        if (item && item->Get(value) == io::kNoError && value >= 0 && value <= 255)
            *component = short(value);
    }
    return true;
}

void CColorButtonClient::GetColor(int& red, int& green, int& blue) const
{
    red = m_red;
    green = m_green;
    blue = m_blue;
}

// ---- material, edit form ----

CMaterialEditPropClient::CMaterialEditPropClient(CSolidraManager* owner, const AString& text) : m_owner(owner)
{
    for (const AString& piece : text.TokenizeString(L"\""))
        if (!piece.empty()) {
            m_material = piece;
            break;
        }
}

std::unique_ptr<IEditPropClient> CMaterialEditPropClient::Clone() const
{
    auto copy = std::make_unique<CMaterialEditPropClient>(m_owner, L"\"" + m_material + L"\"");
    copy->m_chosenByDialog = m_chosenByDialog;
    return copy;
}

bool CMaterialEditPropClient::EditText(AString& text)
{
    AString material = m_material;
    if (!ChooseMaterialOf(m_owner, material))
        return false;
    m_material = material;
    m_chosenByDialog = true;
    text = L"\"" + material + L"\"";
    return true;
}

int CMaterialEditPropClient::GetChoices(std::vector<AString>& choices)
{
    choices.clear();
    IDesign* design = m_owner ? m_owner->GetDesign() : nullptr;
    IProject* project = design ? design->GetProject() : nullptr;
    IMaterialDatabase* materials = project ? project->GetMaterialDatabase() : nullptr;
    if (materials)
        for (const AString& name : materials->GetMaterialNames())
            choices.push_back(L"\"" + name + L"\"");
    std::sort(choices.begin(), choices.end());
    return int(choices.size());
}

#pragma once
// The clients behind the rows that are edited through a dialog: file name,
// material (button and edit forms), transparency and colour. Each holds the
// row's value, gives the button's text, copies itself and writes and reads
// its value as named script elements ("FileName", "FileExtnFilter";
// "Material"; "Value"; "R", "G", "B"), so that recorded property changes
// replay. Replayed colour components outside 0..255 keep the current one.
//
// The material forms choose from the design's material library (the data
// manager's choice); the others open the document's dialogs ("Set
// Transparency", the colour dialog, the open-file dialog). EditValue answers
// the client itself with the chosen value, or null (nothing changed) when
// the dialog is cancelled or the design has no document.
#include "ventari/Property.h"

class CSolidraManager;

class CFileNameButtonClient : public IButtonPropClient {
public:
    CFileNameButtonClient(CSolidraManager* owner, const AString& fileName, const AString& filter)
        : m_owner(owner), m_fileName(fileName), m_filter(filter)
    {
    }
    IButtonPropClient* EditValue(void* window) override;
    // The file name; "Select File..." when it is empty.
    void GetButtonText(AString& text) const override;
    bool HasOwnValue() const override { return true; }
    std::unique_ptr<IButtonPropClient> Clone() const override;
    void CopyFrom(const IButtonPropClient& other) override;
    void GetScriptArgs(io::CBlock& arguments) const override;
    bool SetFromScriptArgs(const io::CBlock& arguments) override;
    const AString& GetFileName() const { return m_fileName; }
    CSolidraManager* GetOwner() const { return m_owner; }
    const AString& GetFilter() const { return m_filter; }

private:
    CSolidraManager* m_owner;
    AString m_fileName;
    AString m_filter;
};

class CMaterialButtonClient : public IButtonPropClient {
public:
    // An empty name becomes "Not Assigned".
    CMaterialButtonClient(CSolidraManager* owner, const AString& material);
    // The chosen material becomes the name: this client; null when cancelled.
    IButtonPropClient* EditValue(void* window) override;
    void GetButtonText(AString& text) const override { text = m_material; }
    bool HasOwnValue() const override { return true; }
    std::unique_ptr<IButtonPropClient> Clone() const override;
    void CopyFrom(const IButtonPropClient& other) override;
    void GetScriptArgs(io::CBlock& arguments) const override;
    bool SetFromScriptArgs(const io::CBlock& arguments) override;
    const AString& GetMaterialName() const { return m_material; }
    CSolidraManager* GetOwner() const { return m_owner; }

private:
    CSolidraManager* m_owner;
    AString m_material;
};

class CTransButtonClient : public IButtonPropClient {
public:
    CTransButtonClient(CSolidraManager* owner, double transparency) : m_transparency(transparency), m_owner(owner) {}
    IButtonPropClient* EditValue(void* window) override;
    // The transparency with five significant digits ("%.5G").
    void GetButtonText(AString& text) const override;
    bool HasOwnValue() const override { return true; }
    std::unique_ptr<IButtonPropClient> Clone() const override;
    void CopyFrom(const IButtonPropClient& other) override;
    void GetScriptArgs(io::CBlock& arguments) const override;
    bool SetFromScriptArgs(const io::CBlock& arguments) override;
    double GetValue() const { return m_transparency; }
    CSolidraManager* GetOwner() const { return m_owner; }

private:
    double m_transparency;
    CSolidraManager* m_owner;
};

class CColorButtonClient : public IButtonPropClient {
public:
    CColorButtonClient(CSolidraManager* owner, int red, int green, int blue)
        : m_red(short(red)), m_green(short(green)), m_blue(short(blue)), m_owner(owner)
    {
    }
    IButtonPropClient* EditValue(void* window) override;
    void GetButtonText(AString& text) const override { text = L"Edit"; }
    bool HasOwnValue() const override { return true; }
    std::unique_ptr<IButtonPropClient> Clone() const override;
    void CopyFrom(const IButtonPropClient& other) override;
    void GetScriptArgs(io::CBlock& arguments) const override;
    bool SetFromScriptArgs(const io::CBlock& arguments) override;
    void GetColor(int& red, int& green, int& blue) const;
    CSolidraManager* GetOwner() const { return m_owner; }

private:
    short m_red;
    short m_green;
    short m_blue;
    CSolidraManager* m_owner;
};

// The value form of the "Material" row: the material name held bare, offered quoted.
class CMaterialEditPropClient : public IEditTextPropClient {
public:
    // The first non-empty piece of the text between double quotes is the name.
    CMaterialEditPropClient(CSolidraManager* owner, const AString& text);
    std::unique_ptr<IEditPropClient> Clone() const override;
    // Every material of the design, quoted, sorted.
    int GetChoices(std::vector<AString>& choices) override;
    // The chosen material, quoted, becomes the text; false (text kept) when cancelled.
    bool EditText(AString& text) override;
    bool WasChosenByDialog() const { return m_chosenByDialog; }
    const AString& GetMaterialName() const { return m_material; }

private:
    AString m_material;
    CSolidraManager* m_owner;
    bool m_chosenByDialog = false;
};

#pragma once
// CRegistrar: runs a registry script against the system registry, as COM
// registration does. A script names root keys ("HKCR" or
// "HKEY_CLASSES_ROOT", "HKCU", "HKLM") holding nested keys:
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {4ABE3974-A6C4-11D4-815F-00104B2A74E1} = s 'solidradll Class'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//           }
//       }
//   }
//
// A key may give its default value ("= s 'text'" or "= d 12"); "val name =
// ..." sets a named value. Registering creates every key and value
// (ForceRemove: the key is deleted first; Delete: the key is deleted and not
// made). Unregistering deletes every key that is neither NoRemove nor
// Delete once its sub-keys are gone (ForceRemove keys go with everything in
// them), and the named values. %NAME% in texts and names is replaced by the
// replacement of NAME ("%%" is one "%"). A script that does not read changes
// nothing: the whole script is read before the registry is touched. Words
// are separated by blanks; a brace alone opens or closes a block.
#include <map>
#include <string>

#include "com/Com.h"

class CRegistrar {
public:
    void AddReplacement(const std::wstring& name, const std::wstring& value) { m_replacements[name] = value; }
    // S_OK, or DISP_E_EXCEPTION with the reason in GetError.
    HRESULT Register(const std::string& script);
    HRESULT Unregister(const std::string& script);
    const std::string& GetError() const { return m_error; }

private:
    HRESULT Run(const std::string& script, bool registering);
    std::map<std::wstring, std::wstring> m_replacements;
    std::string m_error;
};

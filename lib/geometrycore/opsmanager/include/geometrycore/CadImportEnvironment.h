#pragma once
// CCadImportEnvironment: the process environment some CAD readers of the
// kernel need while they read a file, set for one import and put back as it
// was when the object goes out of scope. The reader of one format finds its
// components through PATH (the reader's installation directory in front of
// it); another finds its schema files through P_SCHEMA (the "ParasolidSchema"
// folder of the installation). Nothing outlives the import, so a second
// import never adds the directory twice. The environment is process-wide:
// imports run on the user-interface thread only.
#include <optional>
#include <string>
#include <vector>

#include "halvane/AString.h"

class CCadImportEnvironment {
public:
    CCadImportEnvironment() = default;
    // Every variable changed is put back (unset when it was not set), last
    // change first.
    ~CCadImportEnvironment();
    CCadImportEnvironment(const CCadImportEnvironment&) = delete;
    CCadImportEnvironment& operator=(const CCadImportEnvironment&) = delete;

    // PATH = the reader's directory, ":" and the old PATH. False, with message
    // 242 (severity 1) and PATH unchanged, when the directory is empty or does
    // not exist or the entry is refused; the file must then not be read.
    bool PrepareCatiaImportPath(const AString& readerDirectory);
    // P_SCHEMA = the installation directory followed by "/ParasolidSchema".
    // False when that folder does not exist (message 265, severity 0, naming
    // it) or the entry is refused; the import goes on either way.
    bool PrepareParasolidSchemaPath(const AString& installationDirectory);

private:
    bool Set(const char* name, const std::string& value);

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

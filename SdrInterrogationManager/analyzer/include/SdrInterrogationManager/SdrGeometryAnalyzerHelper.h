#pragma once
// SdrGeometryAnalyzerHelper: the geometry analyser of the mesh front end, one
// session per call (IGeometryAnalyzer; the geometry core makes it through
// MakeSdrGeometryAnalyzer once that is installed in its analyser link). It
// checks the kernel bodies with the analyser program "Quiravel" and answers
// what the analyser found.
//
// A run (FindFacesToAlign, AnalyzeBodies): a fresh temporary base name in the
// utility functions' temporary folder; the bodies exported through the kernel
// to base + ".sm3"; the settings text (when the provider gives one) written to
// base + ".v62qx"; the analyser started on the base path (an argument vector,
// never a shell) and waited for, the progress monitor polled every 100 ms and
// able to abort it; the error file base + ".sdrerr" read back (face pairs to
// align, or one text per error grouped by kind); every run file deleted.
// GetLastRunStatus tells what happened; a run answers true only when the
// analyser started, was not aborted, ended with exit code 0 and its error file
// was read and is well formed (a failed run still reads whatever error file it
// left).
//
// The readers (CollectErrorTexts, CollectFacesToAlign) build a front end with
// an abstract model of the bodies (bodies and faces under their own ids), read
// the error file into it and turn each record into a text or a face pair.
//
// Everything is borrowed: bodies, kernel, instance, utility functions,
// interrogation manager and settings provider belong to the caller.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geomkernel/GeometryAnalyzer.h"
#include "halvane/AString.h"

class IBody;
class INativeKernel;
class IGeometryManagerInstance;
class IInterrogationManager;
class ISolidraUtilityFunctions;
class CProgressMonitor;
class SdrError;

class SdrGeometryAnalyzerHelper : public IGeometryAnalyzer {
public:
    SdrGeometryAnalyzerHelper(const std::vector<IBody*>& bodies, INativeKernel* nativeKernel,
                              IGeometryManagerInstance* mgrInstance, ISolidraUtilityFunctions* utilFuncs,
                              IInterrogationManager* interrogationMgr, AnalyzerSettingsSource* settingsSource);
    explicit SdrGeometryAnalyzerHelper(const GeometryAnalyzerInput& input);
    SdrGeometryAnalyzerHelper(const SdrGeometryAnalyzerHelper&) = delete;
    SdrGeometryAnalyzerHelper& operator=(const SdrGeometryAnalyzerHelper&) = delete;

    // ---- Entries ----
    bool FindFacesToAlign(std::vector<FaceAlignmentPair>& pairs, AString& errorText,
                          CProgressMonitor* monitor) override;
    bool AnalyzeBodies(SdrErrorTextsByKind& texts, AString& errorText, CProgressMonitor* monitor) override;
    bool CollectFacesToAlignFromText(std::vector<FaceAlignmentPair>& pairs, AString errorText) override;
    // 0 read, 2 the error file does not open, 3 the abstract model failed, 4
    // the file is not an error file (what could be read is collected).
    int CollectErrorTexts(SdrErrorTextsByKind& texts, AString& errorText, const AString& errorFile) override;
    bool CollectFacesToAlign(std::vector<FaceAlignmentPair>& pairs, AString& messages, const AString& errorFile);

    const SdrAnalyzerRunStatus& GetLastRunStatus() const override { return m_status; }
    const std::vector<IBody*>& GetBodies() const { return m_bodies; }

    // ---- Steps ----
    bool LaunchAnalyzer(const AString& modelFile, const AString& tempDir, CProgressMonitor* monitor);
    bool ExportModel(const AString& modelFile);
    bool WriteSettingsFile(const AString& settingsFile);
    // The file's lines, each ended by CR LF; at most kMaxTextFileSize bytes are read.
    static void ReadTextFile(AString& text, const AString& fileName);
    static bool DeleteFileIfExists(const AString& fileName);
    static void DeleteRunFiles(const AString& basePath);
    // Whether the file has the shape of an error file: nothing but blank
    // lines outside its records, each record a begin line, a line that opens
    // with its kind number, and an end line of the same kind. False, with the
    // line and what is wrong in `why`, otherwise (an empty file is well formed).
    static bool ErrorFileIsWellFormed(const AString& errorFile, std::string& why);
    static constexpr size_t kMaxTextFileSize = 64u << 20;

    // ---- Texts of the errors ----
    void FormatErrorText(int& kind, AString& text, SdrError* error);
    void FormatEntityList(AString& text, const std::set<int32_t>& faceIds);
    AString GetBodyLabel(int32_t bodyId);
    AString GetFaceLabel(int32_t faceId);

    // The analyser program's name (the platform's file has no ".exe").
    static constexpr const wchar_t* kAnalyzerProgram = L"Quiravel.exe";

private:
    // The shared part of the two runs: fills the base path and the error
    // file; false (after the assertion) without utility functions.
    bool Run(CProgressMonitor* monitor, AString& basePath, AString& errorFile);
    // Marks the run's error file as malformed when it was read but is not one.
    void NoteErrorFileShape(const AString& errorFile);

    std::vector<IBody*> m_bodies;
    INativeKernel* m_nativeKernel;
    IGeometryManagerInstance* m_mgrInstance;
    ISolidraUtilityFunctions* m_utilFuncs;
    IInterrogationManager* m_interrogationMgr;
    AnalyzerSettingsSource* m_settingsSource;
    SdrAnalyzerRunStatus m_status;
};

// The maker the geometry core's analyser link takes (GeometryAnalyzerMaker):
// a session of this helper.
std::unique_ptr<IGeometryAnalyzer> MakeSdrGeometryAnalyzer(const GeometryAnalyzerInput& input);

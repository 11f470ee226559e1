#pragma once
// Cover, uncover and connect: commands that change existing parts and make
// none.
//
// CCoverData: one "LocalOperationParameters" record per selected part;
// CCoverLinesCmdEd ("CoverLines") appends a cover-lines operation to each
// part's history, CCoverFacesCmdEd ("CoverSurfaces") a cover-surfaces one.
// Their one script argument is the own block "Selections" ("Selections",
// "NewPartsModelFlag").
//
// CUncoverFacesData: a face-selection record, one "UncoverFacesParameters"
// record per selected part, whose faces go in through AddSelectedEntity
// with the ID of their part (a face of a part without a record is dropped).
// CUncoverFacesCmdEd ("UncoverFaces") removes those faces from each part.
// Script arguments: "Selections", then "Parameters" with one
// "UncoverFacesParameters" block ("FacesToUncover") per part.
//
// CConnectData: one "ConnectParameters" record for all selected parts, in
// selection order, each part once. CConnectCmdEd ("Connect") makes one body
// from them: the first part keeps it and the others become its operands;
// afterwards that part alone is selected. Its one script argument is the
// own block "Selections" ("Selections" only).
#include "solidra/EdgeSelectionsData.h"
#include "solidra/SelectionsData.h"

class CConnectParameters;

class CCoverData : public CSelectionsData {
public:
    explicit CCoverData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    bool SetSelections(const std::vector<AString>& names) override;
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void ResetParameters(int partID) override;
};

class CUncoverFacesData : public CFaceSelectionsData {
public:
    explicit CUncoverFacesData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    std::unique_ptr<CGeometryData> NewInstance() const override;
    std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const override;
    void AddSelectedEntity(int faceID, int partID);
};

class CConnectData : public CGeometryData {
public:
    explicit CConnectData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
    ~CConnectData() override;
    const COperationParameter* GetParameters() const override;
    COperationParameter* GetParameters() override;
    // The base's checks, then the part list from every given name that
    // names a part (also those the checks left out), each part once.
    bool SetSelections(const std::vector<AString>& names) override;
    int GetOperationType() const override { return 47; }
    std::unique_ptr<CGeometryData> NewInstance() const override;
    const CConnectParameters& Connect() const { return *m_pConnectParameters; }

private:
    std::unique_ptr<CConnectParameters> m_pConnectParameters;
};

#define SOLIDRA_LOCAL_EDIT_COMMAND(Command, Base, Data)                                                            \
    class Command : public Base {                                                                                   \
    public:                                                                                                         \
        Command(const Data& data, CSolidraManager* hub) : Base(data, hub, true) {}                                  \
        AString GetUndoString() const override;                                                                     \
        AString GetScriptCommand() const override;                                                                  \
        bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,                   \
                           std::vector<IPart*>& newParts) override;                                                 \
    };
SOLIDRA_LOCAL_EDIT_COMMAND(CCoverLinesCmdEd, CSelectionsCmdEd, CCoverData)
SOLIDRA_LOCAL_EDIT_COMMAND(CCoverFacesCmdEd, CSelectionsCmdEd, CCoverData)
#undef SOLIDRA_LOCAL_EDIT_COMMAND

class CUncoverFacesCmdEd : public CSelectionsCmdEd {
public:
    CUncoverFacesCmdEd(const CUncoverFacesData& data, CSolidraManager* hub) : CSelectionsCmdEd(data, hub, true) {}
    AString GetUndoString() const override;
    AString GetScriptCommand() const override;
    bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,
                       std::vector<IPart*>& newParts) override;
};

class CConnectCmdEd : public CSolidraCommandEd {
public:
    CConnectCmdEd(const CConnectData& data, CSolidraManager* hub) : CSolidraCommandEd(hub, data) {}
    bool DoIt() override;
    AString GetUndoString() const override;
    AString GetScriptCommand() const override;
};

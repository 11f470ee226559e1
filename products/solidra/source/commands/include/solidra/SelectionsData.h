#pragma once
// CSelectionsData: the record of a command that runs one modelling
// operation on each selected part in turn (transforms, sweeps, duplicates,
// section, split, ...). It keeps one operation parameter record per
// selected part, in selection order, and how the parts the command creates
// are classed ("NewPartsModelFlag": "Model", "NonModel", or "UseSourcePart",
// the class of the part each one comes from).
//
// Its block "Selections" holds the selected names and "NewPartsModelFlag";
// a block without the flag reads as "UseSourcePart". Its parameters script
// argument is the first per-part record; reading one applies the same
// values to every per-part record (the part each belongs to comes from the
// selection, never from the script). Callers set the selection first: a
// setter called before it finds no per-part record to change.
//
// CSelectionsCmdEd: the command of such a record. DoIt runs the concrete
// command's PerformOnPart for every per-part record inside one undoable
// geometry-core operation, names every new part after its source part,
// classes it, selects it, and succeeds when any one record succeeded.
#include <functional>
#include <memory>
#include <vector>

#include "geomkernel/OperationParameter.h"
#include "solidra/SolidraCommandEd.h"

class CGeomOperationsManager;
class IBasicGeometryManager;
class CProgressMonitor;
class IGeomOperationsManager;

// The frame of a command's work: made, it points the hub's undo manager at
// the command, records the old selection, begins progress under the
// command's script name and opens one undoable geometry-core operation;
// Close (or going) closes the operation and ends progress.
class CCommandBracket {
public:
    CCommandBracket(TarvexCommand& command, CSolidraManager& hub);
    ~CCommandBracket() { Close(); }
    CCommandBracket(const CCommandBracket&) = delete;
    CCommandBracket& operator=(const CCommandBracket&) = delete;
    void Close();
    CProgressMonitor* Monitor() const { return m_monitor; }
    CGeomOperationsManager& Operations() const;

private:
    CSolidraManager& m_hub;
    CProgressMonitor* m_monitor;
    bool m_open = true;
};

class CSelectionsData : public CGeometryData {
public:
    enum NewPartsClass { kModel = 0, kNonModel = 1, kUseSourcePart = 2 };

    CSelectionsData(CSolidraManager* hub, bool materialOnly, bool hasPartAttributes, bool hasParameters,
                    bool takeNamesUnchecked);
    CSelectionsData(CSolidraManager* hub, IDesignEditorInstance* instance, bool materialOnly,
                    bool hasPartAttributes, bool hasParameters, bool takeNamesUnchecked);
    ~CSelectionsData() override;

    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    bool SetFromScriptArgument(const ScriptArgInfo& argument) override;
    const COperationParameter* GetParameters() const override;
    COperationParameter* GetParameters() override;
    std::vector<COperationParameter*> GetParameterRecords() override;
    std::unique_ptr<CGeometryData> Clone() const override;
    bool SetSelections(const std::vector<AString>& names) override;
    AString GetDefaultPartName(int sourcePartID) const override;
    std::unique_ptr<CGeometryData> NewInstance() const override;
    bool AreParametersValid() const override;
    void CopyParametersTo(CGeometryData& other) const override;
    // A new per-part record of the command's class for the part (null here).
    virtual std::unique_ptr<COperationParameter> NewOperationParameters(int partID) const;
    // Makes the list hold one fresh record for the part (nothing here).
    virtual void ResetParameters(int partID);

    void AddParameters(std::unique_ptr<COperationParameter> parameters);
    void ClearParameters() { m_parameters.clear(); }
    const std::vector<std::unique_ptr<COperationParameter>>& GetParameterList() const { return m_parameters; }
    int GetNewPartsModelFlag() const { return m_newPartsModelFlag; }
    void SetNewPartsModelFlag(int flag) { m_newPartsModelFlag = flag; }
    // A script's "Selections" block that leaves the class out means
    // "UseSourcePart"; the block given the key, for reading.
    static ScriptArgInfo WithDefaultPartsClass(const ScriptArgInfo& argument);

protected:
    // The name check of every record, then one new per-part record per
    // selected part in selection order, each given its part by `bind`.
    bool SelectAndMakeRecords(const std::vector<AString>& names,
                              const std::function<void(COperationParameter&, int)>& bind);
    // Replaces the records by one for the part, given its part by `bind`.
    void ResetTo(int partID, const std::function<void(COperationParameter&, int)>& bind);
    // The setters write every per-part record, the getters read the first.
    template <class P, class F>
    void ForEachRecord(F&& apply)
    {
        for (const auto& record : m_parameters)
            if (auto* p = dynamic_cast<P*>(record.get()))
                apply(*p);
    }
    // A new record of a class made (geometry manager, model length unit, part ID).
    template <class P>
    std::unique_ptr<COperationParameter> MakeUnitRecord(int partID) const
    {
        return std::make_unique<P>(GeometryManager(), ModelLengthUnits(), partID);
    }
    IBasicGeometryManager* GeometryManager() const;
    int ModelLengthUnits() const;
    template <class P>
    const P* FirstRecord() const
    {
        return m_parameters.empty() ? nullptr : dynamic_cast<const P*>(m_parameters.front().get());
    }

    std::vector<std::unique_ptr<COperationParameter>> m_parameters;
    bool m_takeNamesUnchecked;
    int m_newPartsModelFlag;
};

// A record whose per-part records are made for their part (the part ID
// given to NewOperationParameters), without part attributes.
class CPerPartData : public CSelectionsData {
public:
    explicit CPerPartData(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr)
        : CSelectionsData(hub, instance, false, false, true, false)
    {
    }
    bool SetSelections(const std::vector<AString>& names) override { return SelectAndMakeRecords(names, nullptr); }
    void ResetParameters(int partID) override { ResetTo(partID, nullptr); }
};

// The constructor (hub, design instance) and NewInstance of a record class
// over a per-part base.
#define SOLIDRA_SELECTION_RECORD(Data, Base)                                                                       \
    Data::Data(CSolidraManager* hub, IDesignEditorInstance* instance) : Base(hub, instance)                        \
    {                                                                                                               \
        InitPartAttributes();                                                                                       \
    }                                                                                                               \
    std::unique_ptr<CGeometryData> Data::NewInstance() const                                                        \
    {                                                                                                               \
        return std::make_unique<Data>(m_pManager, GetDesignEditorInstance());                                      \
    }
// A setter that writes every per-part record, and a getter of the first.
#define SOLIDRA_SET_EACH(Data, Parameters, Name, Type, apply)                                                      \
    void Data::Name(Type v)                                                                                         \
    {                                                                                                               \
        ForEachRecord<Parameters>([&](Parameters & p) { apply; });                                                  \
    }
#define SOLIDRA_GET_FIRST(Data, Parameters, Name, Type, read, fallback)                                            \
    Type Data::Name() const                                                                                         \
    {                                                                                                               \
        const Parameters* first = FirstRecord<Parameters>();                                                        \
        return first ? first->read() : fallback;                                                                    \
    }
// The three Value getters Prefix##X, Y and Z of the first record's own.
#define SOLIDRA_GET_FIRST_XYZ(Data, Parameters, Prefix)                                                            \
    SOLIDRA_GET_FIRST(Data, Parameters, Prefix##X, Value, Prefix##X, Value())                                      \
    SOLIDRA_GET_FIRST(Data, Parameters, Prefix##Y, Value, Prefix##Y, Value())                                      \
    SOLIDRA_GET_FIRST(Data, Parameters, Prefix##Z, Value, Prefix##Z, Value())

class CSelectionsCmdEd : public CSolidraCommandEd {
public:
    CSelectionsCmdEd(const CSelectionsData& data, CSolidraManager* hub, bool selectNewParts);
    bool DoIt() override;
    // The part the record's new parts come from (the invalid ID here).
    virtual int GetSourcePartID(const COperationParameter& record) const;
    // Runs the operation for one record; appends the parts it created.
    virtual bool PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                               std::vector<IPart*>& newParts) = 0;
    // A part whose history gained the run's operation (null here).
    virtual IPart* GetSourcePart(const COperationParameter& record) const;

    // The hub's new-parts flag set from the record's class for the scope.
    class NewPartsFlagScope {
    public:
        NewPartsFlagScope(CSolidraManager& hub, int recordFlag);
        ~NewPartsFlagScope();
        NewPartsFlagScope(const NewPartsFlagScope&) = delete;
        NewPartsFlagScope& operator=(const NewPartsFlagScope&) = delete;

    private:
        CSolidraManager& m_hub;
        bool m_saved;
    };
    // A new part takes the class of its source part.
    static void ClassLikeSource(IPart& part, const IPart* source);
    // Gives a new part the unique name, unless the core already gave it
    // another unique form of the same stem (the stem and a number).
    static void NameNewPart(IPart& part, const AString& uniqueName);

protected:
    CSelectionsData& Data() const { return static_cast<CSelectionsData&>(*m_pData); }
    // The record's part has nothing this command can do: posts the message
    // (catalog 7) naming the part, which is also its action, and answers
    // false, so that the part's history is left as it was.
    static bool RefusePart(int messageID, const IPart& part);
    bool m_selectNewParts;
};

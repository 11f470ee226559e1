#pragma once
// CScriptCommandRunner: the steps that the scripting object's command
// methods share. A method starts (the object must still have its design;
// the design's script messages are reset), optionally puts the design's
// variables in force, reads its arguments into a record and makes the
// command from it (null: the arguments do not fit, 515 with the messages of
// the reading), hands the command to the design (514 when the design reports
// it failed), then answers the names of the parts the command made (when
// asked) and redraws the views (when asked).
#include <functional>
#include <vector>

#include "com/Automation.h"
#include "halvane/StreamioBlockObject.h"

class CSolidraComInterface;
class CSolidraManager;
class IDesign;
class IDesignEditorInstance;
class IDesignInstance;
class TarvexCommand;
class TarvexCommandContext;

struct CScriptCommandRunner {
    using C = CSolidraComInterface;
    using Arguments = std::vector<const VARIANT*>;

    struct Call {
        C& o;
        CSolidraManager* hub;
        IDesign* design;
        IDesignEditorInstance* editorInstance() const;
        IDesignInstance* designInstance() const;
    };

    // False (with 514 in `hr`) when the object has no design.
    static bool Start(C& o, Call& call, HRESULT& hr);
    // Prepares the script command and makes the command (in that order: a
    // command is made immediately before it is handed to the design).
    template <class Data, class Make>
    static TarvexCommand* Prepare(Call& call, const Data& data, Make make)
    {
        PrepareScript(call, data.GetContext());
        return make();
    }
    static void PrepareScript(Call& call, const TarvexCommandContext& context);
    // One method, as above: `make` reads the arguments and makes the command.
    static HRESULT Method(C& o, bool nameSpace, bool redraw, VARIANT* names,
                          const std::function<TarvexCommand*(Call&)>& make);
    // The record's block read from the argument (the result is not asked:
    // the record's own check decides).
    static void ReadBlock(const VARIANT& variant, io::CStreamio_block_object& record);
    // The names of the parts the command made (its information, key 10).
    static VARIANT NamesOf(CSolidraManager& hub, TarvexCommand& command);
};

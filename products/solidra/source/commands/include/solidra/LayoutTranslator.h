#pragma once
// The layout import's own translator and converters, which the import finds
// by their names ("Pellavor", "DXFToAurelon", "GDSIIToAurelon").
//
// The translator runs the program "solidra-layout" installed beside the
// module (no shell; the layout file and the import's private script file
// as its arguments), which reads the DXF or GDSII file and writes its
// drawing into the script file; the translation is that drawing, read back
// (CLayoutDrawing). A program that is not installed, does not end in time,
// ends with an error, or writes no drawing with a shape gives no
// translation, and nothing is imported; what it told on its error output
// is the reason. A translation it gave may leave shapes out: those it told
// of (GetLayoutTranslatorLastNotes). A file that is neither DXF nor
// GDSII gets an empty translation without the program.
//
// The converters' importer makes the drawing's parts as one undoable
// command "ImportDXFOrGDSII" (recorded with the layout's file name): each
// outline a covered polyline, each line a polyline, each circle a covered
// circle, in the working coordinate system at z = 0, sized in the model's
// unit from the drawing's. Each part is named after its layer (a second one
// of a layer gets "_1", ...), with a colour per layer.
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "solidra/LayoutDrawing.h"
#include "solidra/LayoutImportHelper.h"

// The outside component of the name, when it is one of the import's own;
// else null.
void* GetOwnLayoutComponent(const AString& name);

// The translator's program: the one installed beside the module unless a
// test set another (empty puts it back). Test use only.
void SetLayoutTranslatorProgram(const AString& path);
// How long the program may run, in milliseconds (0 puts back the default,
// five minutes). Test use only.
void SetLayoutTranslatorTimeout(unsigned milliseconds);
// The program that the translator runs (not necessarily installed).
AString GetLayoutTranslatorProgram();
// Why the last translation was not given ("" after one that was).
AString GetLayoutTranslatorLastError();
// What the program told of the last translation it gave: the shapes it
// left out and why ("" when it left nothing out).
AString GetLayoutTranslatorLastNotes();

// A translation of the layout translator: the layout's drawing.
class CLayoutTranslation : public ILayoutTranslation {
public:
    CLayoutTranslation(CLayoutDrawing drawing, std::vector<AString> partNames)
        : m_drawing(std::move(drawing)), m_partNames(std::move(partNames))
    {
    }
    const CLayoutDrawing& GetDrawing() const { return m_drawing; }
    // The model's top-level parts when the translation was made.
    const std::vector<AString>& GetPartNames() const { return m_partNames; }

private:
    CLayoutDrawing m_drawing;
    std::vector<AString> m_partNames;
};

#pragma once
// CObjectPropertiesPage: the "Properties" text of the analysis and healing
// options: the number of selected objects, then per object its numbers of
// faces, edges and vertices, surface area, volume, bounding box and its
// five smallest and largest face areas and edge lengths, in the model's
// units. The figures come from the design's object-analysis manager, which
// measures each body once until a command changes it; the text is built
// afresh, under the progress "Object Properties", each time it is shown.
#include "halvane/AString.h"

class CDialog;
class CSolidraManager;

class CObjectPropertiesPage {
public:
    static constexpr int kTextControl = 19420;

    explicit CObjectPropertiesPage(CSolidraManager* hub) : m_hub(hub) {}
    AString BuildText() const;
    // Puts the text into the dialog's edit of kTextControl, when it has one.
    void Fill(CDialog& dialog) const;

private:
    CSolidraManager* m_hub;
};

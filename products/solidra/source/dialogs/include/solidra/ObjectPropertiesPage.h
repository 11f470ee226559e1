#pragma once
// CObjectPropertiesPage: the "Properties" text of the analysis and healing
// options: the number of selected objects, then per object its numbers of
// faces, edges and vertices, surface area, volume, bounding box and its
// five smallest and largest face areas and edge lengths, in the model's
// units. The figures come from the design's object-analysis manager, which
// measures each body once until a command changes it; the text is built
// afresh, under the progress "Object Properties", each time it is shown.
// As a page of a property sheet ("Properties") it fills its own text each
// time it comes to the front.
#include "halvane/AString.h"
#include "mfc/PropertySheet.h"

class CSolidraManager;

class CObjectPropertiesPage : public CPropertyPage {
public:
    static constexpr int kTemplate = 25301;
    static constexpr int kTextControl = 19420;

    explicit CObjectPropertiesPage(CSolidraManager* hub) : CPropertyPage(kTemplate), m_hub(hub) {}
    AString BuildText() const;
    // Puts the text into the dialog's edit of kTextControl, when it has one.
    void Fill(CDialog& dialog) const;
    BOOL OnSetActive() override;

private:
    CSolidraManager* m_hub;
};

#include "geomkernel/KeyWords.h"

AString& ScaleDialogLastFactorText()
{
    static AString text = L"2";
    return text;
}

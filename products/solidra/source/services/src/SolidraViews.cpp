#include "solidra/SolidraViews.h"

IMPLEMENT_DYNCREATE(CSolidraChildFrame, CMDIChildWnd)
IMPLEMENT_DYNCREATE(CSolidraView, BasicDocBased3DView)

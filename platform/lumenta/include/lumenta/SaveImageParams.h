#pragma once
// CSaveImageParams: the view library's record of an image export, handed
// back to the module's export helper; a module's own record derives from it
// and adds its display switches.
class CSaveImageParams {
public:
    virtual ~CSaveImageParams();
};

#pragma once
// MeshProgressClient: the host's interface through which long mesh
// operations report their progress and learn that they are asked to stop.
#include "halvane/AString.h"

class MeshProgressClient {
public:
    virtual ~MeshProgressClient() = default;
    virtual void SetPercent(int percent) = 0;
    virtual void SetTitle(const AString& title) = 0;
    virtual void SetStage(const AString& stage) = 0;
    virtual bool IsAborted() = 0;
};

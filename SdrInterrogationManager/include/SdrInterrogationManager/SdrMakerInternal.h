#pragma once
// Helpers shared by the model maker's sources.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "bsmmesh/bsm_ids.h"
#include "halvane/AString.h"

namespace sdrmaker {

inline SdrModel* ModelOr(SdrModel* model) { return model ? model : SdrCurrentModel(); }

// The model of an entity's owning body, else the current model.
inline SdrModel* ModelOf(const SdrBase* entity)
{
    SdrBody* body = SdrGetOwnerBody(entity);
    return body ? body->GetModel() : SdrCurrentModel();
}

// A body triangle just issued (or null), owned by the body and announced to
// the triangle listener.
inline SdrTriangle* OwnBodyTriangle(SdrTriangle* t, SdrBody* body)
{
    if (!t)
        return nullptr;
    t->SetOwner(body);
    if (SdrTriangleListener listener = SdrStitcher().triangleListener)
        listener(t, body);
    return t;
}

// printf-style formatting into a std::string.
inline std::string Format(const char* format, ...)
{
    char buf[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

inline AString Wide(const std::string& s) { return AString::FromUtf8(s); }

// The entity's point id becomes its entity id; the point-id counter stays above it.
inline void TakeEntityIdAsPointId(SdrVertex* v)
{
    v->id = v->GetId();
    if (bsm::NextPointId() <= v->id)
        bsm::SetNextPointId(v->id + 1);
}

// Unties every member and the target from the link, and deletes it.
template <class T>
void DropLink(SdrLink<T>* link, SdrModel* model)
{
    if (!link)
        return;
    ++SdrStitcher().vertexLinksCut;
    for (T* m : link->mMembers)
        if (m->mLink == link)
            m->mLink = nullptr;
    if (link->mTarget && link->mTarget->mLink == link)
        link->mTarget->mLink = nullptr;
    if (model)
        model->DeleteLink(link);
    else
        delete link;
}

} // namespace sdrmaker

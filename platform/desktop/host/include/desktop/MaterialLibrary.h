#pragma once
// The host's library of common electromagnetic materials, from which every
// project's material database starts: each with its relative permittivity,
// dielectric loss tangent and bulk conductivity (S/m) at room temperature,
// and whether the field is solved inside parts made of it by default
// (dielectrics yes, metals no). "pec" is the perfect electric conductor:
// its conductivity is infinite.
#include <span>

struct HostMaterial {
    const wchar_t* name;
    double relativePermittivity;
    double lossTangent;
    double conductivity; // S/m; infinity for a perfect conductor
    bool solveInside;
};

// In the order the material chooser lists them.
std::span<const HostMaterial> GetHostMaterialLibrary();
// The library's entry of that name (exact spelling), or null.
const HostMaterial* FindHostLibraryMaterial(const wchar_t* name);

#pragma once
// Start-up of the resource library in a module (the argument selects its
// resource set; 0 the default one).
void InitPictavoDLL(int resourceSet);
bool IsPictavoInitialised();

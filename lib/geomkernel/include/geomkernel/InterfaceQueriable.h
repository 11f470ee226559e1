#pragma once
// IInterfaceQueriable: an object that hands out further interfaces of
// itself by key (null for a key it does not know).
class IInterfaceQueriable {
public:
    virtual ~IInterfaceQueriable() = default;
    virtual void* QueryInterface(const char* key) { return nullptr; }
};

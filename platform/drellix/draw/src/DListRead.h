#pragma once
// Shared by the two display-list readers: the lists being read and their
// calls, resolved once every list is there.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drellix/vgl_DList.h"

namespace drellix::dlist {

struct ListAssembly {
    std::vector<std::unique_ptr<vgl_DList>> lists;
    struct PendingCall {
        vgl_DList* list;
        size_t command;
        int32_t index;
    };
    std::vector<PendingCall> calls;

    void Begin(int32_t count);
    // Records a call of list `index` (-1: of an ended list); false when the
    // index names no list.
    bool AddCall(vgl_DList& list, int32_t index, std::string& why);
    bool ResolveCalls(std::string& why);
    // The first list, owning the others.
    std::unique_ptr<vgl_DList> Finish();
};

// A reader of one form: it fills the assembly or fails with a reason.
class ListReader {
public:
    virtual ~ListReader() = default;
    // The list read; null with "<where>: <reason>" in error when it fails.
    std::unique_ptr<vgl_DList> Read(std::string* error);

protected:
    virtual bool ReadAll(ListAssembly& assembly) = 0;
    // Where the reader stopped ("line 3", "byte 40").
    virtual std::string Where() const = 0;
    bool Fail(const std::string& why)
    {
        m_why = why;
        return false;
    }
    std::string m_why;
};

bool IsBinaryDList(std::string_view data);
std::unique_ptr<vgl_DList> ReadBinaryDList(std::string_view data, std::string* error);

} // namespace drellix::dlist

#pragma once
// vgl_DList: a display list, the recorded drawing commands of one drawing.
// A draw function bound to the list (vgl_DListDrawFun) records every
// primitive and state change sent to it; Call replays them, in order, into
// the list's output draw function (vgl_DListSetObject with VGL_DRAWFUN).
// A list drawn into another list (vgl_DrawFun::DListCall) is recorded as a
// call of that list, not copied: the call follows the called list's later
// contents, and a call of a list that was ended since draws nothing. A list
// that is being replayed is not replayed again inside itself, and the calls
// inside one replay add at most 4,194,304 commands (further calls are left
// out), so that lists calling each other many times over end in time.
//
// Attributes (SetColor, SetLineStyle, SetLineWidth, SetPointSize) belong to
// a slot 1 to VGL_DLIST_MAXATTRIBUTE; a replay sets the attributes of every
// slot, lowest slot first, before the recorded commands.
//
// A list is written as readable text or as binary and read back exactly:
// every command, number (floats bit for bit), text and attribute, and the
// lists it calls, shared calls kept shared. A list read back owns the lists
// it calls. Made with vgl_DListBegin, released with vgl_DListEnd.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "drellix/DrawTarget.h"
#include "drellix/vgl_DrawFun.h"

class vgl_DList : public drellix::DrawTarget {
public:
    vgl_DList();
    ~vgl_DList() override;
    vgl_DList(const vgl_DList&) = delete;
    vgl_DList& operator=(const vgl_DList&) = delete;

    // Binds the draw function so that it records into this list.
    void DrawFun(vgl_DrawFun* df);
    // VGL_DRAWFUN: the draw function Call replays into; other types are ignored.
    void SetObject(int type, void* object);
    void Call() const;
    // Replays into the given draw function.
    void Replay(vgl_DrawFun& out) const;

    // Attributes of a slot; a slot outside 1 to VGL_DLIST_MAXATTRIBUTE is ignored.
    void SetColor(int slot, const float c[3]);
    void SetLineStyle(int slot, int style);
    void SetLineWidth(int slot, int width);
    void SetPointSize(int slot, int size);

    // Number of recorded commands; Empty forgets them and the attributes.
    size_t Size() const { return m_commands.size(); }
    void Empty();

    std::string WriteText() const;
    std::string WriteBinary() const;
    // The list of a written text or binary (told apart by their first bytes);
    // null with a message naming the line or byte offset when it is not one.
    static std::unique_ptr<vgl_DList> Read(std::string_view data, std::string* error);
    bool WriteFile(const std::string& path, bool binary, std::string* error) const;
    static std::unique_ptr<vgl_DList> ReadFile(const std::string& path, std::string* error);

    // Recording entries of the target.
    void PolyLine(int type, int n, const drellix::Point3* x) override;
    void PolyPoint(int n, const drellix::Point3* x) override;
    void Polygon(int type, int n, const drellix::Point3* x, int vtflag, const drellix::Point3* vt) override;
    void PolygonColor(int type, int n, const drellix::Point3* x, const drellix::Point3* c, int vtflag,
                      const drellix::Point3* vt) override;
    void Text(const float x[3], const char* text) override;
    // A triangle strip of n points with a normal each, taken by 1-based
    // index from tables of points and normals (three floats each): the
    // command Polygon(VGL_TRISTRIP, n, ..., VGL_VERTEXNORMALS, ...) records
    // for the gathered arrays, without gathering them first.
    void TriStripByIndex(int n, const int* index, const float* points, const float* normals);
    // Triangle strips one after the other, each as TriStripByIndex records
    // it: strip k has counts[k] points, whose indices follow those of strip
    // k - 1 in `index`. The list makes room for all of them at once.
    void TriStripsByIndex(int strips, const int* counts, const int* index, const float* points,
                          const float* normals);
    void Clear() override;
    void Flush() override;
    void CallList(const vgl_DList& list) override;
    void Color(const float c[3]) override;
    void Trans(float t) override;
    void LineStyle(int style) override;
    void LineWidth(int width) override;
    void PointSize(int size) override;
    void PolygonMode(int mode) override;
    void TextSize(int pixels) override;
    void SetMode(int mode, int value) override;
    void SetSwitch(int type, int index, int flag) override;
    void ClipPlane(int index, const float equation[4]) override;
    void DataIndex(int index) override;
    void BackColor(const float c[3]) override;
    void XfmPush() override;
    void XfmPop() override;
    void XfmLoad(const drellix::Matrix4& m) override;
    void XfmMult(const drellix::Matrix4& m) override;
    void ProjOrthographic(const float p[6]) override;
    void ProjFrustum(const float p[6]) override;
    void ProjPush() override;
    void ProjPop() override;
    void Viewport(int x, int y, int width, int height) override;
    void DepthRange(float n, float f) override;

    // The commands, for the writers, the readers and the recorder.
    struct Command {
        uint8_t op;
        uint32_t ints;   // first of its integers in the integer pool
        uint32_t floats; // first of its floats in the float pool
        uint32_t nints;
        uint32_t nfloats;
    };
    struct Attribute {
        bool hasColor = false, hasStyle = false, hasWidth = false, hasSize = false;
        float color[3] = {0, 0, 0};
        int style = 0, width = 0, size = 0;
    };
    const std::vector<Command>& Commands() const { return m_commands; }
    const int32_t* Ints(const Command& c) const { return m_ints.data() + c.ints; }
    const float* Floats(const Command& c) const { return m_floats.data() + c.floats; }
    const std::string& TextOf(const Command& c) const;
    // The list a call command calls; null when it was ended.
    const vgl_DList* Called(const Command& c) const;
    const Attribute& AttributeOf(int slot) const { return m_attributes[slot]; }

private:
    friend struct DListBuilder;
    void Record(uint8_t op, const int32_t* ints, uint32_t nints, const float* floats, uint32_t nfloats);
    // A command whose floats come from up to three arrays, one after the
    // other (null arrays add nothing).
    void Record(uint8_t op, const int32_t* ints, uint32_t nints, const float* a, const float* b, const float* c,
                uint32_t each);
    void ReplayCommand(const Command& c, vgl_DrawFun& out) const;

    // Room made for floats is not cleared: the list fills it at once.
    template <class T>
    struct UnclearedAllocator : std::allocator<T> {
        template <class U>
        struct rebind {
            using other = UnclearedAllocator<U>;
        };
        UnclearedAllocator() = default;
        template <class U>
        UnclearedAllocator(const UnclearedAllocator<U>&) noexcept
        {
        }
        template <class U>
        void construct(U* at) noexcept
        {
            ::new (static_cast<void*>(at)) U;
        }
        template <class U, class... Args>
        void construct(U* at, Args&&... args)
        {
            ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
        }
    };

    std::vector<Command> m_commands;
    std::vector<int32_t> m_ints;
    std::vector<float, UnclearedAllocator<float>> m_floats;
    std::vector<std::string> m_texts;
    std::vector<std::shared_ptr<vgl_DList*>> m_calls;
    Attribute m_attributes[VGL_DLIST_MAXATTRIBUTE + 1];
    std::shared_ptr<vgl_DList*> m_self;
    std::vector<std::unique_ptr<vgl_DList>> m_owned;
    vgl_DrawFun* m_output = nullptr;
    mutable bool m_replaying = false;
};

vgl_DList* vgl_DListBegin();
void vgl_DListEnd(vgl_DList* list);
void vgl_DListDrawFun(vgl_DList* list, vgl_DrawFun* df);
void vgl_DListSetObject(vgl_DList* list, int type, void* object);

#pragma once
// ThreadStack: a stack per thread of the scopes in force (name spaces, value
// sets, variables under evaluation) that objects of any storage duration may
// use, also after the thread's thread_local objects are gone. When a program
// ends, the main thread's thread_local objects are destroyed before its
// static ones, so a static scope object ends after the stack it belongs to:
// then Get() answers null instead of memory that has been freed.
#include <vector>

template <class T, class Tag>
class ThreadStack {
public:
    // The stack of the calling thread; null once the thread ends.
    static std::vector<T>* Get()
    {
        if (t_gone)
            return nullptr;
        return &t_holder.stack;
    }

private:
    struct Holder {
        std::vector<T> stack;
        ~Holder() { t_gone = true; }
    };
    static thread_local bool t_gone; // trivially destroyed: readable to the end
    static thread_local Holder t_holder;
};

template <class T, class Tag>
thread_local bool ThreadStack<T, Tag>::t_gone = false;
template <class T, class Tag>
thread_local typename ThreadStack<T, Tag>::Holder ThreadStack<T, Tag>::t_holder;

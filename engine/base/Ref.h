#pragma once

#include <cstdint>
#include <utility>

namespace eng {

// Intrusive reference count for engine objects. A new object starts at zero references; the first
// RefPtr that takes it makes it one. Objects are deleted when the last reference goes.
class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++_refs; }
    void release() {
        if (--_refs == 0) delete this;
    }
    int32_t referenceCount() const { return _refs; }

private:
    int32_t _refs = 0;
};

// Owning pointer to a Ref. Converts to a plain pointer so that it can be handed to calls that take
// non-owning pointers (addChild, runAction, ...).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : _p(p) {
        if (_p) _p->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o._p) {}
    RefPtr(RefPtr&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(static_cast<T*>(o.get())) {}
    template <class U>
    RefPtr(RefPtr<U>&& o) noexcept : _p(o.detach()) {}
    ~RefPtr() {
        if (_p) _p->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(_p, o._p);
        return *this;
    }

    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    operator T*() const { return _p; }
    explicit operator bool() const { return _p != nullptr; }

    // Gives up ownership without releasing; the caller takes over the reference.
    T* detach() { return std::exchange(_p, nullptr); }

private:
    T* _p = nullptr;
};

// Two-phase creation: construct, then the virtual init(); null when init() fails. Game classes
// write `static RefPtr<MyLayer> create() { return eng::create<MyLayer>(); }`, or pass constructor
// arguments and call their own setup after.
template <class T, class... Args>
RefPtr<T> create(Args&&... args) {
    RefPtr<T> p(new T(std::forward<Args>(args)...));
    if (!p->init()) return nullptr;
    return p;
}

}  // namespace eng

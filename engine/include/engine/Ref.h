// Intrusive reference counting for engine objects, and the smart pointer that holds them.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

// Base of every shared engine object. A new object holds one reference for its creator; the
// `create()` factories hand that one to the autorelease pool, so an object nobody retained by
// the end of the frame goes away, and one retained (added to a parent, run as an action) lives on.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    // Deletes the object when the last reference goes.
    void release() {
        if (--refs_ == 0) delete this;
    }
    // Gives the creator's reference to the pool, which releases it when it is next drained.
    Ref* autorelease();
    int referenceCount() const { return refs_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    int refs_ = 1;
};

// The pool of autoreleased objects; the Director drains it at the end of every frame.
// Main thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& shared();
    void add(Ref* object) { objects_.push_back(object); }
    // Releases every object added so far (objects added while draining wait for the next drain).
    void drain();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> spare_;  // the last drained batch, emptied, kept for its capacity
};

// new T(args...) handed to the autorelease pool: the engine's `create()` pattern.
template <class T, class... Args>
T* autoreleased(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    p->autorelease();
    return p;
}

// Holds one reference to a Ref-derived object. Converts to a plain pointer for calls.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    ~RefPtr() { reset(); }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(p_, nullptr)) p->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    operator T*() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

// Creates a T owned only by the returned pointer.
template <class T, class... Args>
RefPtr<T> make(Args&&... args) {
    T* p = new T(std::forward<Args>(args)...);
    RefPtr<T> owner(p);
    p->release();  // the creator's reference; `owner` now holds the only one
    return owner;
}

}  // namespace engine

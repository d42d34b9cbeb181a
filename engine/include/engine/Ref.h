#pragma once

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace engine {

/// Base of every engine object with a shared lifetime: intrusive reference counting.
/// A new object starts with a count of 1; `autorelease()` hands that reference to the current pool,
/// which releases it when it is drained (after every frame).
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();                                    ///< Adds one reference.
    void release();                                   ///< Drops one reference; deletes the object at zero.
    Ref* autorelease();                               ///< Queues one release for the next pool drain.
    unsigned referenceCount() const { return refs_; } ///< The current count.

    // Engine objects live in the object pool (see ObjectPool.h), packed by size; over-aligned ones on the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t alignment);
    static void operator delete(void* object, std::size_t size, std::align_val_t alignment) noexcept;

protected:
    Ref() = default;

private:
    unsigned refs_ = 1;
};

/// The pool that `Ref::autorelease` feeds. The director drains it after every frame.
class AutoreleasePool {
public:
    static AutoreleasePool& current();      ///< The process-wide pool.
    void add(Ref* object);                  ///< Queues one release of `object`.
    void drain();                           ///< Releases everything queued (objects queued meanwhile too).
    bool contains(const Ref* object) const; ///< Whether `object` has a release queued.
    std::size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

/// Owning smart handle: retains on copy/assign, releases on destruction. For engine internals and tests;
/// game members stay plain non-owning pointers.
template <class T> class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_)
            p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_)
            p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

private:
    T* p_ = nullptr;
};

/// Allocates a T, runs `init(args...)`, autoreleases it; null (and the object deleted) when `init` fails.
/// The shape of every `create()` factory.
template <class T, class... Args> T* createAutoreleased(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        object->autorelease();
        return object;
    }
    delete object;
    return nullptr;
}

/// Like `createAutoreleased`, but the caller keeps the one reference and no pool is touched, so it may run on
/// any thread (process-wide objects made on first use).
template <class T, class... Args> T* createRetained(Args&&... args) {
    T* object = new T();
    if (object->init(std::forward<Args>(args)...)) {
        return object;
    }
    delete object;
    return nullptr;
}

} // namespace engine

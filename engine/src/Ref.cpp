/*
 * Manages the lifetime of engine objects by counting references: release destroys an object when
 * its count reaches zero, and autorelease postpones one release until the pool is drained. Memory
 * comes from ObjectPool or the global allocator, as a compile-time switch decides.
 */
#include "engine/Ref.h"

#include "engine/Log.h"
#include "engine/ObjectPool.h"

#include <algorithm>

namespace engine {

void* Ref::operator new(std::size_t size) {
    if constexpr (ObjectPool::servesEngineObjects()) {
        return ObjectPool::shared().allocate(size);
    }
    return ::operator new(size);
}

void Ref::operator delete(void* object, std::size_t size) noexcept {
    if constexpr (ObjectPool::servesEngineObjects()) {
        // The pool finds the free list by size, so this must be the size that was allocated.
        ObjectPool::shared().deallocate(object, size);
        return;
    }
    ::operator delete(object);
}

void* Ref::operator new(std::size_t size, std::align_val_t alignment) {
    // Types with stricter alignment bypass the pool, and the matching delete does too.
    return ::operator new(size, alignment);
}

void Ref::operator delete(void* object, std::size_t, std::align_val_t alignment) noexcept {
    ::operator delete(object, alignment);
}

Ref::~Ref() = default;

void Ref::retain() {
    ++refs_;
}

void Ref::release() {
    if (refs_ == 0) {
        // A release too many: the object is already gone or going; deleting again would be worse.
        log("Ref: release of an object with no references left (ignored)");
        return;
    }
    if (--refs_ == 0) {
        delete this;
    }
}

// Adds no reference: it hands one the caller already owns to the pool.
Ref* Ref::autorelease() {
    AutoreleasePool::current().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::add(Ref* object) {
    if (object) {
        objects_.push_back(object);
    }
}

void AutoreleasePool::drain() {
    // Releasing may destroy objects whose destructors autorelease more; keep going until nothing is left.
    while (!objects_.empty()) {
        // Swapped out because a release may append to `objects_` during the loop.
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) {
            object->release();
        }
    }
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

} // namespace engine

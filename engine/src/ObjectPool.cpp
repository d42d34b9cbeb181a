#include "engine/ObjectPool.h"

#include <new>

namespace engine {
namespace {

constexpr std::align_val_t kChunkAlignment{64};

} // namespace

ObjectPool& ObjectPool::shared() {
    static ObjectPool* pool = new ObjectPool();
    return *pool;
}

ObjectPool::~ObjectPool() {
    for (void* chunk : chunks_) {
        ::operator delete(chunk, kChunkAlignment);
    }
}

void* ObjectPool::allocate(std::size_t size) {
    if (size > kLargest) {
        return ::operator new(size);
    }
    const std::size_t index = classOf(size);
    const std::size_t blockBytes = (index + 1) * kGranule;
    std::lock_guard<std::mutex> lock(mutex_);
    SizeClass& c = classes_[index];
    ++c.inUse;
    if (FreeBlock* block = c.free) {
        c.free = block->next;
        return block;
    }
    if (static_cast<std::size_t>(c.end - c.next) < blockBytes) {
        // The tail of the old chunk (less than one block) is left unused. Chunks start on a cache line, and block
        // sizes of 32 and 64 divide the chunk, so those blocks stay within one line.
        auto* chunk = static_cast<char*>(::operator new(kChunkBytes, kChunkAlignment));
        chunks_.push_back(chunk);
        c.next = chunk;
        c.end = chunk + kChunkBytes;
    }
    void* block = c.next;
    c.next += blockBytes;
    return block;
}

void ObjectPool::deallocate(void* block, std::size_t size) noexcept {
    if (!block) {
        return;
    }
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    SizeClass& c = classes_[classOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = c.free;
    c.free = freed;
    --c.inUse;
}

std::size_t ObjectPool::blocksInUse(std::size_t size) const {
    if (size > kLargest) {
        return 0;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    return classes_[classOf(size)].inUse;
}

std::size_t ObjectPool::reservedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return chunks_.size() * kChunkBytes;
}

} // namespace engine

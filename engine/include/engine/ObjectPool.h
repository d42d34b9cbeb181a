#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

namespace engine {

/// Memory for engine objects (everything derived from `Ref`), by size class. Objects of one size class sit side by
/// side in a few large chunks with no header between them, so the nodes and actions that a frame walks are packed
/// densely and in the order they were made, whatever else the program allocates meanwhile. Blocks of 32 and 64
/// bytes never straddle a cache line.
///
/// Thread-safe (objects may be made or released on any thread). A freed block goes back to its size class and is
/// reused by the next object of that class; chunks are kept for the life of the process.
class ObjectPool {
public:
    static constexpr std::size_t kGranule = 16;       ///< Size classes are multiples of this.
    static constexpr std::size_t kLargest = 512;      ///< Larger requests go to the global heap.
    static constexpr std::size_t kChunkBytes = 65536; ///< Memory taken at a time for one size class.

    /// The process-wide pool. Never destroyed, so that objects released during static destruction still find it.
    static ObjectPool& shared();
    /// Whether `Ref` objects come from the shared pool: not under the address sanitizer, which then sees every
    /// object on the global heap and so still catches a use after release.
    static constexpr bool servesEngineObjects() {
#if defined(__SANITIZE_ADDRESS__)
        return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
        return false;
#else
        return true;
#endif
#else
        return true;
#endif
    }

    ObjectPool() = default;
    ~ObjectPool(); ///< Gives the chunks back; only for pools whose blocks are all freed (tests).
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    /// A block of at least `size` bytes, aligned to 16 (to 32 or 64 for blocks of that size). Never null.
    void* allocate(std::size_t size);
    /// Returns a block from `allocate`; `size` is the size it was asked with. Null is ignored.
    void deallocate(void* block, std::size_t size) noexcept;

    /// Blocks handed out and not yet returned, in the size class that serves `size` (0 for sizes over kLargest).
    std::size_t blocksInUse(std::size_t size) const;
    /// Bytes held in chunks, in use or free.
    std::size_t reservedBytes() const;

private:
    static constexpr std::size_t kClasses = kLargest / kGranule;
    struct FreeBlock {
        FreeBlock* next;
    };
    struct SizeClass {
        FreeBlock* free = nullptr; // blocks returned, most recent first
        char* next = nullptr;      // the untouched rest of the newest chunk
        char* end = nullptr;
        std::size_t inUse = 0;
    };
    static std::size_t classOf(std::size_t size) {
        return size == 0 ? 0 : (size - 1) / kGranule;
    }
    mutable std::mutex mutex_;
    SizeClass classes_[kClasses];
    std::vector<void*> chunks_;
};

// Ownership: the pool owns its chunks; each block belongs to whoever allocated it until it is deallocated.

} // namespace engine

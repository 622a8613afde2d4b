#pragma once
// A growing array of plain values. A large one lives in pages of its own, in address room
// reserved for it (or grown with mremap where none is granted): growing moves no bytes and never
// holds the old and the new block at once, and freeing gives the pages back. For the names of
// very large folders, where a vector's doubling copy would set the peak, and which other threads
// read while more are added.

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>
#include <type_traits>
#include <utility>

template <typename T> class MappedArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    MappedArray() = default;
    ~MappedArray() { release(); }
    MappedArray(MappedArray&& other) noexcept { swap(other); }
    MappedArray& operator=(MappedArray&& other) noexcept
    {
        swap(other);
        return *this;
    }
    // A copy takes only the room its values need.
    MappedArray(const MappedArray& other) { copyFrom(other); }
    MappedArray& operator=(const MappedArray& other)
    {
        if (this != &other) {
            release();
            copyFrom(other);
        }
        return *this;
    }

    void swap(MappedArray& other) noexcept
    {
        std::swap(m_data, other.m_data);
        std::swap(m_size, other.m_size);
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_mapped, other.m_mapped);
        std::swap(m_reserved, other.m_reserved);
    }

    size_t size() const { return m_size; }
    // True while growing keeps the values where they are: a mapped array in its reserved room.
    bool staysInPlace() const { return m_reserved != 0; }
    // What the array holds of the system's memory: its heap block with the allocator's header,
    // or the pages of its values (the pages beyond them are not touched).
    size_t allocatedBytes() const
    {
        if (m_mapped)
            return (m_size * sizeof(T) + kPage - 1) / kPage * kPage;
        return m_capacity ? m_capacity * sizeof(T) + kHeapHeader : 0;
    }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](size_t i) { return m_data[i]; }
    const T& operator[](size_t i) const { return m_data[i]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }

    void clear() { m_size = 0; } // keeps the pages for the next use
    void truncate(size_t size) { m_size = size < m_size ? size : m_size; }
    void push_back(const T& value)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = value;
    }
    void append(const T* values, size_t count)
    {
        if (count == 0)
            return;
        if (m_size + count > m_capacity)
            grow(m_size + count);
        std::memcpy(static_cast<void*>(m_data + m_size), values, count * sizeof(T));
        m_size += count;
    }

private:
    // Small arrays live on the heap, so a folder of a few names costs no pages of its own; past
    // this size the array moves into pages of its own once, and grows there.
    static constexpr size_t kFirstBytes = 1024;
    static constexpr size_t kMappedBytes = 256 * 1024;
    static constexpr size_t kPage = 4096;
    static constexpr size_t kHeapHeader = 16;
    static constexpr size_t kReservedBytes = size_t(4) << 30;

    void copyFrom(const MappedArray& other)
    {
        if (other.m_size == 0)
            return;
        const size_t bytes = other.m_size * sizeof(T);
        if (bytes <= kMappedBytes) {
            m_data = static_cast<T*>(std::malloc(bytes));
            if (!m_data)
                throw std::bad_alloc();
            m_capacity = other.m_size;
        } else {
            grow(other.m_size);
        }
        std::memcpy(static_cast<void*>(m_data), other.m_data, bytes);
        m_size = other.m_size;
    }

    void grow(size_t needed)
    {
        size_t bytes = m_capacity ? m_capacity * sizeof(T) : kFirstBytes;
        while (bytes < needed * sizeof(T))
            bytes *= 2;
        if (bytes <= kMappedBytes) {
            void* block = std::realloc(m_data, bytes);
            if (!block)
                throw std::bad_alloc();
            m_data = static_cast<T*>(block);
        } else if (!m_mapped) {
            // Address room for the largest array, reserved without memory: the array then grows
            // in place, and its values never move. Where the system grants no such room, the
            // array takes what it needs and moves as it grows.
            const size_t reserve = std::max(bytes, kReservedBytes);
            void* block =
                ::mmap(nullptr, reserve, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (block != MAP_FAILED && ::mprotect(block, bytes, PROT_READ | PROT_WRITE) == 0) {
                m_reserved = reserve;
            } else {
                if (block != MAP_FAILED)
                    ::munmap(block, reserve);
                block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (block == MAP_FAILED)
                    throw std::bad_alloc();
            }
            if (m_size)
                std::memcpy(block, static_cast<const void*>(m_data), m_size * sizeof(T));
            std::free(m_data);
            m_data = static_cast<T*>(block);
            m_mapped = true;
        } else if (bytes <= m_reserved) {
            if (::mprotect(m_data, bytes, PROT_READ | PROT_WRITE) != 0)
                throw std::bad_alloc();
        } else {
            void* block = ::mremap(m_data, mappedBytes(), bytes, MREMAP_MAYMOVE);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            m_data = static_cast<T*>(block);
            m_reserved = 0;
        }
        m_capacity = bytes / sizeof(T);
    }
    size_t mappedBytes() const { return m_reserved ? m_reserved : m_capacity * sizeof(T); }
    void release()
    {
        if (m_mapped)
            ::munmap(m_data, mappedBytes());
        else
            std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = m_reserved = 0;
        m_mapped = false;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    bool m_mapped = false;
    size_t m_reserved = 0; // the address room reserved for a mapped array, or 0
};

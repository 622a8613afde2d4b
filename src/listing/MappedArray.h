#pragma once
// A growing array of plain values. A large one lives in pages of its own, grown with mremap:
// growing moves no bytes and never holds the old and the new block at once, and freeing gives
// the pages back. For the names of very large folders, where a vector's doubling copy would set
// the peak.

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
    }

    size_t size() const { return m_size; }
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
        void* block;
        if (bytes <= kMappedBytes) {
            block = std::realloc(m_data, bytes);
            if (!block)
                throw std::bad_alloc();
        } else if (!m_mapped) {
            block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
            if (m_size)
                std::memcpy(block, static_cast<const void*>(m_data), m_size * sizeof(T));
            std::free(m_data);
            m_mapped = true;
        } else {
            block = ::mremap(m_data, m_capacity * sizeof(T), bytes, MREMAP_MAYMOVE);
            if (block == MAP_FAILED)
                throw std::bad_alloc();
        }
        m_data = static_cast<T*>(block);
        m_capacity = bytes / sizeof(T);
    }
    void release()
    {
        if (m_mapped)
            ::munmap(m_data, m_capacity * sizeof(T));
        else
            std::free(m_data);
        m_data = nullptr;
        m_size = m_capacity = 0;
        m_mapped = false;
    }

    T* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
    bool m_mapped = false;
};

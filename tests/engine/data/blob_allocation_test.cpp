// Decompression's memory: the room for the result grows with the stream, bounded by the limit.
//
// This program's allocation functions are replaced here so that a test can see
// the largest single block a call asks for; every other test runs through them
// unchanged (they forward to malloc and free).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/data/blob.h"
#include "support/text.h"

namespace
{
    // Only while a watch is active does Allocate record sizes; otherwise it just forwards to
    // malloc.
    bool s_bWatching = false;
    std::size_t s_nLargest = 0;

    void* Allocate(std::size_t nSize)
    {
        if (s_bWatching && nSize > s_nLargest)
        {
            s_nLargest = nSize;
        }
        // malloc(0) may return null, which the throwing forms would report as a failure, so a
        // zero-size request asks for one byte.
        return std::malloc(nSize == 0 ? 1 : nSize);
    }

    // The throwing forms must throw bad_alloc rather than return null.
    void* AllocateOrThrow(std::size_t nSize)
    {
        void* const p = Allocate(nSize);
        if (p == nullptr)
        {
            throw std::bad_alloc();
        }
        return p;
    }

    // The largest block asked for while it lives.
    class CAllocationWatch
    {
    public:
        // The largest size is reset before watching starts; both values are statics, so only one
        // watch can be meaningful at a time.
        CAllocationWatch()
        {
            s_nLargest = 0;
            s_bWatching = true;
        }
        ~CAllocationWatch() { s_bWatching = false; }
        CAllocationWatch(CAllocationWatch const&) = delete;
        CAllocationWatch& operator=(CAllocationWatch const&) = delete;

        std::size_t Largest() const { return s_nLargest; }
    };

    using support::BlobOf;
    using support::BytesOf;

    // EXPECT, not ASSERT, because gtest's fatal assertions need a function returning void.
    CBlob Compressed(std::string const& Bytes)
    {
        CBlob const Source = BlobOf(Bytes);
        CBlob Target;
        EXPECT_TRUE(CZip::Compress(&Source, &Target));
        return Target;
    }

    // Byte i is (i * 7919) >> 5 truncated to a char, so byte 1 is 7919 >> 5 = 247; the test below
    // asserts such data compresses under a megabyte.
    std::string Patterned(std::size_t nSize)
    {
        std::string Bytes(nSize, '\0');
        for (std::size_t i = 0; i < nSize; ++i)
        {
            Bytes[i] = static_cast<char>((i * 7919u) >> 5);
        }
        return Bytes;
    }

    constexpr std::size_t MEGABYTE = 1024 * 1024;
}

// Replacing the global operators sends every new in the program, gtest's included, through
// Allocate.
void* operator new(std::size_t nSize)
{
    return AllocateOrThrow(nSize);
}

void* operator new[](std::size_t nSize)
{
    return AllocateOrThrow(nSize);
}

void* operator new(std::size_t nSize, std::nothrow_t const&) noexcept
{
    return Allocate(nSize);
}

void* operator new[](std::size_t nSize, std::nothrow_t const&) noexcept
{
    return Allocate(nSize);
}

// Every delete form uses free, matching the malloc behind every new form.
void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete[](void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::nothrow_t const&) noexcept
{
    std::free(p);
}

void operator delete[](void* p, std::nothrow_t const&) noexcept
{
    std::free(p);
}

TEST(ZipMemory, SmallStreamsTakeSmallRoomWhateverTheLimit)
{
    for (std::string const& Bytes : {std::string(), std::string("a"), Patterned(1000), std::string(50000, 'z')})
    {
        CBlob const Stream = Compressed(Bytes);
        // DeCompress appends to the target, so the prefix must survive ahead of the result.
        CBlob Target = BlobOf("kept ");
        std::size_t nLargest = 0;
        {
            CAllocationWatch const Watch;
            ASSERT_TRUE(CZip::DeCompress(&Stream, &Target));
            nLargest = Watch.Largest();
        }
        EXPECT_EQ(BytesOf(Target), "kept " + Bytes);
        // Even a 50000-byte result needs no block near a megabyte, whatever the default limit.
        EXPECT_LT(nLargest, MEGABYTE) << Bytes.size() << " bytes";
    }
}

TEST(ZipMemory, TheRoomGrowsWithTheResult)
{
    // At most twice the result: the room doubles until the result fits.
    std::string const Bytes = Patterned(3 * MEGABYTE + 12345);
    CBlob const Stream = Compressed(Bytes);
    ASSERT_LT(Stream.GetSize(), MEGABYTE);
    CBlob Target;
    std::size_t nLargest = 0;
    {
        CAllocationWatch const Watch;
        ASSERT_TRUE(CZip::DeCompress(&Stream, &Target));
        nLargest = Watch.Largest();
    }
    EXPECT_TRUE(BytesOf(Target) == Bytes);
    // A 3 MB result allows blocks up to about 6 MB, not a preset maximum.
    EXPECT_LE(nLargest, 2 * Bytes.size());
}

TEST(ZipMemory, AStreamOverTheLimitFailsWithinTheLimit)
{
    std::string const Bytes(400000, '\0');
    CBlob const Stream = Compressed(Bytes);
    for (uint32_t const nLimit : {0u, 1u, 70000u, 399999u})
    {
        CBlob Target = BlobOf("kept");
        std::size_t nLargest = 0;
        {
            CAllocationWatch const Watch;
            // Each limit lies below the 400000-byte result, so decompression fails and the target
            // stays as it was.
            EXPECT_FALSE(CZip::DeCompress(&Stream, &Target, nLimit)) << nLimit;
            nLargest = Watch.Largest();
        }
        EXPECT_EQ(BytesOf(Target), "kept") << nLimit;
        // No block may exceed the limit, except for 1024 bytes allowed when the limit is tiny, as
        // with 0 and 1.
        EXPECT_LE(nLargest, std::max<std::size_t>(nLimit, 1024)) << nLimit;
    }
    // Exactly at the limit it fits.
    CBlob Target;
    // A limit equal to the result's size is inclusive and succeeds.
    EXPECT_TRUE(CZip::DeCompress(&Stream, &Target, 400000u));
    EXPECT_TRUE(BytesOf(Target) == Bytes);
}

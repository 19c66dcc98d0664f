#include "platform/ado/RowStore.h"

#include <sys/resource.h>

#include <gtest/gtest.h>

namespace {

long pageFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Fills a store with `cells` integers and some text, and touches every cell once more as a reader does.
long long fill(ado::RowStore& store, size_t cells) {
    for (size_t i = 0; i < cells; ++i) {
        if (i % 8 == 3)
            store.appendUtf8("CLAVE_DE_CONFIGURACION", 22);
        else
            store.appendInt(qint64(i));
    }
    long long sum = 0;
    for (size_t i = 0; i < cells; i += 8) sum += store.at(i).toLongLong();
    return sum;
}

// A result larger than any before it, read again and again, takes back the memory it had: the second
// reading of a result of about 1,000 blocks (128 MiB) faults in next to no fresh pages, and what it reads
// is the same.
TEST(RowStore, AResultReadAgainReusesItsMemoryWhateverItsSize) {
    constexpr size_t kCells = size_t(1) << 23; // 8 Mi cells of 16 bytes, and their texts
    long long first = 0;
    long firstFaults = 0;
    {
        const long before = pageFaults();
        ado::RowStore store;
        first = fill(store, kCells);
        firstFaults = pageFaults() - before;
    }
    const long before = pageFaults();
    long long second = 0;
    {
        ado::RowStore store;
        second = fill(store, kCells);
        EXPECT_EQ(store.size(), kCells);
    }
    const long secondFaults = pageFaults() - before;
    EXPECT_EQ(second, first);
    ASSERT_GT(firstFaults, 10000) << "the first reading faults its memory in";
    EXPECT_LT(secondFaults, firstFaults / 10) << "the second takes back the pages of the first";
}

} // namespace

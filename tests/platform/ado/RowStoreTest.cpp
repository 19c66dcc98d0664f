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
// is the same. (Whether the first reading's memory comes in huge pages depends on what the system has free
// at the time: bench_ado_read counts its faults.)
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
    ASSERT_GT(firstFaults, 100) << "the first reading faults its memory in";
    EXPECT_LT(secondFaults, firstFaults / 10) << "the second takes back the pages of the first";
}

} // namespace

namespace {

// Reading a cell as text or testing it for null without a variant gives what the variant gives, for
// every kind a cell can hold: texts keep their empty-or-null state, other values read as their variant
// converts them.
TEST(RowStore, TextAndNullReadAsTheVariantReadsThem) {
    ado::RowStore store;
    store.appendNull();
    store.appendBool(true);
    store.appendInt(-42);
    store.appendLongLong(qint64(1) << 40);
    store.appendDouble(2.5);
    store.appendUtf8("", 0);
    store.appendUtf8("Descripci\xc3\xb3n", 12);
    store.appendText(u"A\u00f1o");
    store.appendText(QStringView());
    store.appendDateTime(2460000, 3723004);
    store.append(QVariant(QDate(2024, 2, 29)));
    store.append(QVariant(QByteArray("xy")));
    store.append(QVariant(QString()));
    store.append(QVariant(QStringLiteral("set")));
    for (size_t i = 0; i < store.size(); ++i) {
        SCOPED_TRACE(i);
        const QVariant v = store.at(i);
        const QString expected = v.isNull() ? QString() : v.toString();
        const QString got = store.text(i);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(got.isNull(), expected.isNull());
        EXPECT_EQ(store.isNull(i), v.isNull());
    }
    EXPECT_EQ(store.text(6), QStringLiteral("Descripción"));
}

} // namespace

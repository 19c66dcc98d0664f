#pragma once

// What every benchmark of bench/ shares: where the source tree is; a main that runs the compared
// benchmarks with their repetitions randomly interleaved (so a busy spell of
// the machine falls on both sides alike) and ends with the ratio of each
// measured median to its baseline's median; and a sqlite3 VFS that counts the
// disk syncs of every database file the process opens and the writes to SQLite's temporary files.

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The source tree, whose db/ files the benchmarks build their databases from. The build names it relative to
// the benchmark's own folder (KV_SOURCE_DIR_RELATIVO), not by its absolute path, so that the compile command
// and with it the compiler cache's key is the same in every clone of the sources.
inline QString sourceDir() {
    const QString programa = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QDir::cleanPath(QFileInfo(programa).absolutePath() + u'/' +
                           QStringLiteral(KV_SOURCE_DIR_RELATIVO));
}

// A measured benchmark and the baseline it is compared with (names as given to BENCHMARK; one instance of a
// benchmark with arguments adds them: "BM_Aceptar/1").
struct Ratio {
    std::string measured;
    std::string baseline;
    double target = 0; // the ratio to stay under; 0 when none
    // False where the measured side times another process (manual time): its CPU time is only this
    // process's waiting, and the ratio is given in wall-clock time alone.
    bool cpu = true;
};

// Prints the usual table, then one line per ratio of medians, in wall-clock and in CPU time (on a
// shared machine the CPU time is the steadier of the two; waits for the disk show only in the first).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                const std::pair<double, double> median{run.GetAdjustedRealTime(), run.GetAdjustedCPUTime()};
                medians_[run.run_name.function_name] = median; // a benchmark of one instance
                if (!run.run_name.args.empty())
                    medians_[run.run_name.function_name + "/" + run.run_name.args] = median;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& r : ratios_) {
            const auto m = medians_.find(r.measured);
            const auto b = medians_.find(r.baseline);
            if (m == medians_.end() || b == medians_.end() || b->second.first <= 0 || b->second.second <= 0)
                continue;
            const double real = m->second.first / b->second.first;
            const double cpu = m->second.second / b->second.second;
            std::printf("ratio %s / %s: real %.2f (medians %.3f / %.3f)", r.measured.c_str(),
                        r.baseline.c_str(), real, m->second.first, b->second.first);
            if (r.cpu)
                std::printf(", cpu %.2f (medians %.3f / %.3f)", cpu, m->second.second, b->second.second);
            if (r.target > 0) {
                std::printf("  target <= %.2f: real %s", r.target, real <= r.target ? "met" : "NOT met");
                if (r.cpu) std::printf(", cpu %s", cpu <= r.target ? "met" : "NOT met");
            }
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, std::pair<double, double>> medians_; // real, cpu
};

// Runs the registered benchmarks, repetitions randomly interleaved unless the
// command line says otherwise, and prints the ratios.
inline int runBenchmarks(int argc, char** argv, std::vector<Ratio> ratios) {
    std::vector<char*> args(argv, argv + argc);
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave); // later arguments win
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

// A VFS over the default one that counts xSync calls (each is at least one
// fsync or fdatasync of a database, journal or WAL file) and the writes to
// SQLite's temporary files (statement journals, temporary tables and indexes,
// sorter spills: every file it opens as temporary). install() makes it the
// default VFS of the process, so every connection opened afterwards is
// counted, whoever opens it.
class SyncCounter {
public:
    static void install() {
        static bool done = false;
        if (done) return;
        done = true;
        base_ = sqlite3_vfs_find(nullptr);
        vfs_ = *base_;
        vfs_.zName = "sync_counter";
        vfs_.szOsFile = int(sizeof(File)) + base_->szOsFile;
        vfs_.pNext = nullptr;
        vfs_.xOpen = open;
        sqlite3_vfs_register(&vfs_, 1);
    }
    static long long syncs() { return syncs_.load(); }
    static long long temporaryWrites() { return temporaryWrites_.load(); }
    static void reset() {
        syncs_ = 0;
        temporaryWrites_ = 0;
    }

private:
    struct File {
        sqlite3_file base;
        bool temporary;
        sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
        File* file = reinterpret_cast<File*>(f);
        std::memset(file, 0, sizeof(File));
        constexpr int kTemporary = SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB |
                                   SQLITE_OPEN_SUBJOURNAL;
        file->temporary = (flags & kTemporary) != 0;
        const int rc = base_->xOpen(base_, name, file->real(), flags, outFlags);
        file->base.pMethods = rc == SQLITE_OK && file->real()->pMethods ? &methods_ : nullptr;
        return rc;
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
        return real(f)->pMethods->xRead(real(f), p, n, o);
    }
    static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        if (reinterpret_cast<File*>(f)->temporary) ++temporaryWrites_;
        return real(f)->pMethods->xWrite(real(f), p, n, o);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 n) { return real(f)->pMethods->xTruncate(real(f), n); }
    static int sync(sqlite3_file* f, int flags) {
        ++syncs_;
        return real(f)->pMethods->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* n) {
        return real(f)->pMethods->xFileSize(real(f), n);
    }
    static int lock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
    static int unlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
    static int checkReserved(sqlite3_file* f, int* out) {
        return real(f)->pMethods->xCheckReservedLock(real(f), out);
    }
    static int fileControl(sqlite3_file* f, int op, void* arg) {
        return real(f)->pMethods->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        return real(f)->pMethods->xShmMap(real(f), region, size, extend, p);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return real(f)->pMethods->xFetch(real(f), o, n, p);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
        return real(f)->pMethods->xUnfetch(real(f), o, p);
    }

    static inline sqlite3_vfs* base_ = nullptr;
    static inline sqlite3_vfs vfs_{};
    static inline std::atomic<long long> syncs_{0};
    static inline std::atomic<long long> temporaryWrites_{0};
    static inline const sqlite3_io_methods methods_{
        3,           close,      read,   write,  truncate, sync,       fileSize, lock,  unlock, checkReserved,
        fileControl, sectorSize, device, shmMap, shmLock,  shmBarrier, shmUnmap, fetch, unfetch};
};

} // namespace bench

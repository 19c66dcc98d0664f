// Every input of every fuzz target's corpus, run through its target with the normal compiler: a parser
// that crashes, or hangs, on an input that the fuzzer once found fails the suite.

#include "FuzzTarget.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace fuzz {
namespace {

std::map<std::string, Target>& targets() {
    static std::map<std::string, Target> all;
    return all;
}

QString corpusFolder(const std::string& name) {
    return testsupport::sourceDir() + QStringLiteral("/tests/fuzz/") + QString::fromStdString(name) +
           QStringLiteral("/corpus");
}

} // namespace

bool registerTarget(const char* name, Target target) {
    targets()[name] = target;
    return true;
}

namespace {

TEST(FuzzCorpus, EveryTargetHasACorpus) {
    ASSERT_FALSE(targets().empty());
    for (const auto& [name, target] : targets())
        EXPECT_FALSE(QDir(corpusFolder(name)).entryList(QDir::Files).isEmpty()) << name;
}

TEST(FuzzCorpus, EveryInputRunsThroughItsTarget) {
    for (const auto& [name, target] : targets()) {
        const QDir folder(corpusFolder(name));
        for (const QString& file : folder.entryList(QDir::Files, QDir::Name)) {
            QFile f(folder.filePath(file));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name << "/" << file.toStdString();
            const QByteArray input = f.readAll();
            SCOPED_TRACE(name + "/" + file.toStdString());
            target(reinterpret_cast<const std::uint8_t*>(input.constData()), std::size_t(input.size()));
        }
    }
}

} // namespace
} // namespace fuzz

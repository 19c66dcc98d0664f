#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// The source tree (KV_SOURCE_DIR, set by ctest), for db/ and sample files.
QString sourceDir();

// A fresh SQLite file database built from db/schema.sql and db/demo.sql, in
// its own temporary folder that also serves as the program folder
// (KV000MN_DIR) while the object lives.
class TestDb {
public:
    explicit TestDb(bool withDemoRows = true);
    ~TestDb();

    const QString& path() const { return path_; }     // the .db file
    QString folder() const { return dir_.path(); }    // program folder
    // The program's connection string for this file.
    QString connectionString() const;

private:
    QTemporaryDir dir_;
    QString path_;
    QByteArray previousHome_;
    bool hadHome_ = false;
};

} // namespace testsupport

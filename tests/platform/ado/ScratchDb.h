/*
 * Builds a throwaway SQLite file database for a single test. The constructor writes the given SQL
 * into a script inside a fresh temporary folder, then has ado::createFileDatabase build scratch.db
 * from that script. Both files go away with the folder when the object is destroyed. Tests reach
 * the database through connectionString.
 */
#pragma once

// A small SQLite file database for one test, built from the given SQL.

#include "platform/ado/Ado.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariantList>

#include <functional>

#include <gtest/gtest.h>

namespace adotest {

class ScratchDb {
public:
    explicit ScratchDb(const QString& sql) {
        path_ = dir_.filePath(QStringLiteral("scratch.db"));
        const QString script = dir_.filePath(QStringLiteral("schema.sql"));
        QFile f(script);
        if (f.open(QIODevice::WriteOnly)) f.write(sql.toUtf8());
        f.close();
        // A failed build is recorded but not fatal, so a test given a bad schema still runs and
        // fails on its own checks.
        const QString error = ado::createFileDatabase(path_, {script});
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    }

    const QString& path() const { return path_; }
    QString folder() const { return dir_.path(); }
    QString connectionString() const {
        return QStringLiteral("PROVIDER=SQLOLEDB;Server=sqlite;Database =%1;UId=U;Pwd=P;Connect Timeout=5;")
            .arg(path_);
    }

private:
    QTemporaryDir dir_;
    QString path_;
};

// The values of the first column of every row a query returns.
inline QVariantList firstColumn(ado::Connection& cn, const QString& sql) {
    QVariantList out;
    ado::RecordsetPtr rs = cn.execute(sql);
    while (!rs->eof()) {
        out << rs->fields(0).value();
        rs->moveNext();
    }
    return out;
}

// Returns 0 when f runs without throwing, so a nonzero result shows that an ado::Error came out.
// Other exceptions pass through.
inline long errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const ado::Error& e) {
        return e.number();
    }
    return 0;
}

} // namespace adotest

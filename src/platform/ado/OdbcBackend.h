#pragma once

// Internal to platform/ado: the ODBC backend (unixODBC): SQL Server through
// FreeTDS, Oracle, or any driver named by a raw ODBC connection string.

#include "platform/ado/Backend.h"

#include <functional>
#include <memory>

namespace ado {

class OdbcBackend : public Backend {
public:
    explicit OdbcBackend(Errors& errors);
    ~OdbcBackend() override;

    // Connects; records the driver's diagnostics and throws on failure.
    void open(const QString& odbcConnectionString, int loginTimeoutSeconds, bool oracle);

    bool isFileDatabase() const override { return false; }
    QString sourceName() const override;
    void executeBatch(const QString& sql, ResultSet* result, long* affected, bool forUpdate) override;
    void executeStatement(const QString& sql, const std::vector<QVariant>& params, ResultSet* result,
                          long* affected, bool translate) override;
    void beginTrans() override;
    void commitTrans() override;
    void rollbackTrans() override;
    QStringList tables() override;
    std::vector<ColumnInfo> columns(const QString& table) override;
    void setDefaultDatabase(const QString& name) override;
    void setCommandTimeout(int seconds) override { commandTimeout_ = seconds; }
    void setIsolationLevel(int adoLevel) override;
    QString quoteIdentifier(const QString& name) const override;
    QVariant lastInsertRowid() override { return {}; }

private:
    struct Handles;
    void run(const QString& sql, const std::vector<QVariant>* params, ResultSet* result, long* affected,
             bool forUpdate);
    // Runs a catalog function (SQLTables, SQLColumns ...) given the statement
    // handle and fetches its rows; false when the call or the fetch failed.
    // With `report` a failed call's diagnostics are recorded and thrown.
    // (short and void* are ODBC's SQLRETURN and SQLHSTMT.)
    bool catalog(const std::function<short(void*)>& call, bool report, ResultSet& rs);
    // Records the diagnostics of an ODBC handle and throws the first; returns
    // when the driver gave none.
    void throwDiagnostics(short handleType, void* handle);
    void analyzeForUpdate(ResultSet& rs, const QString& sql);
    QStringList primaryKey(const QStringList& table);
    bool endTransaction(bool commit);

    std::unique_ptr<Handles> h_;
    bool oracle_ = false;
    int tranCount_ = 0;
    int commandTimeout_ = 30;
    QString quote_ = QStringLiteral("\"");
};

} // namespace ado

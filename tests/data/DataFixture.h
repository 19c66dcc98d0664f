#pragma once

// A fresh demo database, clean run globals, fresh shared data-access objects
// and a scripted operator for every test.

#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "data/TestHooks.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace datatest {

class DataTest : public ::testing::Test {
protected:
    explicit DataTest(bool withDemoRows = true) : withDemoRows_(withDemoRows) {}

    void SetUp() override {
        clean();
        db_ = std::make_unique<testsupport::TestDb>(withDemoRows_);
        scoped_ = std::make_unique<ui::ScopedInteraction>(ui_);
    }

    void TearDown() override {
        clean();
        scoped_.reset();
        db_.reset();
    }

    // gDB opened on the test database as the start-up sequence opens it.
    kv::DB_Dll& openMain(bool admin = true) {
        kv::DB_Dll& db = kv::gDB();
        db.gServidor = QStringLiteral("sqlite");
        db.gDBName = db_->path();
        db.gUsuario = QStringLiteral("DEMO");
        db.gUserPassWord = QStringLiteral("DEMO");
        db.OpenServerADODB(false, 3, {}, false, false);
        EXPECT_TRUE(db.gOpenFlag);
        db.gEsAdmin = admin;
        return db;
    }

    // The first column of every row of a query, read directly on gDB's connection.
    QStringList column(const QString& sql) {
        QStringList values;
        ado::RecordsetPtr rs = kv::gDB().gCnn->execute(sql);
        for (; rs && rs->state() == ado::adStateOpen && !rs->eof(); rs->moveNext())
            values << rs->fields(0).toString();
        return values;
    }

    QStringList messageTexts() const {
        QStringList texts;
        for (const ui::MessageShown& m : ui_.messages()) texts << m.text;
        return texts;
    }

    static QWidget* reconnectForm() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmReconectar")) return w;
        return nullptr;
    }

    ui::ScriptedInteraction ui_;
    std::unique_ptr<testsupport::TestDb> db_;

private:
    static void clean() {
        kv::resetSharedObjects();
        kv::resetGlobals();
        kv::setLoginPromptHook({});
        kv::testhooks::setExecute({});
        ado::injectConnectionLoss(0);
    }

    bool withDemoRows_;
    std::unique_ptr<ui::ScopedInteraction> scoped_;
};

} // namespace datatest

// The file database held by another program past the time-out: the statement runner asks the operator,
// who can run the statement again once the other program is done, or leave with nothing written.

#include "support/ProgramDb.h"

#include <functional>

namespace {

// Lets the other program finish while the question is on screen.
class AnsweringInteraction : public ui::ScriptedInteraction {
public:
    std::function<void()> whileAsked;
    int messageBox(const QString& text, int flags, const QString& title) override {
        const int answer = ScriptedInteraction::messageBox(text, flags, title);
        if (whileAsked) whileAsked();
        return answer;
    }
};

class LockedDatabaseTest : public testsupport::ProgramDb {
protected:
    LockedDatabaseTest() : ProgramDb(Apertura::SoloLaBase) {}

    void SetUp() override {
        abrirComoInicio();
        kv::gDB().gCnn->setCommandTimeout(1);
        other_.open(db_.connectionString());
        // Another program's transaction, begun as its own statement: it holds nothing of this one's.
        other_.execute("BEGIN TRANSACTION");
        other_.execute("UPDATE TA_USUARIOS SET Grupo = Grupo WHERE 1 = 0");
    }
    void TearDown() override {
        if (other_.state() == ado::adStateOpen) other_.close();
    }

    ado::Connection other_;
};

TEST_F(LockedDatabaseTest, TheOperatorRetriesOnceTheOtherProgramIsDone) {
    AnsweringInteraction asked;
    asked.queueMessageAnswer(core::kRetry);
    asked.whileAsked = [&] { other_.commitTrans(); };
    ui::ScopedInteraction scoped(asked);
    long affected = -1;
    kv::gDB().EjecutaConsultaSQL("INSERT INTO AUX_ERR (Proceso) VALUES ('bloqueo')", &affected);
    ASSERT_EQ(asked.messages().size(), 1);
    EXPECT_TRUE(asked.messages()[0].text.startsWith("La base de datos está en uso por otro puesto"));
    EXPECT_EQ(asked.messages()[0].flags, ui::kRetryCancel | ui::kExclamation);
    EXPECT_TRUE(kv::gDB().gCnn->errors().empty());
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(columna("SELECT Proceso FROM AUX_ERR"), QStringList{"bloqueo"});
}

TEST_F(LockedDatabaseTest, CancelLeavesTheLockInTheErrorsAndNothingWritten) {
    ui_.queueMessageAnswer(core::kCancel);
    kv::gDB().EjecutaConsultaSQL("BEGIN TRANSACTION\r\nINSERT INTO AUX_ERR (Proceso) VALUES ('x')\r\nCOMMIT");
    ASSERT_EQ(ui_.messages().size(), 1);
    ASSERT_EQ(kv::gDB().gCnn->errors().count(), 1);
    EXPECT_EQ(kv::gDB().gCnn->errors()[0].nativeError, ado::native::kLockTimeout);
    EXPECT_FALSE(ui_.endedWith().has_value());
    other_.commitTrans();
    EXPECT_TRUE(columna("SELECT Proceso FROM AUX_ERR").isEmpty());
}

} // namespace

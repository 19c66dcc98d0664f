/*
 * These tests cover the recordset over a scratch file database. The fixture builds a fresh copy of
 * kSchema for each test and opens keyset recordsets on it. Between them they check navigation,
 * field lookup, typed values, edits, inserts and deletes, and the error number each misuse raises.
 * Writes are checked with firstColumn on the same connection, so they are read back from the
 * database and not from the recordset's own copy. An edit stays pending until update, a move or
 * cancelUpdate ends it, and close is refused while one is pending.
 */
#include "ScratchDb.h"

#include <QDateTime>

using adotest::errorNumber;
using adotest::firstColumn;
using adotest::ScratchDb;

namespace {

const char* kSchema = R"sql(
CREATE TABLE CFG (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    GRUPO VARCHAR(10) COLLATE CI_AS NOT NULL DEFAULT 'DATOS',
    CLAVE VARCHAR(20) COLLATE CI_AS NOT NULL,
    VALOR TEXT COLLATE CI_AS,
    ACTIVO BIT,
    IMPORTE MONEY,
    ALTA DATETIME
);
INSERT INTO CFG (CLAVE, VALOR, ACTIVO, IMPORTE, ALTA) VALUES ('A', 'uno', 1, 10.5, '2024-03-01 10:20:30');
INSERT INTO CFG (CLAVE, VALOR, ACTIVO, IMPORTE, ALTA) VALUES ('B', NULL, 0, 3, '2024-03-02 00:00:00.250');
INSERT INTO CFG (CLAVE, VALOR, ACTIVO, IMPORTE, ALTA) VALUES ('C', 'tres', NULL, NULL, NULL);
CREATE TABLE SINCLAVE (CODIGO VARCHAR(10), CANT INT);
INSERT INTO SINCLAVE VALUES ('X', 1);
INSERT INTO SINCLAVE VALUES ('X', 1);
CREATE TABLE OTRA (ID INT, NOMBRE VARCHAR(10));
)sql";

// db is declared before cn, so cn is destroyed first and the connection closes before the scratch
// database goes.
class RecordsetFixture : public ::testing::Test {
protected:
    void SetUp() override { cn.open(db.connectionString()); }

    // Every recordset is a keyset. The lock is optimistic unless a test asks for adLockReadOnly,
    // so by default the rows can be written back.
    ado::RecordsetPtr open(const QString& sql, int lock = ado::adLockOptimistic) {
        auto rs = std::make_shared<ado::Recordset>();
        rs->open(sql, cn, ado::adOpenKeyset, lock);
        return rs;
    }

    ScratchDb db{QString::fromUtf8(kSchema)};
    ado::Connection cn;
};

TEST_F(RecordsetFixture, NavigatesAClientSideCopy) {
    auto rs = open(QStringLiteral("SELECT CLAVE FROM CFG ORDER BY CLAVE"), ado::adLockReadOnly);
    // The count is known as soon as the recordset opens, because the rows are a copy held on the
    // client.
    EXPECT_EQ(rs->recordCount(), 3);
    EXPECT_FALSE(rs->bof());
    EXPECT_EQ(rs->absolutePosition(), 1);
    rs->moveLast();
    EXPECT_EQ(rs->fields(0).toString(), QStringLiteral("C"));
    rs->moveNext();
    EXPECT_TRUE(rs->eof());
    // Past the last row the position is not a row number, so only "not positive" is checked.
    EXPECT_LE(rs->absolutePosition(), 0);
    // At EOF, moving further and reading a field both fail with kBofEof.
    EXPECT_EQ(errorNumber([&] { rs->moveNext(); }), ado::err::kBofEof);
    EXPECT_EQ(errorNumber([&] { rs->fields(0).value(); }), ado::err::kBofEof);
    // movePrevious from EOF lands on the last row, so the position is 3.
    rs->movePrevious();
    EXPECT_EQ(rs->absolutePosition(), 3);
    rs->moveFirst();
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_EQ(errorNumber([&] { rs->movePrevious(); }), ado::err::kBofEof);
    // From BOF, moveNext goes back to the first row, A.
    rs->moveNext();
    EXPECT_EQ(rs->fields(0).toString(), QStringLiteral("A"));
}

// Values read, repeated texts among them, stay as read once the recordset is closed and gone and the
// next one has taken its memory; an edit of a value read changes nothing else.
TEST_F(RecordsetFixture, ValuesReadOutliveTheRecordset) {
    // GRUPO is read twice, once as OTRO, so the same text repeats within each row and across all
    // three rows.
    const QString sql =
        QStringLiteral("SELECT GRUPO, CLAVE, VALOR, ALTA, GRUPO AS OTRO FROM CFG ORDER BY CLAVE");
    std::vector<QVariant> values;
    std::vector<QString> texts;
    {
        auto rs = open(sql, ado::adLockReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            for (int c = 0; c < 5; ++c) {
                values.push_back(rs->fields(c).value());
                texts.push_back(rs->fields(c).toString());
            }
        }
        QString edited = values[0].toString();
        edited += u'!';
        rs->moveFirst();
        EXPECT_EQ(rs->fields(0).toString(), QStringLiteral("DATOS"));
        rs->close();
    }
    // Opened after the first recordset is gone, this recordset reads different texts. The saved
    // values must still compare equal afterwards.
    ado::Recordset other;
    other.open(QStringLiteral("SELECT 'XXXXX', 'YYYYY', CLAVE FROM CFG"), cn);
    const QVariantList expected = {QStringLiteral("DATOS"),
                                   QStringLiteral("A"),
                                   QStringLiteral("uno"),
                                   QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)),
                                   QStringLiteral("DATOS"),
                                   QStringLiteral("DATOS"),
                                   QStringLiteral("B"),
                                   QVariant(),
                                   QDateTime(QDate(2024, 3, 2), QTime(0, 0, 0, 250)),
                                   QStringLiteral("DATOS"),
                                   QStringLiteral("DATOS"),
                                   QStringLiteral("C"),
                                   QStringLiteral("tres"),
                                   QVariant(),
                                   QStringLiteral("DATOS")};
    // 3 rows times 5 columns gives 15 values.
    ASSERT_EQ(values.size(), size_t(expected.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i], expected[qsizetype(i)]) << i;
        // Checked on its own, so B's null VALOR and C's null ALTA are confirmed null, not just
        // equal to an empty QVariant.
        EXPECT_EQ(values[i].isNull(), expected[qsizetype(i)].isNull()) << i;
        // A null field must read as a null QString.
        EXPECT_EQ(texts[i], expected[qsizetype(i)].isNull() ? QString() : expected[qsizetype(i)].toString())
            << i;
    }
}

TEST_F(RecordsetFixture, AnEmptyResultIsBothBofAndEof) {
    auto rs = open(QStringLiteral("SELECT * FROM CFG WHERE 1 = 0"), ado::adLockReadOnly);
    EXPECT_TRUE(rs->bof());
    EXPECT_TRUE(rs->eof());
    EXPECT_EQ(rs->recordCount(), 0);
    // The 7 columns of CFG are still known, even though no row came back.
    EXPECT_EQ(rs->fieldCount(), 7);
    EXPECT_EQ(errorNumber([&] { rs->moveFirst(); }), ado::err::kBofEof);
    EXPECT_EQ(errorNumber([&] { rs->fields(QStringLiteral("CLAVE")).value(); }), ado::err::kBofEof);
}

TEST_F(RecordsetFixture, ClosedAndOpenStatesAreEnforced) {
    ado::Recordset rs;
    // A closed recordset reports -1 here instead of failing, unlike eof, moveNext and close below.
    EXPECT_EQ(rs.recordCount(), -1);
    EXPECT_EQ(errorNumber([&] { rs.eof(); }), ado::err::kClosed);
    EXPECT_EQ(errorNumber([&] { rs.moveNext(); }), ado::err::kClosed);
    EXPECT_EQ(errorNumber([&] { rs.close(); }), ado::err::kClosed);
    rs.open(QStringLiteral("SELECT * FROM CFG"), cn);
    // Opening again without closing first is refused.
    EXPECT_EQ(errorNumber([&] { rs.open(QStringLiteral("SELECT * FROM CFG"), cn); }), ado::err::kAlreadyOpen);
    rs.close();
    EXPECT_EQ(rs.state(), ado::adStateClosed);
    EXPECT_EQ(errorNumber([&] { rs.fields(0); }), ado::err::kClosed);
}

TEST_F(RecordsetFixture, FieldsByNameIgnoringCaseAndByIndex) {
    auto rs =
        open(QStringLiteral("SELECT ID, CLAVE, VALOR, ACTIVO, IMPORTE, ALTA, IMPORTE * 2 AS Doble FROM CFG "
                            "ORDER BY ID"),
             ado::adLockReadOnly);
    for (const char* name : {"clave", "CLAVE", "Clave"})
        EXPECT_EQ(rs->fields(QString::fromLatin1(name)).toString(), QStringLiteral("A")) << name;
    // operator[] looks a name up like fields. Doble is IMPORTE * 2, so row A gives 10.5 × 2 = 21.
    EXPECT_EQ((*rs)[QStringLiteral("DOBLE")].toDouble(), 21.0);
    EXPECT_EQ(rs->fields(1).name(), QStringLiteral("CLAVE"));
    EXPECT_TRUE(rs->hasField(QStringLiteral("valor")));
    EXPECT_FALSE(rs->hasField(QStringLiteral("nada")));
    EXPECT_EQ(errorNumber([&] { rs->fields(QStringLiteral("nada")); }), ado::err::kNotFound);
    // Indexes run from 0 to 6 for these 7 columns, so 7 is not found.
    EXPECT_EQ(errorNumber([&] { rs->fields(7); }), ado::err::kNotFound);

    EXPECT_EQ(rs->fields(QStringLiteral("ACTIVO")).value(), QVariant(true));
    EXPECT_EQ(rs->fields(QStringLiteral("ALTA")).value(),
              QVariant(QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30))));
    EXPECT_EQ(rs->fields(QStringLiteral("CLAVE")).definedSize(), 20);
    // A column declared MONEY reports adCurrency, while the computed column reports adDouble.
    EXPECT_EQ(rs->fields(QStringLiteral("IMPORTE")).type(), ado::adCurrency);
    EXPECT_EQ(rs->fields(QStringLiteral("doble")).type(), ado::adDouble);
    rs->moveNext();
    EXPECT_TRUE(rs->fields(QStringLiteral("VALOR")).isNull());
    EXPECT_EQ(rs->fields(QStringLiteral("VALOR")).toString(), QString());
    // Row B: the stored 0 reads as false, and the date keeps its 250 milliseconds.
    EXPECT_EQ(rs->fields(QStringLiteral("ACTIVO")).value(), QVariant(false));
    EXPECT_EQ(rs->fields(QStringLiteral("ALTA")).value().toDateTime().time().msec(), 250);
}

// The same name read row after row, another name of the same length, and the same name once the
// recordset is opened again on other columns: each finds its own column.
TEST_F(RecordsetFixture, ANameReadAgainFindsItsColumnAfterOtherNamesAndReopening) {
    ado::Recordset rs;
    rs.open(QStringLiteral("SELECT CLAVE, VALOR FROM CFG ORDER BY ID"), cn);
    const QString valor = QStringLiteral("VALOR");
    EXPECT_EQ(rs.fields(valor).toString(), QStringLiteral("uno"));
    EXPECT_EQ(rs.fields(QStringLiteral("CLAVE")).toString(), QStringLiteral("A"));
    EXPECT_EQ(rs.fields(valor).toString(), QStringLiteral("uno"));
    // NADAS has the same length as VALOR and must not match it.
    EXPECT_EQ(errorNumber([&] { rs.fields(QStringLiteral("NADAS")); }), ado::err::kNotFound);
    EXPECT_EQ(rs.fields(valor).toString(), QStringLiteral("uno"));
    rs.close();
    // A closed recordset has no fields.
    EXPECT_FALSE(rs.hasField(valor));
    // Reopened, VALOR moves to column 0, and the descending order makes ID 3, 'tres', the first
    // row.
    rs.open(QStringLiteral("SELECT VALOR, ID FROM CFG ORDER BY ID DESC"), cn);
    EXPECT_EQ(rs.fields(valor).toString(), QStringLiteral("tres"));
    rs.close();
    rs.open(QStringLiteral("SELECT ID, CLAVE FROM CFG"), cn);
    // This column list has no VALOR, so a name that worked before is now not found.
    EXPECT_FALSE(rs.hasField(valor));
    EXPECT_EQ(errorNumber([&] { rs.fields(valor); }), ado::err::kNotFound);
}

TEST_F(RecordsetFixture, UpdateWritesOnlyTheCurrentRow) {
    // The WITH (NOLOCK) hint is accepted in the text of a recordset that can be written.
    auto rs =
        open(QStringLiteral("SELECT * FROM CFG WITH (NOLOCK) WHERE CLAVE IN ('A', 'B') ORDER BY CLAVE"));
    // Row B, whose VALOR is null.
    rs->moveNext();
    rs->fields(QStringLiteral("valor")).setValue(QStringLiteral("nuevo"));
    EXPECT_EQ(rs->editMode(), ado::adEditInProgress);
    EXPECT_EQ(rs->fields(QStringLiteral("VALOR")).value(), QVariant(QStringLiteral("nuevo")));
    // originalValue keeps the stored null until update.
    EXPECT_TRUE(rs->fields(QStringLiteral("VALOR")).originalValue().isNull());
    rs->update();
    EXPECT_EQ(rs->editMode(), ado::adEditNone);
    // The check reads all three rows, so it shows that rows A and C were left alone.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT VALOR FROM CFG ORDER BY ID")),
              (QVariantList{QStringLiteral("uno"), QStringLiteral("nuevo"), QStringLiteral("tres")}));
}

TEST_F(RecordsetFixture, AddNewReadsBackKeyAndDefaults) {
    auto rs = open(QStringLiteral("SELECT ID, GRUPO, CLAVE, ALTA FROM CFG"));
    // addNew is called from the first row.
    rs->moveFirst();
    rs->addNew();
    // The new row becomes the current row, so the recordset is not at EOF.
    EXPECT_FALSE(rs->eof());
    rs->fields(QStringLiteral("CLAVE")).setValue(QStringLiteral("D"));
    rs->fields(QStringLiteral("ALTA")).setValue(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    // update reads back what the database filled in: ID 4 after three rows, and GRUPO's default
    // DATOS.
    rs->update();
    EXPECT_EQ(rs->recordCount(), 4);
    EXPECT_EQ(rs->absolutePosition(), 4);
    EXPECT_EQ(rs->fields(QStringLiteral("ID")).toLongLong(), 4);
    EXPECT_EQ(rs->fields(QStringLiteral("GRUPO")).toString(), QStringLiteral("DATOS"));
    EXPECT_EQ(rs->fields(QStringLiteral("ALTA")).value(),
              QVariant(QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))));
    // Stored as the text every reader of the file database expects.
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT typeof(ALTA), ALTA FROM CFG WHERE CLAVE = 'd'")),
              QVariantList{QStringLiteral("text")});
    // The delete matches 'd' to the stored 'D' and ALTA to the exact text '2025-01-02 03:04:05'.
    // The count falling back to 3 shows the row was stored in that form.
    cn.execute(QStringLiteral("DELETE FROM CFG WHERE CLAVE = 'd' AND ALTA = '2025-01-02 03:04:05'"));
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM CFG")), QVariantList{3});
}

TEST_F(RecordsetFixture, DeleteRemovesTheRowAndMovingGoesToTheNext) {
    auto rs = open(QStringLiteral("SELECT ID, CLAVE FROM CFG ORDER BY ID"));
    // The current row, ID 1, is deleted. The count drops to 2, and reading the deleted row fails
    // until the recordset moves.
    rs->deleteCurrent();
    EXPECT_EQ(rs->recordCount(), 2);
    EXPECT_EQ(errorNumber([&] { rs->fields(0).value(); }), ado::err::kBofEof);
    EXPECT_EQ(errorNumber([&] { rs->fields(1).toString(); }), ado::err::kBofEof);
    EXPECT_EQ(errorNumber([&] { rs->fields(1).isNull(); }), ado::err::kBofEof);
    // Moving on from the deleted row reaches B.
    rs->moveNext();
    EXPECT_EQ(rs->fields(QStringLiteral("CLAVE")).toString(), QStringLiteral("B"));
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CLAVE FROM CFG ORDER BY ID")),
              (QVariantList{QStringLiteral("B"), QStringLiteral("C")}));
}

TEST_F(RecordsetFixture, ATableWithoutKeyChangesExactlyOneOfTwoEqualRows) {
    auto rs = open(QStringLiteral("SELECT CODIGO, CANT FROM SINCLAVE"));
    // The rowid used for write-backs is not shown among the fields.
    EXPECT_EQ(rs->fieldCount(), 2) << "the rowid stays hidden";
    rs->fields(QStringLiteral("CANT")).setValue(5);
    // Both rows are 'X',1, yet only the first changes, because the write goes by rowid: 5,1.
    rs->update();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CANT FROM SINCLAVE ORDER BY rowid")),
              (QVariantList{5, 1}));
    rs->moveNext();
    // Deleting the second row leaves only the updated one.
    rs->deleteCurrent();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CANT FROM SINCLAVE")), QVariantList{5});
}

TEST_F(RecordsetFixture, CancelUpdateDropsTheEdit) {
    auto rs = open(QStringLiteral("SELECT * FROM CFG ORDER BY ID"));
    rs->moveNext();
    rs->fields(QStringLiteral("VALOR")).setValue(QStringLiteral("no"));
    // The pending edit is what the row reads, as text and as a null test.
    EXPECT_FALSE(rs->fields(QStringLiteral("VALOR")).isNull());
    EXPECT_EQ(rs->fields(QStringLiteral("VALOR")).toString(), QStringLiteral("no"));
    rs->cancelUpdate();
    // After cancelUpdate the stored null shows again, both as a null test and as a null text.
    EXPECT_TRUE(rs->fields(QStringLiteral("VALOR")).isNull());
    EXPECT_TRUE(rs->fields(QStringLiteral("VALOR")).toString().isNull());
    // addNew starts from row B.
    rs->addNew();
    rs->fields(QStringLiteral("CLAVE")).setValue(QStringLiteral("Z"));
    EXPECT_EQ(rs->fields(QStringLiteral("CLAVE")).toString(), QStringLiteral("Z"));
    EXPECT_TRUE(rs->fields(QStringLiteral("VALOR")).isNull()) << "a new row's unset field";
    rs->cancelUpdate();
    // Cancelling the new row returns to B, the row addNew started from.
    EXPECT_EQ(rs->fields(QStringLiteral("CLAVE")).toString(), QStringLiteral("B"))
        << "back on the row before AddNew";
    rs->close();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT COUNT(*) FROM CFG WHERE VALOR = 'no' OR CLAVE = 'Z'")),
              QVariantList{0});
}

TEST_F(RecordsetFixture, CloseWithAPendingEditIsRefused) {
    auto rs = open(QStringLiteral("SELECT * FROM CFG"));
    rs->fields(QStringLiteral("VALOR")).setValue(QStringLiteral("x"));
    // While the edit is pending, close is refused and the recordset stays open.
    EXPECT_EQ(errorNumber([&] { rs->close(); }), ado::err::kNotAllowedInContext);
    EXPECT_EQ(rs->state(), ado::adStateOpen);
    rs->cancelUpdate();
    rs->close();
    EXPECT_EQ(rs->state(), ado::adStateClosed);
}

TEST_F(RecordsetFixture, MovingSavesThePendingEdit) {
    auto rs = open(QStringLiteral("SELECT * FROM CFG ORDER BY ID"));
    rs->fields(QStringLiteral("VALOR")).setValue(QStringLiteral("movido"));
    // Moving away from an edited row writes the edit to the database.
    rs->moveNext();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT VALOR FROM CFG WHERE ID = 1")),
              QVariantList{QStringLiteral("movido")});
}

TEST_F(RecordsetFixture, TooLongTextIsRefusedAsOnTheServer) {
    auto rs = open(QStringLiteral("SELECT * FROM CFG ORDER BY ID"));
    // 21 characters into CLAVE's VARCHAR(20).
    rs->fields(QStringLiteral("CLAVE")).setValue(QString(21, u'x'));
    try {
        rs->update();
        FAIL() << "a 21-character text fitted a VARCHAR(20)";
    } catch (const ado::Error& e) {
        EXPECT_EQ(e.nativeError(), ado::native::kTruncation);
        EXPECT_EQ(e.description(), QStringLiteral("String or binary data would be truncated."));
    }
    // The failure is also kept in the connection's error collection, as its only entry.
    ASSERT_EQ(cn.errors().count(), 1);
    EXPECT_EQ(cn.errors()[0].nativeError, 8152);
    // The edit stays pending after the refusal, so it can be corrected and tried again.
    EXPECT_EQ(rs->editMode(), ado::adEditInProgress);
    // Exactly 20 characters fits.
    rs->fields(QStringLiteral("CLAVE")).setValue(QString(20, u'x'));
    rs->update();
    EXPECT_EQ(firstColumn(cn, QStringLiteral("SELECT CLAVE FROM CFG WHERE ID = 1")),
              QVariantList{QString(20, u'x')});
}

TEST_F(RecordsetFixture, OnlySingleTableQueriesCanBeWritten) {
    // Each query joins, unions or groups, so addNew fails with kReadOnly even under an optimistic
    // lock.
    const char* readOnly[] = {
        "SELECT C.CLAVE FROM CFG C, OTRA O",
        "SELECT C.CLAVE FROM CFG C INNER JOIN OTRA O ON O.ID = C.ID",
        "SELECT CLAVE FROM CFG UNION SELECT NOMBRE FROM OTRA",
        "SELECT GRUPO, COUNT(*) AS N FROM CFG GROUP BY GRUPO",
    };
    for (const char* sql : readOnly) {
        auto rs = open(QString::fromLatin1(sql));
        EXPECT_EQ(errorNumber([&] { rs->addNew(); }), ado::err::kReadOnly) << sql;
    }
    // A query on a single table can still be written only when its lock allows it.
    auto rs = open(QStringLiteral("SELECT * FROM CFG"), ado::adLockReadOnly);
    EXPECT_EQ(errorNumber([&] { rs->fields(0).setValue(1); }), ado::err::kReadOnly);
}

TEST_F(RecordsetFixture, KeepsTheRowsOfTheLastStatementOfABatch) {
    // A batch of three statements separated by newlines. The INSERT runs, and the recordset keeps
    // the rows of the last SELECT: one row.
    auto rs = open(QStringLiteral("INSERT INTO OTRA VALUES (1, 'x')\nSELECT 1 AS A\nSELECT NOMBRE FROM OTRA"),
                   ado::adLockReadOnly);
    EXPECT_TRUE(rs->hasField(QStringLiteral("NOMBRE")));
    EXPECT_EQ(rs->recordCount(), 1);
}

TEST_F(RecordsetFixture, WritingAfterTheConnectionClosedFails) {
    auto rs = open(QStringLiteral("SELECT * FROM CFG"));
    // Closing the connection leaves the client-side copy readable, but any write-back fails with
    // kConnectionUnusable.
    cn.close();
    EXPECT_EQ(rs->fields(QStringLiteral("CLAVE")).toString(), QStringLiteral("A"))
        << "the copy stays readable";
    rs->fields(QStringLiteral("VALOR")).setValue(QStringLiteral("x"));
    EXPECT_EQ(errorNumber([&] { rs->update(); }), ado::err::kConnectionUnusable);
    // Drops the edit that the failed update left pending.
    rs->cancelUpdate();
}

} // namespace

// The data-access object's error box and its log line.

#include "platform/core/Clock.h"
#include "support/ProgramDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// Opens only the database file and keeps a data-access object of its own. The reporter therefore
// writes to that folder's QZERR.LOG unless gLogErr names another file.
class ErrorReporterTest : public testsupport::ProgramDb {
protected:
    ErrorReporterTest() : ProgramDb(Apertura::SoloLaBase) {}
    // The whole file as bytes, or empty when it cannot be opened, so a missing log reads as no
    // text.
    QByteArray log(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString programLog() const { return QDir(db_.folder()).filePath("QZERR.LOG"); }

    kv::DB_Dll db;
};

// Error number 0 counts as no error: the call returns 0 without showing a box or writing to the
// log.
TEST_F(ErrorReporterTest, NumberZeroShowsAndWritesNothing) {
    EXPECT_EQ(db.TratamientoErrores(core::AppError(0, "nada", "Src"), 18, "Cfg"), 0);
    EXPECT_TRUE(ui_.messages().isEmpty());
    EXPECT_FALSE(QFile::exists(programLog()));
}

// The box text is built from the number and the trimmed description, and the title from the source
// and the routine. The flags pass through unchanged. The answer is returned and also appended to
// the log as a word.
TEST_F(ErrorReporterTest, ShowsTheErrorAndAppendsOneLine) {
    ui_.queueMessageAnswer(core::kIgnore);
    EXPECT_EQ(db.TratamientoErrores(core::AppError(5, " Argumento no válido ", "KV000MN"), 18, "Cfg"),
              core::kIgnore);
    ASSERT_EQ(ui_.messages().size(), 1);
    EXPECT_EQ(ui_.messages()[0].text, "Ha ocurrido el Siguiente Error (5) Argumento no válido");
    EXPECT_EQ(ui_.messages()[0].title, "KV000MN - Cfg Aviso al operador!!! - 5 ");
    EXPECT_EQ(ui_.messages()[0].flags, 18);

    const QByteArray line = log(programLog());
    static const QRegularExpression format(
        "^\\d{2}-\\d{2}-\\d{4} \\d{2}:\\d{2}:\\d{2} Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error "
        "\\(5\\) "
        "Argumento no v\\x{00E1}lido Respondi\\x{00F3} : Ignorar\\r\\n$");
    EXPECT_TRUE(format.match(QString::fromLatin1(line)).hasMatch()) << line.constData();
    // Windows-1252, as the suite's other programs write the file.
    EXPECT_TRUE(line.contains("Respondi\xF3 : "));
    // The date is taken after the call, so yesterday is accepted in case midnight falls between
    // the write and this check.
    const QDate today = core::today();
    EXPECT_TRUE(line.startsWith(today.toString("MM-dd-yyyy").toLatin1()) ||
                line.startsWith(today.addDays(-1).toString("MM-dd-yyyy").toLatin1()));
}

// The log may sit in a folder others write to: a link planted in its place
// is refused, so the line never lands in the file the link points at.
TEST_F(ErrorReporterTest, TheLogNeverFollowsASymbolicLink) {
    const QString victim = QDir(db_.folder()).filePath("victima.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("intacto\n");
    }
    // The link is in place before the reporter first opens the log.
    ASSERT_TRUE(QFile::link(victim, programLog()));
    ui_.queueMessageAnswer(core::kIgnore);
    EXPECT_EQ(db.TratamientoErrores(core::AppError(5, "falla", "KV000MN"), 18, "Cfg"), core::kIgnore)
        << "the box still shows and answers";
    EXPECT_EQ(log(victim), "intacto\n");
    EXPECT_TRUE(QFileInfo(programLog()).isSymLink()) << "left as it was";
}

// Each call appends one line ending in CR LF. After splitting on newline the last element is
// empty, and the one before it is the newest line, still ending in a carriage return. An OK answer
// writes no word.
TEST_F(ErrorReporterTest, TheAnswerIsWrittenAsAWord) {
    const std::pair<int, QByteArray> cases[] = {
        {core::kRetry, "Reintentar"},
        {core::kIgnore, "Ignorar"},
        {core::kAbort, "Abortar"},
        {core::kCancel, "Cancelar"},
        {core::kYes, "S\xED"},
        {core::kNo, "No"},
        {core::kOk, ""},
    };
    for (const auto& [answer, word] : cases) {
        ui_.queueMessageAnswer(answer);
        db.TratamientoErrores(core::AppError(3021, "d", "s"));
        const QList<QByteArray> lines = log(programLog()).split('\n');
        ASSERT_GE(lines.size(), 2);
        EXPECT_TRUE(lines[lines.size() - 2].endsWith(" : " + word + "\r"))
            << lines[lines.size() - 2].constData();
    }
}

// Without a routine the title begins at the source, and the log shows Rutina: followed by two
// spaces.
TEST_F(ErrorReporterTest, WithoutRoutine) {
    db.TratamientoErrores(core::AppError(7, "d", "Src"));
    EXPECT_EQ(ui_.messages()[0].title, "Src Aviso al operador!!! - 5 ");
    EXPECT_TRUE(log(programLog()).contains(" Rutina:  Mensaje Ha ocurrido"));
}

// An explicit gLogErr replaces the default file completely, so QZERR.LOG is never created.
TEST_F(ErrorReporterTest, AGivenLogFileIsUsed) {
    db.gLogErr = QDir(db_.folder()).filePath("otro.log");
    db.TratamientoErrores(core::AppError(7, "d", "Src"), 18, "X");
    EXPECT_FALSE(QFile::exists(programLog()));
    EXPECT_TRUE(log(db.gLogErr).contains("Rutina: - X Mensaje"));
}

// ArchivoErrores reads and writes gLogErr, and a number written to it is stored as its text.
TEST_F(ErrorReporterTest, TheLogFileProperty) {
    EXPECT_EQ(db.ArchivoErrores(), "");
    db.setArchivoErrores(QDir(db_.folder()).filePath("prop.log"));
    EXPECT_EQ(db.gLogErr, QDir(db_.folder()).filePath("prop.log"));
    db.TratamientoErrores(core::AppError(7, "d", "Src"), 18, "X");
    EXPECT_TRUE(QFile::exists(db.ArchivoErrores()));
    db.setArchivoErrores(42);
    EXPECT_EQ(db.gLogErr, "42");
}

// A password inside a connection string quoted in the description reaches neither the box nor the
// log.
TEST_F(ErrorReporterTest, PasswordsNeverReachTheBoxOrTheLog) {
    db.TratamientoErrores(core::AppError(7, "Cannot open PROVIDER=SQLOLEDB;Server=s;Pwd=secreta;", "Src"));
    EXPECT_FALSE(ui_.messages()[0].text.contains("secreta"));
    EXPECT_FALSE(log(programLog()).contains("secreta"));
}

} // namespace

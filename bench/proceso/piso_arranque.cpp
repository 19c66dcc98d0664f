// The floor of a whole start-up as a process (bench_arranque_proceso): a plain Qt program that replays,
// with raw sqlite3, the statements the program ran until its window painted, and builds the same window
// (widget kinds, containers, layouts, captions, values, colours and fonts) from plain Qt widgets, shows
// it and runs the event loop, as the program does. What it builds and replays comes from the file the
// program's own start-up described (PrimerPintado.cpp). Nothing of the program is linked but the SQL
// functions and collation its connections register, without which some statements would not run.
//
//   piso_arranque DESCRIPTION DATABASE

#include "../FloorForm.h"
#include "platform/ado/SqliteFunctions.h"

#include <QApplication>
#include <QDataStream>
#include <QFile>

#include <sqlite3.h>

#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    QFile archivo(QString::fromLocal8Bit(argv[1]));
    if (!archivo.open(QIODevice::ReadOnly)) return 2;
    QDataStream in(&archivo);
    in.setVersion(QDataStream::Qt_6_4);
    const bench::FloorForm ventana = bench::FloorForm::load(in);
    QList<QByteArray> sentencias;
    in >> sentencias;
    if (in.status() != QDataStream::Ok) return 2;

    sqlite3* db = nullptr;
    if (sqlite3_open_v2(argv[2], &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return 2;
    ado::sqlite_dialect::registerExtensions(db);
    bench::Replay replay;
    for (const QByteArray& s : sentencias) replay.statements.push_back(s.toStdString());
    replay.run(db);

    std::unique_ptr<QWidget> w = ventana.build(true);
    w->setObjectName(QStringLiteral("FrmConfiguracionPro"));
    w->show();
    const int codigo = app.exec();
    sqlite3_close_v2(db);
    return codigo;
}

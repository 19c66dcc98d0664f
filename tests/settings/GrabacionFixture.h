#pragma once

// The program fixture as the tests of the saves use it (the settings form's and the wizard's): the
// operator an administrator, a box typed into as the operator types, the TA_CONFIGURACION rows of a
// key as the save left them, and the whole state a save may change (every table, the workstation files)
// to compare, keep and put back.

#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/station/Station.h"
#include "support/ProgramDb.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <QLineEdit>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace settingstest {

class GrabacionFixture : public testsupport::ProgramDb {
protected:
    GrabacionFixture() { kv::gDB().gEsAdmin = true; }

    // GRUPO|CLAVE|VALOR of every row of the key, in the order written.
    QStringList fila(const QString& clave) {
        return filas("SELECT GRUPO, CLAVE, VALOR FROM TA_CONFIGURACION WHERE CLAVE = " +
                     ado::quoteLiteral(clave) + " ORDER BY rowid");
    }

    // GRUPO|CLAVE -> VALOR|VALORAUX of every settings row.
    QHash<QString, QString> valoresConfig() {
        QHash<QString, QString> v;
        for (const QString& f : filas("SELECT GRUPO || '|' || CLAVE, IFNULL(VALOR, '<null>') || '|' || "
                                      "IFNULL(VALORAUX, '<null>') FROM TA_CONFIGURACION")) {
            const qsizetype corte = f.indexOf('|', f.indexOf('|') + 1);
            v.insert(f.left(corte), f.mid(corte + 1));
        }
        return v;
    }

    // After an Accept that followed a load which could not read some settings: every row stored before
    // holds what it held when its setting was not read, else what a clean load and Accept stored; no
    // row of a setting not read was added. The rows as `antes` (before), `limpio` (after the clean
    // Accept) and `despues` (after this one).
    template <typename NoLeida>
    static void comprobarConservadas(const QHash<QString, QString>& antes,
                                     const QHash<QString, QString>& limpio,
                                     const QHash<QString, QString>& despues, NoLeida noLeida) {
        for (auto fila = antes.cbegin(); fila != antes.cend(); ++fila) {
            const QString clave = fila.key().section('|', 1);
            const QString esperado = noLeida(clave) ? fila.value() : limpio.value(fila.key());
            EXPECT_EQ(despues.value(fila.key()).toStdString(), esperado.toStdString()) << clave.toStdString();
        }
        for (auto fila = despues.cbegin(); fila != despues.cend(); ++fila) {
            if (!antes.contains(fila.key())) {
                EXPECT_FALSE(noLeida(fila.key().section('|', 1))) << fila.key().toStdString();
            }
        }
    }

    // Types the text into the box over what it held.
    static void escribir(QLineEdit* caja, const QString& texto) {
        ASSERT_NE(caja, nullptr);
        caja->clear();
        QTest::keyClicks(caja, texto);
    }

    // Every row of every table, each table's rows sorted.
    QString baseDeDatos() { return testsupport::estadoDeLaBase(mirada_); }

    // The first lines where two states of the database differ, for a failure's message.
    static std::string diferencia(const QString& a, const QString& b) {
        return testsupport::diferenciaDeEstados(a, b);
    }

    // The workstation files the Accept may write.
    static QStringList archivos() {
        QStringList contenido;
        for (const QString& ruta : {kv::RutaIniPuesto(), station::programFile(QStringLiteral("DADOZOV.ENC")),
                                    station::programFile(QStringLiteral("DADOZOV.PDP"))}) {
            QFile archivo(ruta);
            contenido << (archivo.open(QIODevice::ReadOnly) ? QString::fromLatin1(archivo.readAll().toHex())
                                                            : QStringLiteral("<ninguno>"));
        }
        return contenido;
    }

    QString copiaDeLaBase() const { return db_.path() + QStringLiteral(".antes"); }
    void guardarEstado() {
        testsupport::copiarBase(db_.path(), copiaDeLaBase());
        archivosAntes_ = archivos();
    }
    void restaurarEstado() {
        ado::injectConnectionLoss(0);
        testsupport::copiarBase(copiaDeLaBase(), db_.path());
        const QStringList rutas = {kv::RutaIniPuesto(), station::programFile(QStringLiteral("DADOZOV.ENC")),
                                   station::programFile(QStringLiteral("DADOZOV.PDP"))};
        for (int i = 0; i < rutas.size(); ++i) {
            QFile::remove(rutas[i]);
            if (archivosAntes_[i] == QLatin1String("<ninguno>")) continue;
            QFile archivo(rutas[i]);
            ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
            archivo.write(QByteArray::fromHex(archivosAntes_[i].toLatin1()));
        }
        kv::CfgCacheInvalidar({}, {});
    }

    QStringList archivosAntes_;
};

} // namespace settingstest

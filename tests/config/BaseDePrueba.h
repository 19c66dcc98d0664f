#pragma once

// A fresh demo database opened on the shared data-access object, a scripted
// interaction, and a second connection of the test's own to look at rows.

#include "ImprimirQt.h"

#include "config/Cfg.h"
#include "config/Preload.h"
#include "config/Programa.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

class BaseDePrueba : public ::testing::Test {
protected:
    explicit BaseDePrueba(bool conDemo = true) : db_(conDemo), scoped_(ui_) {
        kv::resetSharedObjects();
        kv::resetGlobals();
        kv::reiniciarPrecarga();
        kv::gTablaConfiguracion.clear();
        kv::CfgCacheInvalidar({}, {});
        abrir(kv::gDB(), db_);
        mirada_.open(db_.connectionString());
    }
    ~BaseDePrueba() override {
        kv::setNombreEjecutable({});
        kv::CfgCacheInvalidar({}, {});
        kv::resetSharedObjects();
        kv::resetGlobals();
    }

    static void abrir(kv::DB_Dll& objeto, const testsupport::TestDb& base) {
        objeto.OpenServerADODB(false, 3, base.connectionString(), false, false);
        ASSERT_TRUE(objeto.gOpenFlag);
    }

    // Runs a statement on the test's own connection (SQLite dialect).
    void ejecutar(const QString& sql) { mirada_.execute(sql); }

    // One text per row: the columns joined by "|", NULL as "<null>".
    QStringList filas(const QString& sql) {
        QStringList resultado;
        ado::RecordsetPtr rs = mirada_.execute(sql);
        for (; rs->state() == ado::adStateOpen && !rs->eof(); rs->moveNext()) {
            QStringList columnas;
            for (int i = 0; i < rs->fieldCount(); ++i)
                columnas << (rs->fields(i).isNull() ? QStringLiteral("<null>") : rs->fields(i).toString());
            resultado << columnas.join(u'|');
        }
        return resultado;
    }

    QStringList filasConfig(const QString& clave) {
        return filas("SELECT GRUPO, CLAVE, VALOR, VALORAUX FROM TA_CONFIGURACION WHERE CLAVE = " +
                     ado::quoteLiteral(clave) + " ORDER BY rowid");
    }

    testsupport::TestDb db_;
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_;
    ado::Connection mirada_;
};

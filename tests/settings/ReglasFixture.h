#pragma once

// A settings form on a fresh demo database, opened on the shared data-access object, with a scripted
// interaction and the option rules on its check boxes as the form's host wires them. Statements the
// data-access object sends can be recorded; a second connection of the test's own reads rows.

#include "config/Cartel.h"
#include "config/Cfg.h"
#include "config/Preload.h"
#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "data/TestHooks.h"
#include "platform/ado/Ado.h"
#include "platform/ui/ScriptedInteraction.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/ReglasOpciones.h"
#include "support/TestDb.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>

#include <gtest/gtest.h>

class FormularioConReglas : public ::testing::Test {
protected:
    FormularioConReglas() : scoped_(ui_) {
        kv::gCartel().CartelCerrar();
        kv::resetSharedObjects();
        kv::resetGlobals();
        kv::reiniciarPrecarga();
        kv::gTablaConfiguracion.clear();
        kv::CfgCacheInvalidar({}, {});
        kv::gDB().OpenServerADODB(false, 3, db_.connectionString(), false, false);
        mirada_.open(db_.connectionString());
        conReglas(f);
    }
    ~FormularioConReglas() override {
        kv::testhooks::setExecute({});
        kv::gCartel().CartelCerrar();
        kv::resetSharedObjects();
        kv::resetGlobals();
    }

    // The generic load, with the option rules told that the changes are the load's.
    void cargar() {
        cargando_ = true;
        f.CargarCfg();
        cargando_ = false;
    }

    // The option rules on the form's check boxes.
    void conReglas(settings::FormularioConfiguracion& form) {
        form.alCambiarChk = [this](settings::FormularioConfiguracion& formulario, int indice) {
            settings::ChkFields_Click(formulario, indice, cargando_);
        };
    }

    // Checks boxes without raising the rules, to build a start state.
    static void prepararCasillas(settings::FormularioConfiguracion& form, const QStringList& marcadas) {
        const auto reglas = form.alCambiarChk;
        form.alCambiarChk = nullptr;
        for (const QString& clave : marcadas) form.chk(clave)->setChecked(true);
        form.alCambiarChk = reglas;
    }

    QCheckBox* casilla(const QString& clave) {
        QCheckBox* c = f.chk(clave);
        EXPECT_NE(c, nullptr) << clave.toStdString();
        return c;
    }
    QLineEdit* caja(const QString& clave) {
        QLineEdit* c = f.txt(clave);
        EXPECT_NE(c, nullptr) << clave.toStdString();
        return c;
    }

    void guardar(const QString& clave, const QString& valor, const QString& grupo = QStringLiteral("DATOS")) {
        borrar(clave);
        mirada_.execute("INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES (" +
                        ado::quoteLiteral(grupo) + ", " + ado::quoteLiteral(clave) + ", " +
                        ado::quoteLiteral(valor) + ")");
    }
    void borrar(const QString& clave) {
        mirada_.execute("DELETE FROM TA_CONFIGURACION WHERE CLAVE = " + ado::quoteLiteral(clave));
    }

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

    // From here on every statement the data-access object executes is recorded in sentencias_, and
    // still runs.
    void grabarSentencias() {
        kv::testhooks::setExecute([this](ado::Connection& cn, const QString& sql, long* filasAfectadas) {
            sentencias_ << sql;
            return cn.execute(sql, filasAfectadas);
        });
    }

    testsupport::TestDb db_;
    ui::ScriptedInteraction ui_;
    ui::ScopedInteraction scoped_;
    ado::Connection mirada_;
    QStringList sentencias_;
    bool cargando_ = false;
    settings::FormularioConfiguracion f;
};

#pragma once

// The accounting rules on a fresh demo database: fiscal years 1 (2025, closed) and 2 (2026, current),
// entries on both sides of the turn of the year, voucher types and sub-journals. Helpers write the
// small fixtures each test needs on the test's own connection.

#include "accounting/Lbc_Asiento.h"
#include "accounting/MarcoEjercicio.h"
#include "platform/qinw/QinWParametros.h"
#include "support/ProgramDb.h"

#include <QString>
#include <QStringList>

#include <functional>

class ContabilidadDb : public testsupport::ProgramDb {
protected:
    ContabilidadDb() { reiniciar(); }
    ~ContabilidadDb() override { reiniciar(); }

    static void reiniciar() {
        accounting::gTalonario = 0;
        qinw::parametros().Limpiar();
        accounting::MarcoEjercicio::setPresentador({});
    }

    // A fiscal year; marks as SQL values ("NULL" allowed).
    void ejercicio(int periodo, const QString& desde, const QString& hasta, const QString& cerrado = "0",
                   const QString& cancelacion = "0", const QString& cierre = "0") {
        ejecutar(
            QStringLiteral("INSERT INTO MV_EJERCICIOS (PERIODO, Descripcion, [Fecha DESDE], [Fecha Hasta], "
                           "Cerrado, Cancelacion, Cierre) VALUES (%1, 'EJERCICIO %1', '%2 00:00:00', "
                           "'%3 00:00:00', %4, %5, %6)")
                .arg(periodo)
                .arg(desde, hasta, cerrado, cancelacion, cierre));
    }
    void sinEjercicios() { ejecutar("DELETE FROM MV_EJERCICIOS"); }

    // One journal line.
    struct Linea {
        QString tipoReg = "VEN";
        int periodo = 2;
        int mes = 1;
        int asiento = 1;
        QString fecha = "2026-01-10 00:00:00";
        QString dh = "D";
        QString cuenta = "112010001";
        double importe = 100;
        QString detalle = "LINEA";
        QString tc = "FC";
        int sucursal = 1;
        int numero = 1;
        QString letra = "A";
        QString cabCuenta = "112010001";
        int esResumen = 0;
        int esAjuste = 0;
        QString ajusteHasta = "NULL";
    };
    void linea(const Linea& l) {
        ejecutar(QStringLiteral(
                     "INSERT INTO MV_ASIENTOS (TIPO_REG, PERIODO, MES_OPERATIVO, [NUMERO ASIENTO], FECHA, "
                     "[DEBE-HABER], CUENTA, Importe, Detalle, TC, SUCURSAL, NUMERO, LETRA, CABCUENTA, "
                     "CabImporte, ESRESUMEN, EsAjuste, Ajuste_Hasta) VALUES (%1, %2, %3, %4, %5, %6, %7, "
                     "%8, %9, %10, %11, %12, %13, %14, %8, %15, %16, %17)")
                     .arg(ado::quoteLiteral(l.tipoReg))
                     .arg(l.periodo)
                     .arg(l.mes)
                     .arg(l.asiento)
                     .arg(ado::quoteLiteral(l.fecha), ado::quoteLiteral(l.dh), ado::quoteLiteral(l.cuenta))
                     .arg(l.importe)
                     .arg(ado::quoteLiteral(l.detalle), ado::quoteLiteral(l.tc))
                     .arg(l.sucursal)
                     .arg(l.numero)
                     .arg(ado::quoteLiteral(l.letra), ado::quoteLiteral(l.cabCuenta))
                     .arg(l.esResumen)
                     .arg(l.esAjuste)
                     .arg(l.ajusteHasta));
    }
    void sinAsientos() { ejecutar("DELETE FROM MV_ASIENTOS"); }

    // The titles of the message boxes shown so far.
    QStringList titulos() const {
        QStringList t;
        for (const ui::MessageShown& m : ui_.messages()) t << m.title;
        return t;
    }
    int cuantas(const QString& sql) { return filas(sql).value(0).toInt(); }
};

// Answers the messages as queued and runs something of the test's while each is on screen: a write there
// from another connection finds the database free only when the program asks with no transaction open.
class RespuestaMientrasPregunta : public ui::ScriptedInteraction {
public:
    std::function<void()> mientras;
    int messageBox(const QString& text, int flags, const QString& title) override {
        const int respuesta = ScriptedInteraction::messageBox(text, flags, title);
        if (mientras) mientras();
        return respuesta;
    }
};

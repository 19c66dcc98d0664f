/*
 * Implements the helpers the accounting-entry rules share. Queries open through the data layer on
 * the shared connection, and hayFila turns a refused open into the data layer's error. atrapar
 * sends step failures to TratamientoErrores with code 18 and the routine name. Texts become
 * numbers either loosely through ValorNumerico or strictly through entero, which rounds halves to
 * even and checks a range.
 */
#include "accounting/LbcComun.h"

#include "config/Errores.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"

#include <QRegularExpression>

namespace accounting::comun {

ado::RecordsetPtr abrir(const QString& sql, bool actualizable) {
    ado::RecordsetPtr rs;
    if (actualizable)
        kv::gDB().AbrirRecordset(sql, rs, kv::gDB().gCnn, ado::adOpenDynamic, ado::adLockOptimistic, -1,
                                 true);
    else
        kv::gDB().AbrirRecordset(sql, rs, kv::gDB().gCnn, ado::adOpenForwardOnly, ado::adLockReadOnly, -1,
                                 true);
    return rs;
}

// A recordset the database refused is reported by its refusal, not by the closed object it left.
bool hayFila(const ado::RecordsetPtr& rs) {
    kv::gDB().ExigirAbierto(rs);
    return !rs->eof();
}

void cerrar(ado::RecordsetPtr& rs) { kv::gDB().CierraRecordset(rs); }

bool atrapar(const QString& rutina, const std::vector<core::Step>& pasos) {
    return core::runSteps(pasos, [&rutina](const core::AppError& e) {
        // A recordset refused while refusals are kept quiet for a caller that says them once
        // (RechazoApertura) is not asked about here either: what fails after it is its consequence.
        const kv::DB_Dll& db = kv::gDB();
        if (db.CallandoRechazos() && db.RechazoApertura()) return int(core::kAbort);
        return kv::TratamientoErrores(e, 18, rutina);
    });
}

double valor(const QString& texto) { return kv::ValorNumerico(texto); }

QString textoNumero(double numero) { return QString::number(numero, 'g', 15); }

namespace {

qint64 redondeado(double v, qint64 minimo, qint64 maximo, const QString& mostrado) {
    // The first check keeps huge values such as 1e30 away from RedondearPar. The second catches a
    // half at a bound: with a maximum of 32767, the value 32767.5 passes the first check, rounds
    // to the even 32768, and is rejected.
    if (v < double(minimo) - 0.5 || v > double(maximo) + 0.5)
        throw core::AppError(6, QStringLiteral("Desbordamiento: %1").arg(mostrado));
    const qint64 n = kv::RedondearPar(v);
    if (n < minimo || n > maximo) throw core::AppError(6, QStringLiteral("Desbordamiento: %1").arg(mostrado));
    return n;
}

} // namespace

qint64 entero(const QString& texto, qint64 minimo, qint64 maximo) {
    // Accepts "12", "-3.", ".5" and " +7.50 ". Rejects "1e3" and "1,5" with error 13.
    static const QRegularExpression numero(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    const QString t = texto.trimmed();
    if (!numero.match(t).hasMatch())
        throw core::AppError(13, QStringLiteral("No coinciden los tipos: \"%1\" no es un número").arg(texto));
    return redondeado(t.toDouble(), minimo, maximo, t);
}

qint16 entero16(const QString& texto) { return qint16(entero(texto, -32768, 32767)); }

qint16 entero16(double numero) { return qint16(redondeado(numero, -32768, 32767, textoNumero(numero))); }

QString sinNulo(const QVariant& valor) { return qinw::util().SinNulo(valor); }

bool marca(const QVariant& valor) {
    if (valor.isNull() || !valor.isValid()) return false;
    if (valor.typeId() == QMetaType::QString)
        return comun::valor(valor.toString()) != 0.0 ||
               core::sameText(valor.toString().trimmed(), QLatin1String("true"));
    return valor.toBool();
}

bool esUno(const QVariant& v) {
    // A Boolean field is taken as it is. Other values go through their text, so "1", 1 and 1.0
    // count, while 2 does not.
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    return valor(sinNulo(v)) == 1;
}

QString mensajeSinEjercicios() {
    return QStringLiteral("No se han creado Ejercicios!!!") + QChar(13) +
           QStringLiteral("Para crear un Ejercicio debe hacerlo desde la configuración del sistema");
}

} // namespace accounting::comun

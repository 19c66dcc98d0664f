// Account checks, the account check digit, month lengths and the next fixed-asset codes.

#include "accounting/Lbc_Asiento.h"

#include "accounting/LbcComun.h"
#include "data/DB_Dll.h"
#include "platform/ado/Ado.h"
#include "platform/qinw/QinWUtil.h"

#include <QDate>

namespace accounting {

using namespace comun;

// An account takes entries when it exists, is neither retired nor blocked, and is not a heading
// account. A failed query gives false.
bool Lbc_Asiento::CuentaImputable(const QString& Cuenta) {
    bool resultado = false;
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("CuentaImputable"),
            {
                [&] {
                    const QString codigo = qinw::util().QuitarCaracteres(Cuenta.trimmed(), QString(QChar(0)));
                    rs = abrir(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE CODIGO =") +
                                   ado::quoteLiteral(codigo) +
                                   QStringLiteral(" AND DADA_DE_BAJA=0 AND BLOQUEO = 0"),
                               false);
                    resultado = hayFila(rs) && !marca(rs->fields(QStringLiteral("Titulo")).value());
                },
                [&] { cerrar(rs); },
            });
    return resultado;
}

// Retired and blocked are checked after reading, through esUno, so only a value of 1 excludes the
// account. The output pointers may be null, and they are filled only when the result is true.
bool Lbc_Asiento::ExisteCuentas(const QString& Valor_Buscado, QVariant* Tipo, QVariant* NombreLeido,
                                QVariant* BiendeUso, QVariant* Ajustable) {
    bool resultado = false;
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("ExisteCuentas"),
            {
                [&] {
                    rs = abrir(QStringLiteral("SELECT * FROM MA_CUENTAS WHERE Codigo = ") +
                                   ado::quoteLiteral(Valor_Buscado.trimmed()),
                               false);
                    if (!hayFila(rs)) return;
                    if (esUno(rs->fields(QStringLiteral("DADA_DE_BAJA")).value()) ||
                        esUno(rs->fields(QStringLiteral("BLOQUEO")).value()))
                        return;
                    resultado = true;
                    if (Tipo) *Tipo = rs->fields(QStringLiteral("Titulo")).value();
                    if (NombreLeido) *NombreLeido = rs->fields(QStringLiteral("Descripcion")).value();
                    if (BiendeUso) *BiendeUso = rs->fields(QStringLiteral("BIENES")).value();
                    if (Ajustable) *Ajustable = rs->fields(QStringLiteral("Ajuste")).value();
                },
                [&] { cerrar(rs); },
            });
    return resultado;
}

// The caller's recordset is closed first, then reopened read-only on MA_CUENTASADIC. It is left
// open for the caller to read the additional data.
bool Lbc_Asiento::ExisteDatosAdicionales(const QString& Valor_Buscado, ado::RecordsetPtr& LRsTmp) {
    bool resultado = false;
    atrapar(QStringLiteral("ExisteDatosAdicionales"),
            {
                [&] { cerrar(LRsTmp); },
                [&] {
                    kv::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM MA_CUENTASADIC WHERE Codigo = ") +
                                                 ado::quoteLiteral(Valor_Buscado.trimmed()),
                                             LRsTmp, kv::gDB().gCnn, ado::adOpenForwardOnly,
                                             ado::adLockReadOnly, -1, true);
                    resultado = hayFila(LRsTmp);
                },
                [&] { cerrar(LRsTmp); },
            });
    return resultado;
}

// The weights 9, 7, 5, 3, 1 repeat over the characters, and non-digits count 0. The sum is cut by
// dropping its last digit until at most two digits remain. "1234" gives 9+14+15+12=50, so 50.
// "123456" gives 109, so 10.
qint16 Lbc_Asiento::CalculoDV(const QVariant& Cuenta) {
    if (!Cuenta.isValid() || Cuenta.isNull())
        throw core::AppError(94, QStringLiteral("Uso no válido de Null"));
    static const int kPesos[] = {9, 7, 5, 3, 1};
    const QString texto = Cuenta.toString();
    qint32 suma = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const QChar c = texto.at(i);
        const int digito = (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
        suma += kPesos[i % 5] * digito;
        // The sum must fit a 16-bit number, so a long code whose sum passes 32767 raises error 6.
        if (suma > 32767) throw core::AppError(6, QStringLiteral("Desbordamiento"));
    }
    while (suma > 99) suma /= 10;
    return qint16(suma);
}

qint16 Lbc_Asiento::UltimoDiaMes(const QString& Mes, const QString& Anio) {
    bool mesOk = false, anioOk = false;
    const int mes = Mes.trimmed().toInt(&mesOk);
    const int anio = Anio.trimmed().toInt(&anioOk);
    if (!mesOk || mes < 1 || mes > 12 || !anioOk || anio < 1 || anio > 9999)
        throw core::AppError(
            5, QStringLiteral("Llamada a procedimiento o argumento no válido: mes %1 del año %2")
                   .arg(Mes, Anio));
    // For example, "02" and "2024" give 29, because 2024 is a leap year.
    return qint16(QDate(anio, mes, 1).daysInMonth());
}

// The next fixed-asset code is the greatest code plus one, or "1" when the table has no codes. A
// failure the user ignores leaves the empty text.
QString Lbc_Asiento::UltimoIDBienDeUso() {
    QString resultado;
    ado::RecordsetPtr rs;
    atrapar(QStringLiteral("UltimoIdBienDeUso"),
            {
                [&] {
                    // The greatest code as a number, also where codes are stored as texts.
                    rs = abrir(QStringLiteral("SELECT MAX(CAST(CODIGO AS INT)) AS [ELCODIGO] FROM MA_BIENES"),
                               false);
                    const QVariant maximo =
                        hayFila(rs) ? rs->fields(QStringLiteral("ELCODIGO")).value() : QVariant();
                    // For example, a greatest code of 125 gives "126" through textoNumero.
                    resultado =
                        maximo.isNull() ? QStringLiteral("1") : textoNumero(valor(sinNulo(maximo)) + 1);
                },
                [&] { cerrar(rs); },
            });
    return resultado;
}

QString Lbc_Asiento::UltimoIDNovedadBienDeUso(const QString& CodigoBien) {
    QString resultado;
    ado::RecordsetPtr rs;
    atrapar(
        QStringLiteral("UltimoIdNovedadBienDeUso"),
        {
            [&] {
                // A code that is not a whole number raises error 13 into the trap, and the result
                // then stays empty.
                const qint64 codigo = entero(CodigoBien, -2147483647, 2147483647);
                rs = abrir(
                    QStringLiteral(
                        "SELECT MAX(CAST(ID AS INT)) AS [ELID] FROM MA_BIENES_novedades WHERE CODIGO = %1")
                        .arg(codigo),
                    false);
                const QVariant maximo = hayFila(rs) ? rs->fields(QStringLiteral("ELID")).value() : QVariant();
                // A code with no novelties yet gets "1", because MAX returns null on no rows.
                resultado = maximo.isNull() ? QStringLiteral("1") : textoNumero(valor(sinNulo(maximo)) + 1);
            },
            [&] { cerrar(rs); },
        });
    return resultado;
}

} // namespace accounting

#include "maintenance/SentenciasSQL.h"

#include "data/DB_Dll.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"

namespace kv {

ListaCampoValor ParesCampoValor;

namespace {

// "(c1,c2) VALUES (v1,v2)"
QString columnasYValores(const ListaCampoValor& pares) {
    QStringList columnas;
    QStringList valores;
    for (const CampoValor& par : pares) {
        columnas << par.Campo;
        valores << par.Valor;
    }
    return u'(' + columnas.join(u',') + QStringLiteral(") VALUES (") + valores.join(u',') + u')';
}

} // namespace

void AgregarCampoValor(const QString& Campo, const QString& Valor, const QString& Comilla, bool Nuevo) {
    if (Nuevo) ParesCampoValor.clear();
    CampoValor par;
    par.Campo = Campo;
    // The suite's rows carry such values without their apostrophes, as every program of it writes them.
    const QString valor = QString(Valor).remove(u'\'');
    par.Valor = core::sameText(valor, QLatin1String("NULL")) ? QStringLiteral("Null")
                                                             : gDB().SQLValue(valor, Comilla);
    ParesCampoValor.push_back(par);
}

void ArmarSentenciaSQL(ListaCampoValor& Pares, QStringList& Sentencias, const QString& Tabla, bool EsUpdate,
                       QString& Donde, bool Conservar) {
    QString sentencia;
    if (EsUpdate) {
        QStringList asignaciones;
        for (const CampoValor& par : Pares) asignaciones << par.Campo + QStringLiteral(" = ") + par.Valor;
        if (!Donde.contains(QLatin1String("WHERE"), Qt::CaseInsensitive))
            Donde = QStringLiteral(" WHERE ") + Donde;
        sentencia = QStringLiteral("UPDATE ") + Tabla + QStringLiteral(" SET ") + asignaciones.join(u',') +
                    u' ' + Donde;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + Tabla + u' ' + columnasYValores(Pares);
    }
    Sentencias << sentencia;
    // An empty list, not a list holding one empty pair: a pair added later
    // without starting a new record must not bring a blank column with it.
    if (!Conservar) Pares.clear();
}

void ArmarInsertValores(QString& Texto, ListaCampoValor& Pares, bool Limpiar) {
    Texto += columnasYValores(Pares);
    if (Limpiar) Pares.clear();
}

QString SqlParaOracle(const QString& SentenciaSQL) {
    if (!ado::isOracleConnectionString(gDB().gConnString)) return SentenciaSQL;
    if (qinw::util().CantidadPalabras(SentenciaSQL) <= 1) {
        return SentenciaSQL.toUpper() == QLatin1String("LEN") ? QStringLiteral("LENGTH") : SentenciaSQL;
    }
    if (!SentenciaSQL.contains(QLatin1String("top "), Qt::CaseInsensitive)) return SentenciaSQL;
    const qsizetype p = SentenciaSQL.indexOf(QLatin1String("top"), 0, Qt::CaseInsensitive);
    const QString resto = SentenciaSQL.mid(p + 3);
    const qsizetype estrella = resto.indexOf(u'*');
    // Without a star there is no column list to put the row limit after.
    if (estrella < 0) return SentenciaSQL;
    const QString cantidad = resto.left(estrella);
    return SentenciaSQL.left(p) + QStringLiteral(" * ") + resto.mid(estrella + 1) +
           QStringLiteral(" WHERE ROWNUM <= ") + cantidad;
}

} // namespace kv

#include "config/Utilidades.h"

#include "config/Preload.h"
#include "platform/core/AppError.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/HandedFile.h"
#include "platform/core/Text.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace kv {

bool ExisteArchivo(const QString& Ruta) {
    if (Ruta.trimmed().isEmpty()) return false;
    // Asked of the system without opening the file: opening and closing an open database's file would
    // drop its locks (core/HandedFile.h).
    return core::handedFileExists(station::nativePath(Ruta));
}

bool ExisteArchivoSinComillas(const QString& Ruta) { return ExisteArchivo(QString(Ruta).remove(u'"')); }

bool CopiarArchivo(const QString& Origen, const QString& Destino, QString* Error) {
    // The copy's block counter is a 16-bit integer: a source of 512 MiB or more was never copied.
    constexpr qint64 kMasGrandeCopiado = qint64(512) * 1024 * 1024 - 1;
    QByteArray contenido;
    if (!ExisteArchivoSinComillas(Origen)) {
        // Why, as the reader says it (missing, a pipe, a folder, not readable): asked with no room for a
        // byte, nothing of it is read.
        if (Error)
            core::readHandedFile(station::nativePath(QString(Origen).remove(u'"')), contenido, {0}, Error);
        return false;
    }

    // The source is opened as given: a path that still holds quotes fails here. An open database's own
    // file, as source or as target, is refused before anything opens it.
    const QString origenNativo = station::nativePath(Origen);
    const QString destinoNativo = station::nativePath(Destino);
    if (core::isHeldDatabaseFile(origenNativo, Error) || core::isHeldDatabaseFile(destinoNativo, Error))
        return false;
    const QString canonOrigen = QFileInfo(origenNativo).canonicalFilePath();
    if (!canonOrigen.isEmpty() && canonOrigen == QFileInfo(destinoNativo).canonicalFilePath())
        return core::failWith(Error,
                              QStringLiteral("No se copia el archivo %1 sobre sí mismo.").arg(Destino));

    if (!core::readHandedFile(origenNativo, contenido, {kMasGrandeCopiado, Origen}, Error)) return false;
    return core::writeFileAtomically(destinoNativo, contenido, {}, Error);
}

int BuscarEnArreglo(const QStringList& Arreglo, const QString& Texto, int Desde) {
    for (int i = qMax(Desde, 0); i < Arreglo.size(); ++i) {
        if (core::sameText(Arreglo.at(i), Texto)) return i;
    }
    return -1;
}

void SepararTexto(QString& Texto, const QString& Separador, QStringList& Arreglo) {
    Arreglo = QStringList{QString()};
    while (!Texto.isEmpty()) {
        const qsizetype donde = Separador.isEmpty() ? -1 : Texto.indexOf(Separador, 0, Qt::CaseInsensitive);
        const QString pieza = donde < 0 ? Texto : Texto.left(donde);
        Arreglo.last() = pieza;
        Texto.remove(0, donde < 0 ? Texto.size() : pieza.size() + Separador.size());
        Arreglo.append(QString());
    }
}

namespace {

qint64 DiezMilesimosDe(const QString& Valor, const qinw::QinWUtil::AmountReading& leido) {
    // A blank text is 0, as an emptied amount box always was; any other text that is not a number, or an
    // amount beyond the currency's range, is an error for the caller, never an amount of 0 or a wrapped one.
    if (Valor.trimmed().isEmpty()) return 0;
    if (leido.status == qinw::QinWUtil::AmountReading::NotANumber)
        throw core::AppError(13,
                             QStringLiteral("No coinciden los tipos: \"%1\" no es un importe").arg(Valor));
    if (leido.status == qinw::QinWUtil::AmountReading::Overflow)
        throw core::AppError(6, QStringLiteral("Desbordamiento: \"%1\" no cabe en un importe").arg(Valor));
    return leido.tenThousandths;
}

} // namespace

qint64 DiezMilesimosTecleados(const QString& Valor) {
    return DiezMilesimosDe(Valor, qinw::util().readTypedAmount(Valor));
}

qint64 DiezMilesimosGuardados(const QString& Valor) {
    return DiezMilesimosDe(Valor, qinw::util().readStoredAmount(Valor));
}

int DecimalesImporte(int Decimales) {
    int n = Decimales == -1 ? int(RedondearPar(ValorNumerico(gPrecarga.CantidadDecimales))) : Decimales;
    if (n == 0) n = DecimalesMonedaLocal();
    return n < 0 ? 0 : n;
}

int DecimalesMonedaLocal() {
    // QLocale keeps the currency digits to itself; its currency text shows them.
    const QLocale local;
    const QString texto = local.toCurrencyString(1.0, QStringLiteral("X"));
    const qsizetype punto = texto.lastIndexOf(local.decimalPoint());
    if (punto < 0) return 0;
    int digitos = 0;
    for (qsizetype i = punto + 1; i < texto.size() && texto.at(i).isDigit(); ++i) ++digitos;
    return digitos;
}

QString FmtMoneda(const QString& Valor, int Decimales, bool Miles, int& Ancho) {
    if (Decimales == -3) return Valor;
    return FmtDiezMilesimos(DiezMilesimosTecleados(Valor), Decimales, Miles, Ancho);
}

QString FmtDiezMilesimos(qint64 diezMilesimos, int Decimales, bool Miles, int& Ancho) {
    const int n = DecimalesImporte(Decimales);

    // From the whole ten-thousandths to the text in whole numbers: the magnitude fits 64 unsigned bits
    // however negative the amount is, and bringing it to fewer decimals cannot overflow them.
    const bool negativo = diezMilesimos < 0;
    quint64 unidades = negativo ? 0 - quint64(diezMilesimos) : quint64(diezMilesimos);
    int cifras = 4; // decimals held in unidades
    if (n < 4) {
        quint64 paso = 1;
        for (int i = n; i < 4; ++i) paso *= 10;
        const quint64 resto = unidades % paso;
        unidades /= paso;
        if (2 * resto > paso || (2 * resto == paso && unidades % 2 == 1)) ++unidades;
        cifras = n;
    }
    quint64 divisor = 1;
    for (int i = 0; i < cifras; ++i) divisor *= 10;
    QString fraccion = cifras ? QString::number(unidades % divisor).rightJustified(cifras, u'0') : QString();
    fraccion = fraccion.leftJustified(n, u'0');
    // Rounding up may carry the amount past the currency's range (922.337.203.685.477,5807 to three
    // decimals is ...477,581): no such amount exists, as one typed beyond the range does not.
    const quint64 limite = negativo ? quint64(1) << 63 : (quint64(1) << 63) - 1;
    if (unidades > limite / (quint64(10000) / divisor))
        throw core::AppError(6, QStringLiteral("Desbordamiento: %1%2%3 no cabe en un importe")
                                    .arg(negativo ? QStringLiteral("-") : QString())
                                    .arg(unidades / divisor)
                                    .arg(n > 0 ? QLatin1Char(',') + fraccion : QString()));

    QLocale local;
    local.setNumberOptions(Miles ? QLocale::DefaultNumberOptions : QLocale::OmitGroupSeparator);
    QString texto = local.toString(qulonglong(unidades / divisor));
    if (n > 0) texto += local.decimalPoint() + fraccion;
    if (negativo && unidades != 0) texto.prepend(local.negativeSign());

    if (Ancho > 0) {
        if (Ancho > 25) Ancho = 25;
        texto = qinw::util().AjustarAncho(texto, Ancho);
    }
    return texto;
}

namespace {

bool esBlanco(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// The number `limpio` begins with: a sign, digits, a "." fraction and an exponent; 0 when none.
double numeroAlComienzo(const QString& limpio) {
    qsizetype i = 0;
    const qsizetype largo = limpio.size();
    auto digitos = [&] {
        const qsizetype desde = i;
        while (i < largo && limpio.at(i) >= u'0' && limpio.at(i) <= u'9') ++i;
        return i - desde;
    };
    if (i < largo && (limpio.at(i) == u'+' || limpio.at(i) == u'-')) ++i;
    qsizetype cifras = digitos();
    if (i < largo && limpio.at(i) == u'.') {
        ++i;
        cifras += digitos();
    }
    if (cifras == 0) return 0.0;
    qsizetype fin = i;
    if (i < largo && (limpio.at(i).toUpper() == u'E' || limpio.at(i).toUpper() == u'D')) {
        qsizetype j = i + 1;
        if (j < largo && (limpio.at(j) == u'+' || limpio.at(j) == u'-')) ++j;
        i = j;
        if (digitos() > 0) fin = i;
    }
    QString numero = limpio.left(fin);
    numero.replace(u'D', u'E').replace(u'd', u'E');
    bool ok = false;
    const double valor = numero.toDouble(&ok);
    return ok ? valor : 0.0;
}

} // namespace

double ValorNumerico(const QString& texto) {
    QString limpio;
    for (const QChar c : texto) {
        if (!esBlanco(c)) limpio.append(c);
    }
    return numeroAlComienzo(limpio);
}

double ValorInicial(const QString& texto) {
    qsizetype desde = 0;
    while (desde < texto.size() && esBlanco(texto.at(desde))) ++desde;
    return numeroAlComienzo(texto.mid(desde));
}

qint64 RedondearPar(double valor) {
    const double entero = std::floor(valor);
    const double resto = valor - entero;
    if (resto > 0.5) return qint64(entero) + 1;
    if (resto < 0.5) return qint64(entero);
    return std::fmod(entero, 2.0) == 0.0 ? qint64(entero) : qint64(entero) + 1;
}

std::optional<QDate> LeerFecha(const QString& texto) {
    static const QRegularExpression diaPrimero(
        QStringLiteral(R"(^(\d{1,2})([/.\-])(\d{1,2})\2(\d{4}|\d{2})(?:\s+\d{1,2}:\d{2}(?::\d{2})?)?$)"));
    static const QRegularExpression anioPrimero(
        QStringLiteral(R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[ T]\d{1,2}:\d{2}(?::\d{2})?)?$)"));
    const QString t = texto.trimmed();
    QDate fecha;
    if (const auto m = diaPrimero.match(t); m.hasMatch()) {
        int anio = m.captured(4).toInt();
        if (m.capturedLength(4) == 2) anio += anio < 30 ? 2000 : 1900;
        fecha = QDate(anio, m.captured(3).toInt(), m.captured(1).toInt());
    } else if (const auto a = anioPrimero.match(t); a.hasMatch()) {
        fecha = QDate(a.captured(1).toInt(), a.captured(2).toInt(), a.captured(3).toInt());
    }
    if (!fecha.isValid()) return std::nullopt;
    return fecha;
}

bool ValidarCuit(QString& Cuit) {
    Cuit.remove(u'-').remove(u'/').remove(u' ');
    // Only digits take a weight: a letter or a stray sign neither adds nor
    // shifts the weights of the digits after it, and a twelfth digit weighs 0.
    static constexpr int kPesos[11] = {5, 4, 3, 2, 7, 6, 5, 4, 3, 2, 1};
    int suma = 0;
    int pesosUsados = 0;
    for (const QChar c : Cuit.trimmed()) {
        const char16_t u = c.unicode();
        if (u < u'0' || u > u'9') continue;
        if (pesosUsados < 11) suma += (u - u'0') * kPesos[pesosUsados];
        ++pesosUsados;
    }
    return Cuit.size() >= 11 && Cuit.size() <= 13 && suma % 11 == 0;
}

} // namespace kv

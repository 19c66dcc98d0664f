#include "settings/Imagenes.h"

#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"

#include <QLabel>

namespace settings {

QString RutaAbsoluta(const QString& ruta) {
    if (ruta.size() < 3) return QString();
    const bool absoluta = ruta.startsWith(QLatin1String("\\\\")) || ruta[1] == QLatin1Char(':') ||
                          ruta.startsWith(QLatin1Char('/'));
    QString resultado = absoluta ? ruta : qinw::util().AgregarBarra(station::programFolder()) + ruta;
    const qsizetype punto = ruta.indexOf(QLatin1Char('.'));
    const bool esCarpeta = punto <= 0;
    if (esCarpeta && !resultado.endsWith(QLatin1Char('\\'))) resultado += QLatin1Char('\\');
    return resultado;
}

void Escalar_Imagen(const QPixmap& imagen, QLabel* destino) {
    if (imagen.isNull() || !destino) return;
    destino->setAlignment(Qt::AlignCenter);
    destino->setPixmap(
        imagen.scaled(destino->contentsRect().size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

QPixmap LogoDeCarpeta(const QString& rutaImagenes) {
    const QString archivo = RutaAbsoluta(rutaImagenes + QStringLiteral("logo.jpg"));
    if (!kv::ExisteArchivo(archivo)) return QPixmap();
    return QPixmap(station::nativePath(archivo));
}

void AbrirFilaLogo(ado::RecordsetPtr& rs) {
    kv::gDB().AbrirRecordset(QStringLiteral("SELECT * FROM TA_LOGOS WHERE IDLOGO = 'LOGOEMPRESA'"), rs,
                             nullptr, ado::adOpenDynamic, ado::adLockOptimistic);
    if (rs && rs->state() == ado::adStateOpen && !rs->bof() && !rs->eof()) rs->moveFirst();
}

}  // namespace settings

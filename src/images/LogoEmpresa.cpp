/*
 * Runs the logo and background buttons of the settings form as lists of steps through
 * core::runSteps, whose failing steps go to an error box named after a routine. The logo steps
 * write the picture file and its miniatures in the image folder, open the TA_LOGOS row
 * "LOGOEMPRESA" with abrirFila, and then store the file's bytes with guardarImagen. The background
 * writes only the row "FONDO". The steps share captured locals (the logo path, flags), so a later
 * step reads what an earlier one set; when an earlier step is skipped, that value stays empty.
 */
#include "images/LogoEmpresa.h"

#include <QLabel>

#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "images/Fotos.h"
#include "images/PinturaImagen.h"
#include "images/RepositorioImagenes.h"
#include "images/RutasImagenes.h"
#include "platform/core/SharedFile.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"

namespace images {

namespace {

constexpr long kErrorRutaArchivo = 75;

const QString kLogo = QStringLiteral("logo");
const QString kArchivoLogo = QStringLiteral("logo.jpg");
const QString kTemporal = QStringLiteral("TMP_logo.jpg");

// runSteps calls this on a failing step; the routine name goes into the box, and the box's answer
// becomes the runner's choice.
core::Reporter cuadroDeError(const QString& rutina) {
    return [rutina](const core::AppError& error) { return qinw::util().MostrarError(error, 0, rutina); };
}

// A refused choice comes back as no value, which is kept apart from an empty text; the logo button
// merges the two with value_or.
std::optional<QString> elegirArchivo(const QString& filtro) {
    return ElegirArchivoParaLeer(QStringLiteral("Seleccionar la Base de Datos"), filtro);
}

// A refusal of the database is raised as it is, to be shown once by the step's error box.
void abrirFila(ado::RecordsetPtr& rs, const QString& idLogo) {
    // Callers here pass only the fixed ids "LOGOEMPRESA" and "FONDO", compared against the trimmed
    // IDLOGO.
    kv::DB_Dll& db = kv::gDB();
    {
        // The refusal is silenced while opening and raised afterwards, so it reaches the step's
        // error box once instead of also being shown by the database layer.
        const kv::DB_Dll::RechazosCallados callados(db);
        db.AbrirRecordset(
            QStringLiteral("SELECT * FROM TA_LOGOS WHERE LTRIM(RTRIM(IDLOGO)) = '") + idLogo + u'\'', rs,
            nullptr, ado::adOpenDynamic, ado::adLockOptimistic, -1, true);
    }
    // An open recordset is success even with no rows; vacia tells that case apart.
    if (rs && rs->state() == ado::adStateOpen) return;
    // The database's own refusal is preferred; the generic error covers an open that failed
    // without one.
    if (const auto& rechazo = db.RechazoApertura()) throw *rechazo;
    throw core::AppError(kErrorRutaArchivo, QStringLiteral("No se pudo abrir TA_LOGOS"));
}

bool abierta(const ado::RecordsetPtr& rs) { return rs && rs->state() == ado::adStateOpen; }

// Both BOF and EOF mean no rows; this needs an open recordset, which abrirFila guarantees or
// throws.
bool vacia(const ado::RecordsetPtr& rs) { return rs->bof() && rs->eof(); }

// The logo row, added with its path when missing; an existing row keeps its path.
void filaDelLogo(ado::RecordsetPtr& rs, const QString& ruta) {
    abrirFila(rs, QStringLiteral("LOGOEMPRESA"));
    if (vacia(rs)) {
        rs->addNew();
        rs->fields(QStringLiteral("IDLOGO")).setValue(QStringLiteral("LOGOEMPRESA"));
        rs->fields(QStringLiteral("ruta")).setValue(ruta);
    } else {
        // The existing row keeps its stored "ruta"; only its bytes are replaced later by
        // guardarImagen.
        rs->moveFirst();
    }
}

// A row that could not be opened has had its box: its picture is not a second failure.
void guardarImagen(ado::RecordsetPtr& rs, const QString& ruta) {
    // This is reached closed only when abrirFila threw and the operator chose the next step.
    if (!abierta(rs)) return;
    GuardarImagenEnCampo(rs->fields(QStringLiteral("imagen")), ruta);
    // Writes the added or edited row; without it, addNew and setValue stay pending in the
    // recordset.
    rs->update();
}

void mostrarLogo(PantallaLogo& p) {
    // CargarPicture throws on an unreadable file, so a missing logo.jpg fails this step instead of
    // showing nothing.
    p.imglogo = CargarPicture(RutaAbsoluta(p.RutaImagenes + kArchivoLogo));
    Escalar_Imagen(p.imglogo, p.PicLogo);
}

} // namespace

void CmdBuscarLogo_Click(PantallaLogo p) {
    const QString elegido =
        elegirArchivo(QStringLiteral("Imagenes(*.jpg)|*.jpg|Todos los archivos (*.*)|*.*"))
            .value_or(QString());
    // Both a refused choice and an empty one end here without touching files or rows.
    if (elegido.isEmpty()) return;
    QString grabado;
    QString logo;
    bool miniaturas = false;
    core::runSteps({
                       [&] { GrabarImagenYMiniaturas(p.RutaImagenes, elegido, kLogo, 0, grabado, true); },
                       [&] { logo = RutaAbsoluta(p.RutaImagenes) + kArchivoLogo; },
                       [&] {
                           // The box is emptied before loading, so a failed load leaves no stale
                           // picture from the previous logo.
                           p.imglogo = QPixmap();
                           if (p.PicLogo) p.PicLogo->clear();
                           p.imglogo = CargarPicture(logo);
                           Escalar_Imagen(p.imglogo, p.PicLogo);
                       },
                       [&] { filaDelLogo(p.RsLogos, logo); },
                       [&] { guardarImagen(p.RsLogos, logo); },
                       [&] { miniaturas = GrabarFotoDeCodigo(p.RutaImagenes, logo, kLogo); },
                       [&] {
                           // The logo is shown again only when GrabarFotoDeCodigo reports success.
                           if (miniaturas) mostrarLogo(p);
                       },
                   },
                   cuadroDeError(QStringLiteral("CmdBuscarLogo_Click")));
}

bool CmdPegar_Click(PantallaLogo p) {
    QString temporal;
    QString logo;
    // The runner's result is returned as is: false when the error box's answer left the steps.
    return core::runSteps({
                              [&] { p.imglogo = ImagenDelPortapapeles(); },
                              [&] { temporal = RutaImagenPegada(p.RutaImagenes, kTemporal); },
                              [&] { GrabarImagenPegada(p.imglogo, p.RutaImagenes, kTemporal); },
                              [&] {
                                  // The temporary bitmap file is the source for the logo; the row
                                  // below stores logo.jpg, not the temporary file.
                                  if (GrabarFotoDeCodigo(p.RutaImagenes, temporal, kLogo)) mostrarLogo(p);
                              },
                              [&] {
                                  logo = RutaAbsoluta(p.RutaImagenes + kArchivoLogo);
                                  filaDelLogo(p.RsLogos, logo);
                              },
                              [&] { guardarImagen(p.RsLogos, logo); },
                          },
                          cuadroDeError(QString()));
}

void CmdQuitarLogo_Click(PantallaLogo p) {
    // Every failure is answered with ignore, so each step runs even after an earlier one fails.
    const auto seguir = [](const core::AppError&) { return int(core::kIgnore); };
    std::vector<core::Step> pasos = {
        [&] {
            p.imglogo = QPixmap();
            Escalar_Imagen(p.imglogo, p.PicLogo);
        },
        [&] {
            abrirFila(p.RsLogos, QStringLiteral("LOGOEMPRESA"));
            // Only the freshly reopened "LOGOEMPRESA" row is deleted; with no such row, nothing is
            // removed.
            if (!vacia(p.RsLogos)) {
                p.RsLogos->moveFirst();
                p.RsLogos->deleteCurrent();
            }
        },
    };
    // Each name is a string literal captured by value, so it outlives the loop; p is captured by
    // reference, which holds because runSteps runs before this function returns.
    for (const char* nombre : {"\\logo.jpg", "\\logo.jpeg", "\\logo.gif", "\\logo.bmp"}) {
        pasos.push_back([&p, nombre] {
            const QString ruta =
                qinw::util().AgregarBarra(station::programFolder()) + p.RutaImagenes + QLatin1String(nombre);
            const QString nativa = station::nativePath(ruta);
            const QString carpeta = station::nativePath(RutaAbsoluta(p.RutaImagenes));
            // A path that resolves outside the image folder is skipped, so no file beyond it is
            // deleted.
            if (!DentroDeCarpeta(nativa, carpeta)) return;
            if (kv::ExisteArchivo(ruta)) core::removeFileUnder(RaizDeEscritura(carpeta), nativa);
        });
    }
    core::runSteps(pasos, seguir);
}

void CmdExaminar_Click(ado::RecordsetPtr& RsLogos, QLabel* Imagen1) {
    const std::optional<QString> eleccion = elegirArchivo(QStringLiteral("Todos los archivos (*.*)|*.*"));
    // A refused choice is no choice at all: the shown background and its row stay as they are.
    if (!eleccion) return;
    const QString elegido = *eleccion;
    bool terminado = false;
    core::runSteps({
                       [&] {
                           // An empty choice clears the box but goes on, so an existing "FONDO"
                           // row is still replaced by one with an empty path.
                           if (elegido.isEmpty()) {
                               if (Imagen1) Imagen1->clear();
                               return;
                           }
                           const QPixmap fondo = CargarPicture(elegido);
                           if (Imagen1) Imagen1->clear();
                           Escalar_Imagen(fondo, Imagen1);
                       },
                       [&] { abrirFila(RsLogos, QStringLiteral("FONDO")); },
                       [&] {
                           // A failed open that the operator skipped leaves nothing to write.
                           if (!abierta(RsLogos)) {
                               terminado = true;
                               return;
                           }
                           if (!vacia(RsLogos)) {
                               RsLogos->moveFirst();
                               RsLogos->deleteCurrent();
                           } else if (elegido.isEmpty()) {
                               terminado = true;
                               return;
                           }
                           // The new row carries the chosen path, empty included; the next step
                           // stores its bytes, or a null for an empty path.
                           RsLogos->addNew();
                           RsLogos->fields(QStringLiteral("IDLOGO")).setValue(QStringLiteral("FONDO"));
                           RsLogos->fields(QStringLiteral("ruta")).setValue(elegido);
                       },
                       [&] {
                           if (!terminado) guardarImagen(RsLogos, elegido);
                       },
                   },
                   cuadroDeError(QStringLiteral("CmdBuscarLogo_Click")));
}

} // namespace images

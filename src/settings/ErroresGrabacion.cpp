/*
 * Turns a failed settings save into a thrown error and shows the error that ends it. The throwing
 * helpers pass their work to the shared connection from kv::gDB() or to kv's setting writer.
 * InformarErrorDeGrabacion then picks between the conversion message and the masked text.
 */
#include "settings/ErroresGrabacion.h"

#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"
#include "platform/core/Text.h"
#include "platform/ui/Interaction.h"

#include <algorithm>

namespace settings {

// The data layer raises the first recorded error for every transaction owner (the accounting rules too).
void FallarConErrorDeConexion(const QString& porDefecto) { kv::gDB().LanzarPrimerError(porDefecto); }

void EjecutarOFallar(const QString& sql) { kv::gDB().EjecutarOLanzar(sql); }

void GrabaCfgOFallar(const QString& clave, const QString& valor, const QString& valorAux) {
    kv::GrabaCfgOLanzar(clave, valor, valorAux);
}

void GrabaCfgAparte(kv::Transaccion& t, const QString& clave, const QString& valor, const QString& valorAux) {
    if (t.Rechazado(clave)) return;
    t.PasoAparte(QStringLiteral("Opción ") + clave, {clave},
                 [&] { GrabaCfgOFallar(clave, valor, valorAux); });
}

bool EsErrorDeConversion(long nativo, const QString& descripcion) {
    const long numeros[] = {1010, ado::native::kConversion, 241, 8114};
    // A listed native number decides on its own. Otherwise the description's prefix is checked,
    // case ignored, so a native number of 0 can still match by text.
    if (std::find(std::begin(numeros), std::end(numeros), nativo) != std::end(numeros)) return true;
    return descripcion.startsWith(QLatin1String("Conversion failed"), Qt::CaseInsensitive) ||
           descripcion.startsWith(QLatin1String("Error converting data type"), Qt::CaseInsensitive);
}

bool InformarErrorDeGrabacion(const core::AppError& error, const QString& campo) {
    kv::DB_Dll& db = kv::gDB();
    long nativo = 0;
    // An ado::Error carries its own native number. Any other AppError falls back to the
    // connection's first recorded error. With no connection or no errors, nativo stays 0 and only
    // the description decides.
    if (const auto* e = dynamic_cast<const ado::Error*>(&error))
        nativo = e->nativeError();
    else if (db.gCnn && !db.gCnn->errors().empty())
        nativo = db.gCnn->errors()[0].nativeError;

    if (EsErrorDeConversion(nativo, error.description())) {
        ui::interaction().messageBox(
            QStringLiteral("Verifique las siguientes opciones: ") + core::kCrLf + core::kCrLf +
                QStringLiteral("1) Ha ingresado letras donde debe ingresar numeros") + core::kCrLf +
                core::kCrLf + QStringLiteral("2) Debe ingresar una fecha y el formato es incorrecto") +
                core::kCrLf + core::kCrLf + QStringLiteral("En el campo: ") + campo +
                // The words of the transaction's owner that nothing of the save was stored.
                (error.description().contains(kv::NadaGrabado())
                     ? core::kCrLf + core::kCrLf + kv::NadaGrabado()
                     : QString()),
            ui::kCritical | ui::kOkOnly, QStringLiteral("Error en conversion de datos "));
        // Cleared so the handled conversion error is not raised again as the connection's first
        // error by a later FallarConErrorDeConexion.
        if (db.gCnn) db.gCnn->errors().clear();
        return true;
    }
    // Any other error shows its masked text with only an OK button, and returns false so the
    // caller leaves the field unmarked.
    ui::interaction().messageBox(ado::maskSecrets(error.description()), ui::kOkOnly);
    return false;
}

} // namespace settings

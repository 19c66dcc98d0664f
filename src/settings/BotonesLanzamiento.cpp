/*
 * Adds two buttons to the settings form and joins each click to its action: one renames through
 * the form's hook, and one prints the cancel-key card. Each action reads its box's text when it is
 * clicked, not when it is connected.
 */
#include "settings/BotonesLanzamiento.h"

#include "data/DB_Dll.h"
#include "data/Globals.h"
#include "platform/qinw/QinWReporte.h"
#include "platform/qinw/QinWUtil.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "settings/BotonJunto.h"
#include "settings/FormularioConfiguracion.h"

#include <QLineEdit>
#include <QPushButton>

namespace settings {

void ConectarBotonesLanzamiento(FormularioConfiguracion& f) {
    FormularioConfiguracion* form = &f;
    QPushButton* bases = botonAlFinal(f.txt(QStringLiteral("NOMBRE")), QStringLiteral("CmdBases"),
                                      QStringLiteral("&Cambiar Nombre a pantalla de acceso"));
    // Only the form pointer is captured, so each click reads the "NOMBRE" box as it is at that
    // moment.
    ui::connect(bases, &QPushButton::clicked, form, [form] { CmdBases_Click(*form); });
    QPushButton* imprimir = botonDebajoDe(f.txt(QStringLiteral("TPV_ClaveCancelar")),
                                          QStringLiteral("CmdImprimirTjt"), QStringLiteral("&Imprimir"));
    ui::connect(imprimir, &QPushButton::clicked, form, [form] { CmdImprimirTjt_Click(*form); });
}

void CmdBases_Click(FormularioConfiguracion& f) {
    // The program's window installs the rename; a form without it says so instead of doing nothing.
    if (!ui::hookInstalled(bool(f.RenombrarBaseArchivo),
                           QStringLiteral("El cambio de nombre de la pantalla de acceso")))
        return;
    QString nombre = f.txt(QStringLiteral("NOMBRE"))->text();
    // The rename may fill in this computer for an empty server; the shared connection keeps its own.
    QString servidor = kv::gDB().gServidor;
    f.RenombrarBaseArchivo(nombre, kv::gDB().gDBName, servidor);
}

QString FormulaTarjetaCancelacion(const QString& clave) {
    QString literal = clave;
    // Doubling each quote keeps the key inside the literal. For example, the key O'Neil gives
    // cbar='O''Neil'.
    literal.replace(QLatin1String("'"), QLatin1String("''"));
    return QStringLiteral("cbar='") + literal + QLatin1Char('\'');
}

void CmdImprimirTjt_Click(FormularioConfiguracion& f) {
    const QString archivo =
        qinw::util().AgregarBarra(station::programFolder()) + QStringLiteral("ETIQUETAS_CAJA.RPT");
    // The key is taken as typed, untrimmed, so any spaces around it become part of the printed
    // formula.
    const QString clave = f.txt(QStringLiteral("TPV_ClaveCancelar"))->text();
    qinw::reporte().ImprimirReporte(archivo, {QString()}, QString(), kv::gConexionReportes,
                                    FormulaTarjetaCancelacion(clave));
}

} // namespace settings

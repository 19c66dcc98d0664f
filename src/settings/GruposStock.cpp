#include "settings/GruposStock.h"

#include "config/Cfg.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/qinw/QinWUtil.h"
#include "settings/FormularioConfiguracion.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>

namespace settings {

namespace {

using ado::quoteLiteral;

struct UnidadMadera {
    const char* clave;
    const char* descripcion;
};

const UnidadMadera kUnidades[] = {
    {"MAD_P2", "Pie Cuadrado"},
    {"MAD_ML", "Metro Lineal"},
    {"MAD_M2", "Metro Cuadrado"},
    {"MAD_TIRAS", "Unidad física de las Maderas (Tiras, Tablas, Listones)"},
    {"MAD_HOJAS", "Unidad física de las Placas (Hojas)"},
};

} // namespace

QStringList ClavesNombresGruposStock() {
    QStringList claves;
    for (int grupo = 1; grupo <= 4; ++grupo) claves << QStringLiteral("Stock_Grupo%1_Nombre").arg(grupo);
    return claves;
}

QString SentenciaRenombrarGrupos(const FormularioConfiguracion& form) {
    // Every renamed group maps its old name to its new one inside a single CASE, so a name that one
    // group gives up and another takes is never renamed twice.
    QStringList casos;
    QStringList anteriores;
    const QStringList claves = ClavesNombresGruposStock();
    // A stored name the database refuses to give now decides nothing either: the refusal ends the
    // rename once, without a box of its own (inside the Accept's transaction it has ended the save).
    const kv::DB_Dll::RechazosCallados callados(kv::gDB());
    for (int grupo = 1; grupo <= 4; ++grupo) {
        const QString& clave = claves[grupo - 1];
        if (form.NoLeida(clave)) continue;
        const QString anterior = kv::Cfg(clave).trimmed();
        if (const auto& rechazo = callados.Rechazo()) throw *rechazo;
        if (anterior.isEmpty()) continue;
        const QLineEdit* caja = form.txt(QStringLiteral("Stock_Grupo%1_nombre").arg(grupo));
        if (!caja) continue;
        // Trimmed as the save stores the setting, so the units keep matching their group's name.
        const QString nuevo = caja->text().trimmed();
        if (nuevo == anterior) continue;
        casos << QStringLiteral("WHEN ") + quoteLiteral(anterior) + QStringLiteral(" THEN ") +
                     quoteLiteral(nuevo);
        anteriores << quoteLiteral(anterior);
    }
    if (casos.isEmpty()) return {};
    return QStringLiteral("UPDATE V_TA_UNIDADNEGOCIO SET GRUPO = CASE GRUPO ") +
           casos.join(QLatin1Char(' ')) + QStringLiteral(" END WHERE GRUPO IN (") +
           anteriores.join(QStringLiteral(", ")) + QLatin1Char(')');
}

bool RenombrarGruposDepositos(FormularioConfiguracion& form) {
    const QString sentencia = SentenciaRenombrarGrupos(form);
    return sentencia.isEmpty() || kv::gDB().EjecutaConsultaSQL(sentencia);
}

namespace {

// Each unit is looked for and added on its own: inside t as a step of its own, else throwing.
void crearUnidades(FormularioConfiguracion& form, kv::Transaccion* t) {
    const QCheckBox* maderera = form.chk(QStringLiteral("Maderera"));
    if (form.NoLeida(QStringLiteral("Maderera")) || !maderera || maderera->checkState() != Qt::Checked)
        return;
    kv::DB_Dll& db = kv::gDB();
    for (const UnidadMadera& u : kUnidades) {
        if (form.NoLeida(QString::fromLatin1(u.clave))) continue;
        const QLineEdit* caja = form.txt(QString::fromLatin1(u.clave));
        if (!caja || caja->text().trimmed().isEmpty()) continue;
        const QString codigo = qinw::util().FormatoCodigo(caja->text(), 4);
        const auto crear = [&] {
            bool existe = false;
            {
                // A lookup the database refuses fails the unit once, as a refused insert does.
                const kv::DB_Dll::RechazosCallados callados(db);
                existe = db.ExisteEnTabla(QStringLiteral("V_TA_UNIDAD"), codigo, QStringLiteral("IDUNIDAD"),
                                          nullptr, 8);
                if (const auto& rechazo = callados.Rechazo()) throw *rechazo;
            }
            if (existe) return;
            db.EjecutarOLanzar(QStringLiteral("INSERT INTO V_TA_UNIDAD (IDUNIDAD,DESCRIPCION) VALUES(") +
                               quoteLiteral(codigo) + QLatin1Char(',') +
                               quoteLiteral(QString::fromUtf8(u.descripcion)) + QLatin1Char(')'));
        };
        if (t)
            t->PasoAparte(QStringLiteral("Unidad ") + codigo.trimmed() + QStringLiteral(" de la maderera"),
                          crear);
        else
            crear();
    }
}

} // namespace

void CrearUnidadesMaderera(FormularioConfiguracion& form) { crearUnidades(form, nullptr); }

void CrearUnidadesMaderera(kv::Transaccion& t, FormularioConfiguracion& form) { crearUnidades(form, &t); }

QStringList ClavesMaderera() {
    QStringList claves{QStringLiteral("Maderera")};
    for (const UnidadMadera& u : kUnidades) claves << QString::fromLatin1(u.clave);
    return claves;
}

} // namespace settings

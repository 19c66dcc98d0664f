/*
 * Loads and saves the membership of the four stock groups of deposits. CargarGruposDepositos reads
 * each group's comma-separated setting and fills the hidden member lists, one item per deposit,
 * selecting the members. CargarUnegGrupos lists the business units that carry each group's name.
 * On save, IdsDelGrupo and SentenciasGruposDepositos turn the selections back into SQL statements,
 * and GrabarGruposDepositos sends them in one transaction. It refuses to write at all when the
 * load could not read what the lists depend on.
 */
#include "settings/GruposDepositos.h"

#include "config/Cfg.h"
#include "config/Utilidades.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/ado/Ado.h"
#include "platform/core/StepRunner.h"
#include "platform/qinw/QinWUtil.h"
#include "settings/ErroresGrabacion.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/Menus.h"

#include <QLineEdit>
#include <QListWidget>
#include <QStringList>

#include <optional>

namespace settings {

namespace {

using ado::quoteLiteral;

// The number of groups: it bounds every loop here, and the setting keys are numbered 1 to kGrupos.
constexpr int kGrupos = 4;

// For example, group 2 gives "STOCK_GRUPO2_DEPOSITOS", the key that both the load and the save use
// for that group.
QString claveMiembros(int grupo) { return QStringLiteral("STOCK_GRUPO%1_DEPOSITOS").arg(grupo); }

// The text of the name box of group n (1 based) as typed; empty when the form has no such box.
QString nombreGrupo(const FormularioConfiguracion& form, int grupo) {
    const QLineEdit* caja = form.txt(QStringLiteral("Stock_Grupo%1_nombre").arg(grupo));
    return caja ? caja->text() : QString();
}

QString codigo(const QString& id) { return qinw::util().FormatoCodigo(id, 4); }

// Reads the id kept in the item's data rather than parsing the displayed "id - descripcion" text.
QString idDe(const QListWidgetItem* item) { return item->data(kRolIdDeposito).toString(); }

} // namespace

void CargarGruposDepositos(FormularioConfiguracion& form) {
    QList<QStringList> miembros;
    for (int n = 1; n <= kGrupos; ++n) {
        QString valor = kv::Cfg(claveMiembros(n));
        QStringList ids;
        kv::SepararTexto(valor, QStringLiteral(","), ids);
        ids.removeLast(); // the splitter's closing empty element
        // Both sides of the later match pass through codigo, so a stored id and a deposit id
        // compare in the same code form.
        for (QString& id : ids) id = codigo(id);
        miembros << ids;
    }

    // Loaded again (back from the advanced editor, say), the lists start over: a deposit removed since
    // the last load must not stay behind to be saved again.
    for (QListWidget* lista : form.lst_GRUPO) lista->clear();

    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    db.AbrirRecordset(
        QStringLiteral("select iddeposito, descripcion from @admin_v_ta_deposito order by iddeposito"), rs);
    // When the deposit query fails, the lists stay empty after the clear above and nothing is
    // selected.
    if (!rs || rs->state() != ado::adStateOpen) return;
    qinw::QinWUtil& util = qinw::util();
    for (; !rs->eof(); rs->moveNext()) {
        const QString id = util.SinNulo(rs->fields(QStringLiteral("IdDeposito")).value());
        const QString texto = id.trimmed() + QStringLiteral(" - ") +
                              util.SinNulo(rs->fields(QStringLiteral("descripcion")).value());
        // One item per deposit goes into every list, in query order, so the lists stay parallel;
        // only the list at index n uses group n+1's members.
        for (int n = 0; n < form.lst_GRUPO.size() && n < miembros.size(); ++n) {
            auto* item = new QListWidgetItem(texto, form.lst_GRUPO[n]);
            item->setData(kRolIdDeposito, id);
            item->setSelected(kv::BuscarEnArreglo(miembros[n], codigo(id), 0) >= 0);
        }
    }
    db.CierraRecordset(rs);
}

void CargarUnegGrupos(FormularioConfiguracion& form) {
    kv::DB_Dll& db = kv::gDB();
    qinw::QinWUtil& util = qinw::util();
    for (int n = 0; n < form.lstUnegG.size() && n < kGrupos; ++n) {
        QListWidget* lista = form.lstUnegG[n];
        lista->clear();
        const QString nombre = nombreGrupo(form, n + 1);
        // A group without a name has no units: the blank would list every unit that has no group.
        if (nombre.trimmed().isEmpty()) continue;
        ado::RecordsetPtr rs;
        db.AbrirRecordset(QStringLiteral("SELECT * FROM V_TA_UNIDADNEGOCIO WHERE GRUPO=") +
                              quoteLiteral(nombre) + QStringLiteral(" ORDER BY CODIGO"),
                          rs);
        if (rs && rs->state() == ado::adStateOpen) {
            for (; !rs->eof(); rs->moveNext())
                lista->addItem(util.SinNulo(rs->fields(QStringLiteral("codigo")).value()) + u'-' +
                               util.SinNulo(rs->fields(QStringLiteral("Descripcion")).value()));
        }
        db.CierraRecordset(rs);
    }
}

QStringList ClavesGruposDepositos() {
    QStringList claves;
    for (int n = 1; n <= kGrupos; ++n) claves << claveMiembros(n);
    return claves;
}

QStringList SentenciasGruposDepositos(const FormularioConfiguracion& form) {
    QStringList sentencias;
    for (int n = 1; n <= kGrupos; ++n)
        sentencias << QStringLiteral(" UPDATE ta_configuracion SET VALOR ='' where clave=") +
                          quoteLiteral(claveMiembros(n)) + u' ';
    sentencias << QStringLiteral(" update v_ta_deposito set grupo = '' ");
    // Groups are written in ascending order. A deposit selected in several lists therefore keeps
    // the name written last, which is the highest-numbered group's name.
    for (int n = 1; n <= kGrupos && n <= form.lst_GRUPO.size(); ++n) {
        const QListWidget* lista = form.lst_GRUPO[n - 1];
        const QString nombre = nombreGrupo(form, n).trimmed();
        for (int fila = 0; fila < lista->count(); ++fila) {
            const QListWidgetItem* item = lista->item(fila);
            if (!item->isSelected()) continue;
            sentencias << QStringLiteral("update v_ta_deposito set grupo = ") + quoteLiteral(nombre) +
                              QStringLiteral(" where iddeposito = ") + quoteLiteral(idDe(item));
        }
        const QString ids = IdsDelGrupo(form, n);
        if (ids.isEmpty()) continue;
        // The row is deleted before it is inserted, so the key holds exactly one row with the new
        // ids whether or not a row existed before.
        sentencias << QStringLiteral("DELETE ta_configuracion where clave=") +
                          quoteLiteral(claveMiembros(n)) + u' ';
        sentencias << QStringLiteral("INSERT into ta_configuracion (grupo,clave,valor) values('DATOS',") +
                          quoteLiteral(claveMiembros(n)) + u',' + quoteLiteral(ids) + u')';
    }
    return sentencias;
}

QString IdsDelGrupo(const FormularioConfiguracion& form, int grupo) {
    // Out-of-range group numbers give an empty string, and the caller treats that the same as a
    // group with no members.
    if (grupo < 1 || grupo > form.lst_GRUPO.size()) return {};
    const QListWidget* lista = form.lst_GRUPO[grupo - 1];
    QStringList ids;
    for (int fila = 0; fila < lista->count(); ++fila)
        if (lista->item(fila)->isSelected()) ids << idDe(lista->item(fila)).trimmed();
    return ids.join(u',');
}

bool GrabarGruposDepositos(FormularioConfiguracion& form) {
    // Lists the load could not fill would empty every group: the groups stay as stored (the load said
    // what it could not read).
    if (form.DepositosNoLeidos) return false;
    // A single unreadable group key is enough to block the whole save, because the statements
    // blank all four groups.
    for (const QString& clave : ClavesGruposDepositos())
        if (form.NoLeida(clave)) return false;
    const QStringList sentencias = SentenciasGruposDepositos(form);

    bool grabado = false;
    // Captures sentencias and grabado by reference. grabado is set only when EjecutarEnTransaccion
    // returns, so it holds the result of the last attempt.
    const core::Step grabar = [&] {
        kv::DB_Dll& db = kv::gDB();
        grabado =
            kv::EjecutarEnTransaccion(db, QStringLiteral("Grabar grupos de depósitos"),
                                      [&](kv::Transaccion&) { kv::EjecutarSentencias(db, sentencias); });
    };
    // The transaction is all or nothing: Retry writes it all again, any other answer leaves it unwritten.
    core::runSteps({grabar}, [](const core::AppError& error) {
        const int respuesta = qinw::util().MostrarError(error, 0, QStringLiteral("Form_grabar"));
        // Only kRetry is passed back as is; every other answer the dialog returns is turned into
        // kAbort.
        return respuesta == core::kRetry ? respuesta : int(core::kAbort);
    });
    return grabado;
}

} // namespace settings

#include "settings/GrabarCfg.h"

#include "config/Cartel.h"
#include "config/CeldasGrilla.h"
#include "config/Cfg.h"
#include "config/IniPuesto.h"
#include "config/Reportes.h"
#include "data/DB_Dll.h"
#include "data/Transaccion.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Clock.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWIni.h"
#include "platform/station/Station.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/Widgets.h"
#include "settings/CierreCaja.h"
#include "settings/DestinosValores.h"
#include "settings/EdicionGrillas.h"
#include "settings/ErroresGrabacion.h"
#include "settings/FormularioConfiguracion.h"
#include "settings/GruposDepositos.h"
#include "settings/GruposStock.h"
#include "settings/Menus.h"
#include "settings/ValidacionCampos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>
#include <QTextEdit>

#include <functional>
#include <optional>

namespace settings {

namespace {

using ado::quoteLiteral;

const QString kActualizando = QStringLiteral("Actualizando Datos");
using core::kCrLf;

QString campoDe(const QWidget* w) { return w->property(ui::kDataField).toString(); }
bool noLeido(const QWidget* w) { return w && w->property(kNoLeido).toBool(); }
QString tagDe(const QWidget* w) { return w->property(ui::kTag).toString(); }

QString grupoDeTag(const QString& tag) {
    const QString t = tag.trimmed();
    return t.isEmpty() ? QStringLiteral("DATOS") : t.toUpper();
}

bool esCboIBXTC(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) && core::sameText(w->objectName(), QLatin1String("cboIBXTC"));
}

// The controls the generic pass writes as TA_CONFIGURACION rows.
bool escribeFila(const QWidget* w) {
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QLineEdit*>(w) || esCboIBXTC(w))
        return !campoDe(w).trimmed().isEmpty();
    return false;
}

QString valorActual(const QWidget* w) {
    if (const auto* c = qobject_cast<const QCheckBox*>(w)) return QString::number(valorCasilla(c));
    if (const auto* t = qobject_cast<const QLineEdit*>(w)) return t->text().trimmed();
    if (const auto* c = qobject_cast<const QComboBox*>(w)) return c->currentText().trimmed();
    return {};
}

// What the load gave the control: the value it recorded, else what the load would give now.
QString valorCargado(const QWidget* w) {
    const QVariant recordado = w->property(kValorCargado);
    if (recordado.isValid()) return recordado.toString().trimmed();
    const QString guardado = kv::Cfg(campoDe(w).trimmed()).trimmed();
    if (qobject_cast<const QCheckBox*>(w))
        return core::sameText(guardado, QLatin1String("SI")) ? QStringLiteral("1") : QStringLiteral("0");
    return guardado;
}

// A key carried by several controls is written once: by the last of them whose value the user
// changed, or by the last of them when none changed. The others are left out of the pass.
QSet<const QWidget*> controlesOmitidos(const QList<QWidget*>& controles) {
    QHash<QString, QList<const QWidget*>> porClave;
    for (const QWidget* w : controles) {
        if (escribeFila(w)) porClave[campoDe(w).trimmed().toUpper()] << w;
    }
    QSet<const QWidget*> omitidos;
    for (const QList<const QWidget*>& lista : std::as_const(porClave)) {
        if (lista.size() < 2) continue;
        const QWidget* escritor = lista.last();
        for (const QWidget* w : lista) {
            if (valorActual(w) != valorCargado(w)) escritor = w;
        }
        for (const QWidget* w : lista) {
            if (w != escritor) omitidos.insert(w);
        }
    }
    return omitidos;
}

void aviso(const QString& l1, const std::optional<QString>& l2 = std::nullopt,
           const std::optional<QString>& l3 = std::nullopt) {
    bool cancelado = false;
    const auto comoVariante = [](const std::optional<QString>& l) {
        return l ? std::optional<QVariant>(*l) : std::nullopt;
    };
    kv::gCartel().CartelMostrar(cancelado, QVariant(l1), comoVariante(l2), comoVariante(l3));
}

// A cell's text as the save stores it: trimmed.
QString celda(const QTableWidget* grilla, int fila, int columna) {
    return kv::TextoCelda(grilla, fila, columna).trimmed();
}

// Text with its lines ended by CR LF, whatever the box holds.
QString conCrLf(const QString& texto) {
    QString t = texto;
    t.replace(kCrLf, QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(u'\n', kCrLf);
    return t;
}

} // namespace

struct Grabacion::Estado {
    // The control being saved, for the message of a failure.
    const QWidget* controlActual = nullptr;
    // Whether the pass met the restaurant box: its entry is settled after the sales module's switch,
    // which would override it.
    bool restaurante = false;
    // The workstation's own boxes the pass met, for the INI once the rows are in.
    QList<std::pair<QString, int>> casillasPuesto;
    // The controls the pass leaves out, decided before anything is written.
    QSet<const QWidget*> omitidos;
    // The rows the pass left to the quiet steps after it that write the same settings, by key upper-cased.
    QHash<QString, FilaVinculada> filasDiferidas;

    std::optional<FilaVinculada> diferida(const QString& clave) const {
        const auto fila = filasDiferidas.constFind(clave.trimmed().toUpper());
        return fila == filasDiferidas.cend() ? std::nullopt : std::optional(*fila);
    }
    // Such a step: the setting with the row the pass left it, as one step of t.
    void opcion(kv::Transaccion& t, const QString& clave, const QString& valor) {
        GrabaOpcionConSuFila(t, diferida(clave), clave, valor);
    }
};

namespace {

QString textoDe(const FormularioConfiguracion& f, const QString& clave) {
    const QLineEdit* caja = f.txt(clave);
    return caja ? caja->text().trimmed() : QString();
}

// One bound check box's row, and the menu entries its key switches: each switch a step of its own in
// t, which a refusal rolls back alone.
void grabarCasilla(kv::Transaccion& t, const QCheckBox* casilla, const QString& clave,
                   const FormularioConfiguracion& f, bool& restaurante,
                   const std::function<void(const FilaVinculada&)>& grabarFila) {
    const int valor = valorCasilla(casilla);
    aviso(kActualizando, tagDe(casilla).trimmed(), QStringLiteral("CheckBox"));
    grabarFila(
        {clave, valor == 1 ? QStringLiteral("SI") : QStringLiteral("NO"), grupoDeTag(tagDe(casilla)), false});

    const QString claveTitulo = ClaveTituloModulo(clave);
    if (!claveTitulo.isEmpty()) {
        // A module code the load could not read names no entries: its box is blank.
        if (!f.NoLeida(claveTitulo)) HabilitarModulo(t, valor, textoDe(f, claveTitulo));
    } else if (core::sameText(clave, QLatin1String("UsaFacturacionPorLote"))) {
        HabilitarMenusPorLote(t, valor);
    } else if (core::sameText(clave, QLatin1String("UsaModuloRestaurante"))) {
        restaurante = true; // whichever way the box stands
    }
}

void porLoteComoGuardado(kv::Transaccion& t, const QString& clave) {
    const bool si = core::sameText(kv::Cfg(clave).trimmed(), QLatin1String("SI"));
    HabilitarMenusPorLote(t, si ? 1 : 0);
}

void grabarTexto(const QLineEdit* texto, const std::function<void(const FilaVinculada&)>& grabarFila) {
    const QString clave = campoDe(texto).trimmed();
    aviso(kActualizando, clave, QStringLiteral("TextBox"));
    grabarFila({clave, texto->text().trimmed(), grupoDeTag(tagDe(texto)), true});
}

// A setting a step after the pass writes on its own (a quiet step each, GrabaOpcionConSuFila).
struct OpcionAparte {
    QString clave;
    QString valor;
};

// What the steps after the pass write, each decided as that step decides it.
QList<OpcionAparte> opcionesFijas(const FormularioConfiguracion& f) {
    QList<OpcionAparte> opciones;
    if (!f.NoLeida(QStringLiteral("CONDIVAEMPRESA")))
        opciones.append({QStringLiteral("CONDIVA"), textoDe(f, QStringLiteral("CONDIVAEMPRESA"))});
    if (f.CmbImportaMov && !f.NoLeida(QStringLiteral("ImportaMov")))
        opciones.append({QStringLiteral("ImportaMov"), f.CmbImportaMov->currentText().trimmed()});
    // A grayed box counts as checked here.
    if (const QCheckBox* panol = f.chk(QStringLiteral("ValidaCantidadPañol")); panol && !noLeido(panol)) {
        opciones.append({QStringLiteral("ValidaCantidadPañol"),
                         panol->checkState() != Qt::Unchecked ? QStringLiteral("SI") : QStringLiteral("NO")});
    }
    return opciones;
}

// The sales grid and, so that an account typed there is kept too, the purchase grid.
QList<const QTableWidget*> grillasImputacion(const FormularioConfiguracion& f) {
    QList<const QTableWidget*> grillas;
    for (const QTableWidget* grilla : {f.MSFlexGrid3, f.MSFlexGrid5})
        if (grilla) grillas << grilla;
    return grillas;
}

// A row whose setting the load read: its account is written.
bool imputacionAGrabar(const FormularioConfiguracion& f, const QTableWidget* grilla, int fila) {
    return !celda(grilla, fila, 0).isEmpty() && !f.NoLeida(celda(grilla, fila, 0));
}

QList<OpcionAparte> opcionesImputacion(const FormularioConfiguracion& f) {
    QList<OpcionAparte> opciones;
    for (const QTableWidget* grilla : grillasImputacion(f)) {
        for (int i = 1; i < grilla->rowCount(); ++i)
            if (imputacionAGrabar(f, grilla, i)) opciones.append({celda(grilla, i, 0), celda(grilla, i, 2)});
    }
    return opciones;
}

// A quantity the load did not read (refused, or a read before it refused) keeps its stored value; a box
// the load left with the generic value follows that value's mark.
QList<OpcionAparte> opcionesCierreCaja(const FormularioConfiguracion& f) {
    QList<OpcionAparte> opciones;
    for (int i = 0; i < f.TxtCantidad.size(); ++i) {
        const QLineEdit* caja = f.TxtCantidad[i];
        const QString clave = ClaveCantidad(f, i);
        if (noLeido(caja) || f.NoLeida(clave)) continue;
        opciones.append({clave, caja->text()});
    }
    return opciones;
}

const QString kMensajeCajero = QStringLiteral("TPV_MENSAJECAJERO");

// The settings the steps after the pass write on their own, upper-cased: the pass leaves their rows to
// those steps, so that one refused keeps the value it had, as its message says, instead of the one the
// pass wrote before it.
QSet<QString> clavesDeLosPasosPosteriores(const FormularioConfiguracion& f) {
    QSet<QString> claves;
    for (const QList<OpcionAparte>& opciones :
         {opcionesFijas(f), opcionesImputacion(f), opcionesCierreCaja(f)})
        for (const OpcionAparte& o : opciones) claves.insert(o.clave.trimmed().toUpper());
    if (!f.NoLeida(kMensajeCajero)) claves.insert(kMensajeCajero.toUpper());
    return claves;
}

// Why a file was not written, after the sentence that says what was not stored.
QString conMotivo(const QString& motivo) { return motivo.isEmpty() ? QString() : u' ' + motivo; }

// A text file the suite's other programs share: Windows-1252, CR LF.
void grabarArchivo(const QString& nombre, const QTextEdit* caja) {
    const QString ruta = station::programFile(nombre);
    const QByteArray contenido = core::toWindows1252(conCrLf(caja ? caja->toPlainText() : QString()) + kCrLf);
    if (QString error; !core::writeFileIfChanged(ruta, contenido, {}, &error))
        throw core::AppError(
            -1, QStringLiteral("No se pudo grabar el archivo ") + ruta + QStringLiteral(": ") + error);
}

} // namespace

Grabacion::Grabacion(FormularioConfiguracion& form) : f_(form), e_(std::make_unique<Estado>()) {
    e_->omitidos = controlesOmitidos(f_.controlesEnOrden());
}

Grabacion::~Grabacion() = default;

void GrabarFilaVinculada(const QString& clave, const QString& valor, const QString& grupo, bool esTexto) {
    kv::DB_Dll& db = kv::gDB();
    ado::RecordsetPtr rs;
    try {
        db.AbrirRecordset(
            QStringLiteral("SELECT * FROM TA_CONFIGURACION WHERE CLAVE = ") + quoteLiteral(clave) + u' ', rs,
            db.gCnn, ado::adOpenDynamic, ado::adLockOptimistic, -1, !esTexto);
    } catch (const core::AppError& rechazo) {
        // Inside the owner's body a refused read raises here: named, for the owner's one message.
        kv::LanzarLecturaRechazada(rechazo, clave);
    }
    // A closed recordset here means the link was lost, which the owner settles.
    db.ExigirAbierto(rs);
    try {
        const QDateTime ahora = core::now();
        if (rs->eof()) {
            rs->addNew();
            rs->fields(QStringLiteral("CLAVE")).setValue(clave.toUpper());
            if (esTexto) rs->fields(QStringLiteral("DESCRIPCION")).setValue(QStringLiteral("."));
            rs->fields(QStringLiteral("fechahora_grabacion")).setValue(ahora);
        } else {
            rs->fields(QStringLiteral("FechaHora_Modificacion")).setValue(ahora);
        }
        rs->fields(QStringLiteral("VALOR")).setValue(valor);
        rs->fields(QStringLiteral("GRUPO")).setValue(grupo);
        rs->update();
    } catch (const core::AppError&) {
        db.CierraRecordset(rs); // drops the pending change of this row
        throw;
    }
    db.CierraRecordset(rs);
}

void GrabaOpcionConSuFila(kv::Transaccion& t, const std::optional<FilaVinculada>& fila, const QString& clave,
                          const QString& valor, const QString& valorAux) {
    if (t.Rechazado(clave)) return;
    t.PasoAparte(QStringLiteral("Opción ") + clave, {clave}, [&] {
        if (fila) GrabarFilaVinculada(fila->clave, fila->valor, fila->grupo, fila->esTexto);
        GrabaCfgOFallar(clave, valor, valorAux);
    });
}

// Every bound value of the form in definition order; a key carried by several controls once.
void Grabacion::pasadaGenerica(kv::Transaccion& t) {
    const QList<QWidget*> controles = f_.controlesEnOrden();
    const QSet<const QWidget*>& omitidos = e_->omitidos;
    // A setting a quiet step may leave as stored keeps, when it does, the value it had: one a step before
    // the pass could not write is no row of the pass, and the row of one a step after it writes is written
    // by that step, in the same savepoint.
    const QSet<QString> posteriores = clavesDeLosPasosPosteriores(f_);
    e_->filasDiferidas.clear();
    const auto grabarFila = [&](const FilaVinculada& fila) {
        if (t.Rechazado(fila.clave)) return;
        if (posteriores.contains(fila.clave.toUpper()))
            e_->filasDiferidas.insert(fila.clave.toUpper(), fila);
        else
            GrabarFilaVinculada(fila.clave, fila.valor, fila.grupo, fila.esTexto);
    };
    e_->casillasPuesto.clear();
    e_->restaurante = false;
    for (const QWidget* w : controles) {
        if (omitidos.contains(w)) continue;
        const QString clave = campoDe(w).trimmed();
        // A setting the load could not read keeps its stored value: the box shows nothing of it. A box
        // marked after another setting it shows (a cash-closing quantity) counts too: that setting not
        // read, its blank is no value of this key either. The batch entries follow the setting kept, as
        // stored: the sales module's switch, which the pass runs first, sets them too.
        if (noLeido(w) || (!clave.isEmpty() && f_.NoLeida(clave))) {
            if (core::sameText(clave, QLatin1String("UsaFacturacionPorLote"))) porLoteComoGuardado(t, clave);
            continue;
        }
        e_->controlActual = w;
        if (const auto* casilla = qobject_cast<const QCheckBox*>(w)) {
            if (!clave.isEmpty())
                grabarCasilla(t, casilla, clave, f_, e_->restaurante, grabarFila);
            else if (!tagDe(w).trimmed().isEmpty())
                e_->casillasPuesto.append({tagDe(w), valorCasilla(casilla)});
        } else if (const auto* texto = qobject_cast<const QLineEdit*>(w)) {
            if (!clave.isEmpty()) grabarTexto(texto, grabarFila);
        } else if (esCboIBXTC(w)) {
            GrabaCfgAparte(t, clave, qobject_cast<const QComboBox*>(w)->currentText());
        }
    }
    e_->controlActual = nullptr;
    if (e_->restaurante)
        t.PasoAparte(kPasoMenuRestaurante, [] {
            if (!MenuRestaurante()) FallarConErrorDeConexion(QStringLiteral("UsaModuloRestaurante"));
        });
}

// The workstation's own boxes, in one write of its INI.
void Grabacion::casillasPuesto() {
    const QList<std::pair<QString, int>>& casillas = e_->casillasPuesto;
    if (casillas.isEmpty()) return;
    QString motivo;
    const int grabadas = kv::GrabarCasillasPuesto(kv::SeccionPuestoActual(), casillas, &motivo);
    if (grabadas < casillas.size())
        throw core::AppError(-1, QStringLiteral("No se pudo grabar ") + casillas[grabadas].first +
                                     QStringLiteral(" en ") + kv::kArchivoIniPuesto + u'.' +
                                     conMotivo(motivo));
}

void Grabacion::clavesFijas(kv::Transaccion& t) {
    for (const OpcionAparte& o : opcionesFijas(f_)) e_->opcion(t, o.clave, o.valor);
}

void Grabacion::textosPresupuesto() {
    QStringList dejados;
    QStringList tecleados; // the captions of the boxes whose text, typed since the load, is not stored
    for (const TextoPresupuesto& texto : kTextosPresupuesto) {
        const QString archivo = QString::fromLatin1(texto.archivo);
        const QTextEdit* caja = f_.rtf(QString::fromLatin1(texto.caja));
        if (!f_.TextosNoLeidos.contains(archivo)) {
            grabarArchivo(archivo, caja);
            continue;
        }
        dejados << archivo;
        // The load left the box empty: whatever it shows now the operator typed, and it goes nowhere.
        if (caja && !caja->toPlainText().trimmed().isEmpty())
            tecleados << u'"' + NombreDeControl(f_, caja).first + u'"';
    }
    if (dejados.isEmpty()) return;
    QString mensaje =
        dejados.size() == 1
            ? QStringLiteral(
                  "No se grabó el archivo %1: no se pudo leer al cargar la configuración, y queda "
                  "como estaba.")
                  .arg(dejados.first())
            : QStringLiteral(
                  "No se grabaron los archivos %1: no se pudieron leer al cargar la configuración, "
                  "y quedan como estaban.")
                  .arg(dejados.join(QStringLiteral(" y ")));
    if (tecleados.size() == 1)
        mensaje += QStringLiteral(" Lo escrito en %1 no se grabó.").arg(tecleados.first());
    else if (!tecleados.isEmpty())
        mensaje +=
            QStringLiteral(" Lo escrito en %1 no se grabó.").arg(tecleados.join(QStringLiteral(" y ")));
    throw core::AppError(-1, mensaje);
}

QString DescripcionCuentaCaja(const FormularioConfiguracion& form) {
    const QString caja = form.TxtCtaCaja ? form.TxtCtaCaja->text().trimmed() : QString();
    return kv::gDB()
        .DatosTabla(QStringLiteral("MA_CUENTAS"), caja, QStringLiteral("DESCRIPCION"),
                    QStringLiteral("CODIGO"), 8, QString(), true, false)
        .toString()
        .trimmed();
}

bool CuentaCajaNoLeida(const FormularioConfiguracion& form) {
    return noLeido(form.TxtCtaCaja) || form.NoLeida(QStringLiteral("CUENTA_CAJA"));
}

bool CuentaCajaCambiada(const FormularioConfiguracion& form) {
    const QLineEdit* caja = form.TxtCtaCaja;
    if (!caja) return false;
    const QVariant cargada = caja->property(kValorCargado);
    return !cargada.isValid() || caja->text().trimmed() != cargada.toString().trimmed();
}

bool CuentaCajaALaLista(const FormularioConfiguracion& form) {
    if (!form.TxtCtaCaja || CuentaCajaNoLeida(form)) return false;
    return !form.CuentasNoLeidas || CuentaCajaCambiada(form);
}

bool FilaSeGraba(const FormularioConfiguracion& form, const QTableWidget* grilla, int fila) {
    if (grilla == form.MSFlexGrid2 || grilla == form.MSFlexGrid4) return !form.CuentasNoLeidas;
    if (grilla == form.MSFlexGrid3 || grilla == form.MSFlexGrid5)
        return imputacionAGrabar(form, grilla, fila);
    return true;
}

void Grabacion::cuentasValesARendir(const QString& descripcionCaja) {
    const bool conCaja = CuentaCajaALaLista(f_);
    const QString caja = conCaja ? f_.TxtCtaCaja->text().trimmed() : QString();
    kv::DB_Dll& db = kv::gDB();
    const QString filaCaja =
        QStringLiteral("INSERT INTO V_TA_CUENTASCOMISION (Tipo,Cuenta,Descripcion) VALUES ('CJ',") +
        quoteLiteral(caja) + u',' + quoteLiteral(descripcionCaja) + u')';
    if (f_.CuentasNoLeidas) {
        // The accounts the load could not read stay as stored: only the cash account's row, which the
        // operator changed, takes the new account.
        if (!conCaja) return;
        const QStringList sentencias = {
            QStringLiteral("DELETE FROM V_TA_CUENTASCOMISION WHERE LTRIM(RTRIM(Tipo)) = 'CJ'"), filaCaja};
        kv::EjecutarEnTransaccion(db, QStringLiteral("Grabar menús"), [&](kv::Transaccion&) {
            kv::EjecutarSentencias(db, sentencias, [&](int i) {
                if (i > 0) aviso(kActualizando, caja);
            });
        });
        return;
    }
    // Rewritten as a whole: grids the load could not fill would empty the stored accounts.
    struct Fila {
        QString tipo;
        QString cuenta;
        QString descripcion;
    };
    QList<Fila> filas;
    const std::pair<const QTableWidget*, QString> grillas[] = {{f_.MSFlexGrid4, QStringLiteral("GS")},
                                                               {f_.MSFlexGrid2, QStringLiteral("AN")}};
    for (const auto& [grilla, tipo] : grillas) {
        if (!grilla) continue;
        for (int i = 1; i < grilla->rowCount(); ++i) {
            if (!celda(grilla, i, 0).isEmpty())
                filas.append({tipo, celda(grilla, i, 0), celda(grilla, i, 1)});
        }
    }
    // Exactly one cash row, an empty box's too: the suite's other programs read the table so.
    if (conCaja) filas.append({QStringLiteral("CJ"), caja, descripcionCaja});

    // "CUENTA_CAJA" not read: its rows stay as stored, beside the setting they follow.
    QStringList sentencias = {
        conCaja ? QStringLiteral("DELETE V_TA_CUENTASCOMISION")
                : QStringLiteral(
                      "DELETE FROM V_TA_CUENTASCOMISION WHERE Tipo IS NULL OR LTRIM(RTRIM(Tipo)) <> 'CJ'")};
    for (const Fila& fila : filas) {
        sentencias << QStringLiteral("INSERT INTO V_TA_CUENTASCOMISION (Tipo,Cuenta,Descripcion) VALUES (") +
                          quoteLiteral(fila.tipo) + u',' + quoteLiteral(fila.cuenta) + u',' +
                          quoteLiteral(fila.descripcion) + u')';
    }
    kv::EjecutarEnTransaccion(db, QStringLiteral("Grabar menús"), [&](kv::Transaccion&) {
        kv::EjecutarSentencias(db, sentencias, [&](int i) {
            if (i > 0) aviso(kActualizando, filas[i - 1].cuenta);
        });
    });
}

void Grabacion::menuUsuario(kv::Transaccion& t) {
    // Rebuilt from the grid: a grid the load could not fill leaves the stored menu as it is.
    if (!f_.MSFlexGrid6 || f_.MenuNoLeido) return;
    // Rows without a name are left out; with none named the stored menu stays (GrabarMenuUsuario).
    QList<FilaMenuUsuario> filas;
    for (int i = 1; i < f_.MSFlexGrid6->rowCount(); ++i) {
        const QString nombre = celda(f_.MSFlexGrid6, i, 0);
        if (!nombre.isEmpty()) filas.append({i, nombre, celda(f_.MSFlexGrid6, i, 1)});
    }
    // A row refused keeps the whole stored menu, named after the commit; a lost connection is the
    // Accept's to settle.
    GrabarMenuUsuario(t, filas, [](const FilaMenuUsuario& fila) { aviso(kActualizando, fila.nombre); });
}

void Grabacion::fondo() {
    f_.RutaFondo = f_.RutaFondoNueva;
    QString motivo;
    if (!qinw::iniFile().GrabarClaveIni(kv::kArchivoIniPuesto, kv::kSeccionInicio,
                                        kv::ClaveImagenFondo(kv::Cfg(QStringLiteral("NOMBRE"))), f_.RutaFondo,
                                        &motivo))
        throw core::AppError(-1, QStringLiteral("No se pudo grabar la imagen de fondo en ") +
                                     kv::kArchivoIniPuesto + u'.' + conMotivo(motivo));
}

void Grabacion::imputaciones(kv::Transaccion& t) {
    for (const QTableWidget* grilla : grillasImputacion(f_)) {
        for (int i = 1; i < grilla->rowCount(); ++i) {
            aviso(kActualizando, celda(grilla, i, 2));
            if (imputacionAGrabar(f_, grilla, i)) e_->opcion(t, celda(grilla, i, 0), celda(grilla, i, 2));
        }
    }
}

void Grabacion::reportes() {
    if (f_.MSFlexGrid1 && !f_.ReportesNoLeidos) kv::GrabarReportes(f_.MSFlexGrid1);
}

void Grabacion::gruposDepositos() {
    // The groups are written again as a whole: one group (or the deposit list) not read leaves them all
    // as stored.
    // A group's name not read would stamp its deposits with the blank its box shows.
    if (f_.DepositosNoLeidos) return;
    for (const QString& clave : ClavesGruposDepositos() + ClavesNombresGruposStock()) {
        if (f_.NoLeida(clave)) return;
    }
    aviso(QStringLiteral("Grabando Configuracion...."), QStringLiteral("Grabando Grupos de Depositos"));
    for (const QString& sentencia : SentenciasGruposDepositos(f_)) EjecutarOFallar(sentencia);
}

void Grabacion::cierreCaja(kv::Transaccion& t) {
    for (const OpcionAparte& o : opcionesCierreCaja(f_)) e_->opcion(t, o.clave, o.valor);
}

void Grabacion::mensajeCajero(kv::Transaccion& t) {
    const QString& clave = kMensajeCajero;
    if (f_.NoLeida(clave) || t.Rechazado(clave)) return;
    const QTextEdit* caja = f_.rtf(clave);
    const QString mensaje = conCrLf(caja ? caja->toPlainText() : QString()).trimmed();
    // One step: refused, the setting keeps its stored message whole, as the step's name says.
    const std::optional<FilaVinculada> fila = e_->diferida(clave);
    t.PasoAparte(QStringLiteral("Opción ") + clave, {clave}, [&] {
        if (fila) GrabarFilaVinculada(fila->clave, fila->valor, fila->grupo, fila->esTexto);
        GrabaCfgOFallar(clave, QString(), mensaje);
        // The store keeps VALORAUX when given an empty one: a message the user cleared is cleared here.
        if (mensaje.isEmpty())
            EjecutarOFallar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALORAUX = '' WHERE CLAVE = ") +
                            quoteLiteral(clave));
    });
}

void Grabacion::informar(const core::AppError& error) {
    const QWidget* w = e_->controlActual;
    const QString campo = w ? tagDe(w) + u'/' + campoDe(w) : QString();
    if (InformarErrorDeGrabacion(error, campo)) f_.CampoInvalido = true;
}

bool MenuUsuarioCompleto(FormularioConfiguracion& form) {
    QTableWidget* grilla = form.MSFlexGrid6;
    if (!grilla) return true;
    for (int i = 1; i < grilla->rowCount(); ++i) {
        const QString nombre = celda(grilla, i, 0);
        if (nombre.isEmpty() || !celda(grilla, i, 1).isEmpty()) continue;
        grilla->setCurrentCell(i, 1);
        RechazarEn(form, grilla,
                   QStringLiteral("El ítem \"") + nombre +
                       QStringLiteral("\" del Menú del Usuario no tiene Proceso: indique el programa que "
                                      "ejecuta o borre su nombre."));
        return false;
    }
    return true;
}

void MarcarNoLeidos(const QList<QWidget*>& controles, const kv::ClavesNoLeidas& claves) {
    // Every load passes here, nearly always with nothing unread: reading each control's key by name (a
    // search of its class's properties) is then skipped, and the mark, a property no class declares, is
    // looked for among the control's own.
    static const QByteArray marca(kNoLeido);
    for (QWidget* w : controles) {
        const bool noLeido = !claves.Vacia() && [&] {
            const QVariant leida = w->property(kClaveLeida);
            const QString clave = leida.isValid() ? leida.toString() : campoDe(w);
            return !clave.trimmed().isEmpty() && claves.Contiene(clave);
        }();
        if (noLeido || w->dynamicPropertyNames().contains(marca))
            w->setProperty(kNoLeido, noLeido ? QVariant(true) : QVariant());
        if (auto* caja = qobject_cast<QLineEdit*>(w))
            caja->setPlaceholderText(noLeido ? QStringLiteral("(no se pudo leer)") : QString());
    }
}

void AnotarNoLeidas(FormularioConfiguracion& form, const kv::CargaCfg& carga) {
    form.ClavesNoLeidas.Agregar(carga);
    MarcarNoLeidos(form.controlesEnOrden(), form.ClavesNoLeidas);
}

QStringList EfectosNoHechos(const QList<EfectoDecidido>& efectos, const kv::ClavesNoLeidas& noLeidas) {
    QStringList nombres;
    if (noLeidas.Vacia()) return nombres;
    for (const EfectoDecidido& efecto : efectos) {
        for (const QString& clave : efecto.claves) {
            if (!noLeidas.Contiene(clave)) continue;
            if (!nombres.contains(efecto.nombre)) nombres << efecto.nombre;
            break;
        }
    }
    return nombres;
}

void AvisarNoGrabadas(const kv::ClavesNoLeidas& claves, const QStringList& efectosNoHechos,
                      bool algoGrabado) {
    if (claves.Vacia()) return;
    const QStringList lista = claves.Ordenadas();
    constexpr int kNombradas = 15;
    QString nombres = lista.mid(0, kNombradas).join(QStringLiteral(", "));
    if (lista.size() > kNombradas) nombres += QStringLiteral(" y %1 más").arg(lista.size() - kNombradas);
    const QString inicio = algoGrabado ? QStringLiteral("La configuración quedó grabada, salvo ")
                                       : QStringLiteral("No se grabó nada de la configuración: ");
    ui::interaction().messageBox(
        inicio +
            (lista.size() == 1
                 ? QStringLiteral("la opción ") + nombres +
                       QStringLiteral(", que no se pudo leer al cargar y conserva el valor "
                                      "guardado.")
                 : QStringLiteral("estas opciones, que no se pudieron leer al cargar y conservan "
                                  "el valor guardado: ") +
                       nombres + u'.') +
            (efectosNoHechos.isEmpty()
                 ? QString()
                 : core::kCrLf + core::kCrLf +
                       (lista.size() == 1 ? QStringLiteral("Por no haberse leído, tampoco se hizo lo que "
                                                           "depende de ella: ")
                                          : QStringLiteral("Por no haberse leído, tampoco se hizo lo que "
                                                           "depende de ellas: ")) +
                       efectosNoHechos.join(QStringLiteral(", ")) + u'.'),
        ui::kOkOnly | ui::kExclamation, QStringLiteral("Aviso al operador"));
}

void RecordarValoresCargados(FormularioConfiguracion& form) {
    for (QWidget* w : form.controlesEnOrden()) {
        if (escribeFila(w)) w->setProperty(kValorCargado, valorActual(w));
    }
    RecordarCuentasCargadas(form);
}

} // namespace settings

#include "support/Barridos.h"

#include "platform/ado/Ado.h"
#include "platform/core/AppError.h"
#include "platform/ui/ScriptedInteraction.h"

#include <algorithm>
#include <cstdio>

namespace testsupport {

bool hablaDeReconectar(const QString& mensaje) {
    return mensaje.contains(QStringLiteral("Se perdió la conexión")) ||
           mensaje.contains(QStringLiteral("reconectar"), Qt::CaseInsensitive);
}

QStringList mensajesDeMas(QStringList corrida, const QStringList& limpia) {
    for (const QString& m : limpia) corrida.removeOne(m);
    return corrida;
}

QMap<QString, QString> filasPorTabla(const QString& base) {
    QMap<QString, QString> tablas;
    QString actual;
    for (const QString& linea : base.split('\n')) {
        if (linea.startsWith('[') && linea.endsWith(']')) {
            actual = linea;
            tablas[actual];
            continue;
        }
        tablas[actual] += linea + '\n';
    }
    return tablas;
}

QList<QStringList> corridasDeClaves(const QStringList& solas, const QStringList& otras, int grupos) {
    QList<QStringList> corridas;
    QStringList vistas;
    for (const QString& clave : solas) {
        if (vistas.contains(clave, Qt::CaseInsensitive)) continue;
        vistas << clave;
        corridas << QStringList{clave};
    }
    QStringList resto;
    for (const QString& clave : otras)
        if (!solas.contains(clave, Qt::CaseInsensitive) && !resto.contains(clave, Qt::CaseInsensitive))
            resto << clave;
    for (int g = 0; g < grupos; ++g) {
        QStringList grupo;
        for (qsizetype i = g; i < resto.size(); i += grupos) grupo << resto[i];
        if (!grupo.isEmpty()) corridas << grupo;
    }
    return corridas;
}

void CuentaNoLeidas::contarPreguntas(const QList<ui::MessageShown>& mensajes) {
    preguntas += int(std::count_if(mensajes.cbegin(), mensajes.cend(),
                                   [](const ui::MessageShown& m) { return (m.flags & 0x7) != ui::kOkOnly; }));
}

void CuentaNoLeidas::imprimir(const char* ventana, const QList<QStringList>& corridas) const {
    const auto solas =
        std::count_if(corridas.cbegin(), corridas.cend(), [](const QStringList& c) { return c.size() == 1; });
    std::printf(
        "Claves no leídas, %s: %d corridas (%lld claves solas), %d grabaciones parciales, "
        "%d mensajes falsos, %d preguntas, %d mensajes de más\n",
        ventana, int(corridas.size()), static_cast<long long>(solas), parciales, falsos, preguntas, deMas);
}

bool avisoNoLeidasFalso(const QString& aviso, const QStringList& efectosNoHechos) {
    if (!aviso.startsWith(QStringLiteral("La configuración quedó grabada, salvo")) ||
        hablaDeReconectar(aviso))
        return true;
    return std::any_of(efectosNoHechos.cbegin(), efectosNoHechos.cend(),
                       [&](const QString& efecto) { return !aviso.contains(efecto); });
}

void rechazarClaves(const QStringList& claves) {
    ado::refuseReads(QStringLiteral("TA_CONFIGURACION"), [claves](const QString& sql) {
        if (sql.contains(QLatin1String("ORDER BY CLAVE, GRUPO"))) return true;
        for (const QString& clave : claves)
            if (sql.contains(u'\'' + clave + u'\'', Qt::CaseInsensitive)) return true;
        return false;
    });
}

QStringList filasMezcladas(const QMap<QString, QString>& antes, const QMap<QString, QString>& limpio,
                           const QMap<QString, QString>& despues) {
    QStringList mezcladas;
    for (auto t = despues.cbegin(); t != despues.cend(); ++t) {
        const QStringList filasAntes = antes.value(t.key()).split('\n');
        const QStringList filasLimpio = limpio.value(t.key()).split('\n');
        const QStringList filasDespues = t.value().split('\n');
        for (const QString& f : filasDespues)
            if (!filasAntes.contains(f) && !filasLimpio.contains(f)) mezcladas << t.key() + " + " + f;
        for (const QString& f : filasAntes)
            if (!filasDespues.contains(f) && filasLimpio.contains(f)) mezcladas << t.key() + " - " + f;
    }
    return mezcladas;
}

QStringList filasMezcladas(const QString& antes, const QString& limpio, const QString& despues) {
    return filasMezcladas(filasPorTabla(antes), filasPorTabla(limpio), filasPorTabla(despues));
}

const char* nombreDeRechazo(ado::InjectedFault rechazo) {
    switch (rechazo) {
        case ado::InjectedFault::ProviderError: return "falla genérica";
        case ado::InjectedFault::Constraint: return "restricción";
        case ado::InjectedFault::DiskFull: return "disco lleno";
        case ado::InjectedFault::Truncation: return "valor más largo que su columna";
        case ado::InjectedFault::LostConnection: break;
    }
    return "conexión perdida";
}

QString motivoDeRechazo(ado::InjectedFault rechazo) {
    switch (rechazo) {
        case ado::InjectedFault::ProviderError: return QStringLiteral("SQL logic error");
        case ado::InjectedFault::Constraint: return QStringLiteral("CHECK constraint failed");
        case ado::InjectedFault::DiskFull: return QStringLiteral("database or disk is full");
        case ado::InjectedFault::Truncation:
            return QStringLiteral("String or binary data would be truncated");
        case ado::InjectedFault::LostConnection: break;
    }
    return QStringLiteral("Communication link failure");
}

namespace {

CorridaConRechazo correrConRechazo(int k, ado::InjectedFault rechazo, bool enEscrituras, int respuesta,
                                   const std::function<void()>& accion) {
    ui::ScriptedInteraction operador;
    ui::ScopedInteraction alcance(operador);
    // Enough answers for a loop to show itself as many questions rather than as a hang.
    for (int i = 0; i < 50; ++i) operador.queueMessageAnswer(respuesta);
    CorridaConRechazo c;
    if (enEscrituras)
        ado::injectAtWrites(1, k, rechazo);
    else
        ado::injectConnectionLoss(1, k, rechazo);
    try {
        accion();
    } catch (const ui::ProgramEnded&) {
        c.terminado = true;
    } catch (const std::exception& e) {
        c.escapado = core::describeFailure(e);
    }
    ado::injectConnectionLoss(0);
    c.mensajes = operador.messages();
    return c;
}

} // namespace

CorridaConRechazo conRechazoEn(int k, ado::InjectedFault rechazo, int respuesta,
                               const std::function<void()>& accion) {
    return correrConRechazo(k, rechazo, false, respuesta, accion);
}

CorridaConRechazo conRechazoEnEscritura(int w, ado::InjectedFault rechazo, int respuesta,
                                        const std::function<void()>& accion) {
    return correrConRechazo(w, rechazo, true, respuesta, accion);
}

bool esPregunta(const ui::MessageShown& mensaje) {
    switch (mensaje.flags & 0x7) {
        case ui::kOkCancel:
        case ui::kYesNoCancel:
        case ui::kYesNo:
        case ui::kRetryCancel: return true;
        default: return false;
    }
}

} // namespace testsupport

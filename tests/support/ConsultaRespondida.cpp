#include "support/ConsultaRespondida.h"

#include "data/DB_Dll.h"
#include "platform/qinw/LookupRows.h"
#include "platform/station/Station.h"

#include <QFile>

namespace testsupport {

ConsultaRespondida::ConsultaRespondida(Definiciones definiciones) {
    qinw::QinWConsulta& c = qinw::consulta();
    c.Habilitada = true;
    c.Conexion = [] { return kv::gDB().gCnn; };
    c.ArchivoConsultas = station::programFile(QStringLiteral("consultas.qzx"));
    QFile archivo(c.ArchivoConsultas);
    if (definiciones == Definiciones::Vacias)
        archivo.open(QIODevice::WriteOnly);
    else
        archivo.remove();
    qinw::QinWConsulta::setPresenter([this](qinw::LookupRows& filas, const qinw::LookupShown& mostrada) {
        mostradas.push_back(mostrada);
        for (int i = 0; i < filas.sourceRowCount(); ++i) {
            if (laPrimera || (!elegir.isEmpty() && filas.sourceRow(i).contains(elegir))) {
                elegidas.push_back(filas.sourceRow(i));
                return i;
            }
        }
        return -1;
    });
}

ConsultaRespondida::~ConsultaRespondida() {
    qinw::QinWConsulta::setPresenter({});
    qinw::consulta() = qinw::QinWConsulta();
}

QStringList ConsultaRespondida::sentencias() const {
    QStringList textos;
    for (const qinw::LookupShown& m : mostradas) textos << m.statement;
    return textos;
}

} // namespace testsupport

/*
 * Writes the built-in lookup definitions into the lookups file as fixed-width Windows-1252
 * records. Each definition becomes four blank-filled fields plus CR LF, which makes 100 + 100 +
 * 500 + 500 + 2 = 1202 bytes, the record length. Each record is written at the end of the whole
 * records already in the file.
 */
#include "app/Consultas.h"

#include "platform/core/AppError.h"
#include "platform/core/SharedFile.h"
#include "platform/core/Text.h"
#include "platform/core/Windows1252.h"
#include "platform/qinw/QinWConsulta.h"

#include <QFile>

namespace kv {

namespace {

struct DefinicionConsulta {
    const char* nombre;
    const char* tabla;
    const char* campos;
};

// These are the eleven lookups. Each one holds a name, a table or view, and its columns, with each
// column between "|" as the file format expects.
constexpr DefinicionConsulta kConsultasPorDefecto[] = {
    {"ARTICULOS", "V_MA_ARTICULOS", "|DESCRIPCION|IDARTICULO|"},
    {"CLIENTES", "VT_CLIENTES", "|RAZON_SOCIAL|CODIGO|CONTACTO|"},
    {"PROVEEDORES", "VT_PROVEEDORES", "|RAZON_SOCIAL|CODIGO|"},
    {"CONTACTOS", "MA_CONTACTOS", "|Nombre_y_Apellido|Domicilio|Localidad|Telefono|"},
    {"VENDEDORES", "V_TA_VENDEDORES", "|NOMBRE|IDVENDEDOR|"},
    {"TECNICOS", "V_TA_TECNICOS", "|NOMBRE|IDTECNICO|"},
    {"MANTENIMIENTOS", "V_MA_MANTENIMIENTOS", "|DESCRIPCION|CODIGO|"},
    {"CUENTAS", "MA_CUENTAS", "|DESCRIPCION|CODIGO|"},
    {"TAREAS", "V_TA_Tareas", "|Descripcion|IdTarea|"},
    {"UnidadNegocio", "V_TA_UnidadNegocio", "|Descripcion|Codigo|"},
    {"DEPOSITO", "V_TA_DEPOSITO", "|Descripcion|IdDeposito|"},
};

// The text as Windows-1252 bytes, cut or filled with blanks to exactly largo bytes.
QByteArray campoFijo(const QString& texto, int largo) {
    // Cutting to largo bytes comes before filling, so the count appended is never negative. For
    // example, with largo 5, "ABCDEFG" becomes "ABCDE" and "AB" becomes "AB   ".
    QByteArray bytes = core::toWindows1252(texto).left(largo);
    bytes.append(largo - bytes.size(), ' ');
    return bytes;
}

} // namespace

void CrearConsultasPorDefecto() {
    const QString ruta = qinw::consulta().ArchivoConsultas;
    QFile archivo;
    QString error;
    // Error number 75 is raised when the file cannot be opened for reading and writing, and no
    // record is written.
    if (!core::openSharedFile(archivo, ruta, QIODevice::ReadWrite, &error)) throw core::AppError(75, error);
    for (const DefinicionConsulta& definicion : kConsultasPorDefecto) {
        QByteArray registro;
        registro += campoFijo(QString::fromLatin1(definicion.nombre).trimmed(), 100);
        registro += campoFijo(QString::fromLatin1(definicion.tabla), 100);
        registro += campoFijo(QString::fromLatin1(definicion.campos).trimmed(), 500);
        registro += campoFijo(QString(), 500);
        registro += core::kCrLfBytes;
        // Each record goes after the whole records already in the file.
        const qint64 posicion = archivo.size() / kLargoRegistroConsulta * kLargoRegistroConsulta;
        // The file size is rounded down to a multiple of 1202 bytes. A size of 2500 gives 2404, so
        // a trailing partial record of 96 bytes is overwritten instead of shifting every later
        // record. A short write or a failed seek raises error 75, and the records already written
        // stay in the file.
        if (!archivo.seek(posicion) || archivo.write(registro) != registro.size()) {
            throw core::AppError(75, QStringLiteral("No se pudo escribir el archivo ") + ruta +
                                         QStringLiteral(": ") + archivo.errorString());
        }
    }
}

} // namespace kv

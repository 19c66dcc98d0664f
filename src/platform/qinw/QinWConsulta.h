#pragma once

// The lookup dialog: the pick list that the F5 key opens on code fields. The start-up sequence hands it
// the connection text, switches it on and names the lookup-definitions file. MostrarConsulta runs a
// statement, shows its rows with a search box and hands back the key of the chosen row and the values
// of the additional columns. In the extended form (a statement given beside the origin table) a
// definition of the file for that table, read at each lookup, names the columns shown instead.
//
// The window itself is reached through a presenter, so tests answer lookups without a window.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

namespace ado {
class Connection;
}

namespace qinw {

class LookupRows;

// What a lookup shows, as the presenter receives it.
struct LookupShown {
    QString title;
    QString statement; // the statement that was run
    QString keyColumn;
    QStringList additionalColumns;
};

class QinWConsulta {
public:
    QString CadenaConexion;   // connection text of the program's database
    bool Habilitada = false;  // lookups are offered
    QString ArchivoConsultas; // native path of the lookup-definitions file

    QString CampoClave;              // the column whose value comes back as the choice
    QStringList CamposAdicionales;   // further columns whose values come back with the choice
    QVariant ValorElegido;           // the key of the chosen row; an empty value when nothing was chosen
    QVariantList ValoresAdicionales; // the chosen row's values of CamposAdicionales found in it

    // Shows a lookup and returns after the user chose a row or closed it. The plain form passes the
    // statement as `origen` and no `sentencia`; the extended form passes the table as `origen`, the
    // statement as `sentencia` and the additional columns. `titulo` names the window (the definition's
    // name or the origin when empty); `busqueda` is typed into the search box first. Does nothing when
    // the dialog is not switched on. A statement that cannot run (refused, the link lost) is said in
    // one message and nothing is chosen.
    void MostrarConsulta(const QString& origen, const QStringList* camposAdicionales, const QString& titulo,
                         const QString& busqueda, const QString& condicion, const QString& sentencia,
                         int opciones = 0, const QString& reservado = {});

    // The connection lookups run on; unset, the dialog opens its own from CadenaConexion.
    std::function<std::shared_ptr<ado::Connection>()> Conexion;

    // Shows the rows and returns the chosen source row, -1 for none. The default shows the window.
    using Presenter = std::function<int(LookupRows& rows, const LookupShown& shown)>;
    static void setPresenter(Presenter presenter); // {} restores the window

private:
    std::shared_ptr<ado::Connection> conexion();
    std::shared_ptr<ado::Connection> propia_;
};

// The program's shared instance, created on first use.
QinWConsulta& consulta();

} // namespace qinw

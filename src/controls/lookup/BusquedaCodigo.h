#pragma once

// The code-entry box of the suite's data-entry screens. The host names a table; the operator types part
// of a description or a code, the box lists the matches and, once the operator confirms, puts the code in
// `codigo` and raises CodigoObtenido. Given the table FECHA it works as a date box with a month calendar.
// It keeps its own connection, opened from the connection string the host gives it, and may add a new code
// to the table it searches. Its public members are its whole boundary.
//
// The class is spread over this folder; each file holds one part of it:
//   BusquedaCodigo.cpp           the box, its connection, the search, the list of matches and the code
//   BusquedaCodigoAlta.cpp       adding a code to the table (AltaDisponible and its two images)
//   BusquedaCodigoCalendario.cpp the date box: the month calendar, its cells and choosers, the masked entry
// Its helpers: SentenciasBusqueda (the search statements), CatalogoTablas (the tables it knows),
// AltaDirecta (the insertion statements), Almanaque (the calendar's days).

#include "platform/core/AppError.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace ado {
class Connection;
}

namespace kv {

class BusquedaCodigo : public QWidget {
    Q_OBJECT

public:
    explicit BusquedaCodigo(QWidget* parent = nullptr);
    ~BusquedaCodigo() override;

    // Public variables: the host reads and writes them freely.
    QString Buscar;                       // text to search for; in calendar mode the initial date
    QString TextoIngresado;               // the box's text at the last search
    QString codigo;                       // the chosen code, set just before CodigoObtenido
    QString CodigoNoConfirmado;           // the box's text after each change
    QString CodigoAnt;                    // kept for the host
    QString idLista;                      // a price list: the search lists its articles
    QString Cuenta;                       // account: customer phones and new maintenance plans
    QString Usuario;                      // operator: salesman filter and the right to add codes
    QString TablaEspecial;                // kept for the host
    QString CampoEspecial;                // kept for the host
    QString CodigoEspecial;               // kept for the host
    bool DeshabilitarBCArticulos = false; // setting DeshabilitaBusquedaCodigoArt is "SI"
    bool DeshabilitarBCTodos = false;     // setting DeshabilitaBusquedaCodigo is "SI"
    QString FechaCalendario;              // kept for the host

    // Properties. gConnString and ConnString are one value: the connection string of the box's own
    // connection, used by AbrirConexion.
    void setGConnString(const QString& valor);
    QString gConnString() const;
    void setConnString(const QString& valor);
    QString ConnString() const;
    void setTabla(const QString& valor);
    QString Tabla() const;
    void setSelStartInicial(qint32 valor);
    qint32 SelStartInicial() const;

    // Whether the current table offers direct insertion to the current user.
    bool AltaDisponible();
    // Configures the box for a table (the catalogue); may hand a rewritten name back in TB.
    bool BusquedaDisponible(QString& TB);
    bool BusquedaDisponible(const QString& TB);
    void CargarCalendario();
    void AbrirConexion();
    void Busqueda();
    void ObtieneCodigo(bool DesdeTxt = false);
    // The box's error dialog: returns the button pressed (3 Abort, 4 Retry, 5 Ignore ...), 0 without a
    // dialog for error number 0. Botones defaults to Abort, Retry, Ignore with the critical icon.
    qint16 TratamientoErrores(const core::AppError& CodErr, std::optional<int> Botones = std::nullopt,
                              const QString& Rutina = {});
    QString FmtLeerCodigo(const QString& codigo, int Largo = 0) const;
    QVariant FieldVal(const QVariant& recFieldVal) const;
    // Masked date entry for a text box tagged FECHA; KeyAscii becomes 0 when the key is consumed.
    void ClsDatosOk(QLineEdit* Textos, qint16& KeyAscii);
    qint16 IndCaption(const QVariant& Caption) const;
    void CargarMesAnio();
    void ArmarAlmanaque(int Mes, int anio);
    void Seleccionar(int DIA, bool Asignar = false);
    QString NombreMes(qint16 Nromes) const;
    qint16 Nromes(const QString& NombreMes) const;
    qint16 CantidadDeDiasDelmes(int Mes, int anio) const;
    // A setting of the suite's database through its settings procedure.
    QString sp_Cfg(const QString& Campo, QString* ValorAux = nullptr);

signals:
    void CodigoObtenido();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void construirCalendario();
    void AplicarAspecto();
    void ponerTexto(const QString& texto);
    bool tablaAprobada() const;

    void TxtBusqueda_Change();
    void TxtBusqueda_KeyPress(qint16& KeyAscii);
    void TxtBusqueda_KeyDown(int KeyCode);
    void TxtBusqueda_GotFocus();
    void LstBusqueda_Click();
    void LstBusqueda_DblClick();
    void LstBusqueda_KeyUp(int KeyCode);
    void ImgX_Click();
    void imgMas_Click();
    void IMGOK_Click();
    void Escape();
    void OptDia_Click(int indice);
    void OptDia_DblClick(int indice);
    void CmbMes_Click();
    QString fechaDeCelda(int indice) const;

    // Constituent controls.
    QLineEdit* TxtBusqueda = nullptr;
    QListWidget* LstBusqueda = nullptr;
    QToolButton* IMGOK = nullptr;
    QToolButton* imgMas = nullptr;
    QToolButton* ImgX = nullptr;
    QFrame* Calendar = nullptr;
    QComboBox* CmbMes = nullptr;
    QComboBox* CmbAnio = nullptr;
    std::array<QLabel*, 7> LblDesc{};
    std::array<QPushButton*, 42> OptDia{};

    // State.
    QString connString_;
    QString tabla_;
    qint32 selStartInicial_ = 0;
    QString CampoCodigo;
    QString CampoDescripcion;
    QString CondicionExtra;
    std::unique_ptr<ado::Connection> Conexion;
    bool ConexionAbierta = false;
    qint16 LargoCodigoNuevo = 0;
    bool SaltarBusqueda = false;
    bool CalendarioListo = false;
    // While AbrirConexion runs, the answer to the first read the database refused: the settings table
    // refuses every setting alike, so the next refusal takes that answer without another dialog.
    bool abriendo_ = false;
    std::optional<int> respuestaRechazo_;
    // The table the catalogue last answered for: nothing else is searched or written.
    std::optional<QString> tablaCatalogo_;
    bool acomodando_ = false;
};

} // namespace kv

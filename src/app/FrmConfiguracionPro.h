#pragma once

// The main settings form. Its load step starts the program: the start-up sequence connects and checks
// the user (ending the program when it cannot), then the form is themed, the image folders settled and
// one of three modes chosen: the advanced editor, the setup wizard or the full tabbed form, whose
// controls the generic load fills. Closing the form in any way ends the program; "&Aceptar" saves
// every setting first, "&Cancelar" and the close box save nothing. Only when another window holds
// changes not saved (the wizard, say) does the end ask first.

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>

namespace settings {
class FormularioConfiguracion;
}

namespace kv {

// The three ways the program can start.
enum class ModoInicio { Avanzado, Asistente, Completo };

// The start mode: nothing but the full form on a re-entry; else the advanced editor when the user's
// "INICIAMODOAVANZADO_" setting reads "SI" (trimmed, any case), the wizard when the additional
// parameter is "A" or "Logo" (any case), the full form otherwise.
ModoInicio ModoDeInicio(bool vuelveDeModo, const QString& iniciaModoAvanzado,
                        const QString& parametroAdicional);

// The import layouts offered by CmbImportaMov, in order.
const QStringList& LayoutsImportacion();

class FrmConfiguracionPro : public QMainWindow {
    Q_OBJECT

public:
    explicit FrmConfiguracionPro(QWidget* parent = nullptr);
    ~FrmConfiguracionPro() override;

    // The tabbed body with its controls and state.
    settings::FormularioConfiguracion& formulario() const { return *formulario_; }

    // The load step; the program calls it before showing the form, the advanced editor and the wizard
    // call it again after setting VuelveDeModo (asking first while the form holds changes not saved).
    void Form_Load();
    // True when the last load handed over to the advanced editor or the wizard: the form stays hidden,
    // its boxes not filled, until one of them comes back to it.
    bool OtroModo() const { return otroModo_; }
    // "&Aceptar": the settings editor's Accept (settings/Aceptar.h), then the program's end. When the
    // Accept stored nothing the form stays open (the Accept has shown why); while another window holds
    // changes not saved, nothing is done unless the operator confirms leaving them.
    void CmdAceptar_Click();
    // "Configuración Escaneo": starts the suite's request-scanning program.
    void CmdEscaneo_Click();
    // "&Cancelar": ends the program at once without saving, as closing the window does; while another
    // window holds changes not saved, once the operator confirms it ("Desea salir sin grabar?").
    void cmdCancelar_Click();
    // Every close of the form (once the operator may leave): hides it and ends the program.
    void Form_Unload();
    // The defined size of v_mv_stock's Descripcion; 100 when it cannot be read.
    int FnLenDesc();

    // The image folder as "RutaImagenes" held when last read.
    QString RutaImagenesActual;

    // The advanced editor and the wizard as this window opens them (tests put their own). Each returns
    // true when it took over (this form is then hidden and the load ends); false, the full form loads.
    std::function<bool(FrmConfiguracionPro&)> MostrarAvanzado;
    std::function<bool(FrmConfiguracionPro&)> MostrarAsistente;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void elegirOpcionImagen();
    void alElegirOpcionImagen(int opcion);
    void mostrarFondo();
    void conectarPasos();

    settings::FormularioConfiguracion* formulario_;
    bool otroModo_ = false;
    bool aceptando_ = false; // the Accept runs
};

} // namespace kv

#pragma once

// The settings of the entrance-fees application: the fees per visitor kind (day and full stays, visitors
// and campers), the parking fee, the number of plots, the article codes each fee is sold under, an e-mail
// address for national parks and the password the application asks before emptying its data. All are
// settings of group "DATOS". Amounts are shown with two decimals and thousands separators at every opening;
// a typed amount is stored with exactly the program's decimals, and a box not typed into stores the text it
// loaded, unchanged. A text that is no amount stays as typed, is named once when its box is left, and makes
// the save refuse before it writes anything. The save stores every setting in one transaction or none,
// saying why and staying open; nothing hides the form while it stores. The password is shown masked.

#include "config/Cfg.h"
#include "platform/ui/OwnWork.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class QEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

class frmConfigAppIngresos : public QDialog {
    Q_OBJECT

public:
    // The article lookup of F5: the chosen IDARTICULO of V_MA_ARTICULOS under the condition, std::nullopt
    // when nothing was chosen. Unset, a list of the matching articles is shown.
    using Buscador = std::function<std::optional<QString>(const QString& tabla, const QString& columnaClave,
                                                          const QString& condicion)>;
    static void setBuscador(Buscador buscador);

    explicit frmConfigAppIngresos(QWidget* parent = nullptr);

    // Loads every box from its setting (done when the form is first shown).
    void CargarCfg();
    void cmdGrabar_Click();
    void cmdCancelar_Click();
    // F5: the article lookup of the focused article-code box; nothing on any other box.
    void BuscarArticulo();

    QLineEdit* campo(const QString& clave) const;
    QLabel* descripcion(const QString& clave) const;

    QList<QWidget*> txtfields; // QLineEdit, indexes 0 to 27
    QList<QWidget*> Label26;   // QLabel, indexes 0 to 5
    QPushButton* cmdGrabar = nullptr;
    QPushButton* cmdCancelar = nullptr;
    int CampoConFoco = -1; // index of the box that last received the focus

protected:
    void showEvent(QShowEvent* evento) override;
    // Esc runs "&Cancelar"; F5 the article lookup.
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void construir();
    // Stores every setting as one; false, after saying why, when none was stored.
    bool grabar();
    void refrescarDescripcion(QLineEdit* caja);

    // An amount box shows its amount with two decimals, thousands grouped, and holds the text it came
    // from: the stored setting (cargado) or the operator's text. A box that still shows the amount of the
    // text it loaded stores that text unchanged; one typed into stores the amount typed.
    struct ImporteDeCaja {
        QString texto;
        bool cargado = false;
        QString mostrado;
    };
    bool muestraSuImporte(const QLineEdit* caja) const;
    bool sinTocar(const QLineEdit* caja) const;
    QString textoDe(const QLineEdit* caja) const;
    void cargarImporte(QLineEdit* caja, const QString& valor);
    // The operator's text read as an amount and shown as one; false, with the box as it is, when it is none.
    bool leerTecleado(QLineEdit* caja);
    void avisarNoImporte(QLineEdit* caja, const QEvent* salida);

    QHash<const QLineEdit*, ImporteDeCaja> importes_;
    QHash<const QLineEdit*, QString> rechazados_; // the text last named as no amount, per box
    bool cargado_ = false;        // the boxes were loaded: later openings show them as they were left
    ui::OwnWork grabando_{*this}; // "Grabar" stores the fees
    ClavesNoLeidas noLeidas_;     // what the last load could not read: the save leaves it as stored
};

} // namespace kv

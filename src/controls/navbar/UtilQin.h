#pragma once

// UtilQin: the navigation bar, a reusable bar of buttons ("items") placed on a
// form. Each item has a key, caption, tooltip, optional icon file, badge
// number, notice mark and check state; the host drives it through the public
// methods and properties below and hears `click` (an item was chosen, with its
// upper-cased key) and `CheckClick` (a checkable item was toggled, with its
// caption). Form theming finds it by its type name "UtilQin" and calls
// `Theme` and `ApplyColorStyle` by name.
//
// Hosting: the host creates the bar and then calls exactly one of
// InitProperties (a new bar) or ReadProperties (a bar whose properties it
// stored), and WriteProperties when it saves; PropertyChanged tells it which
// property changed since. Lengths are twips, icon sizes pixels.
//
// The class is spread over this folder; each file holds one part of it:
//   UtilQin.cpp             items (default sets, adding, icons, badges, marks, checks), keys, icons
//                           loaded from a folder, painting and layout
//   UtilQinPropiedades.cpp  colour styles and the public properties' writes
//   UtilQinPersistencia.cpp first values and the entries kept in the host's property bag
// Its helpers: EstadoBarra (the bar's state), Disposicion (where items go), Pintor (painting), Iconos,
// Colores, Twips, BolsaPropiedades (the host's property bag), ModUtilQinBar (the shared defaults).

#include "controls/navbar/BolsaPropiedades.h"
#include "controls/navbar/Disposicion.h"
#include "controls/navbar/EstadoBarra.h"

#include <QVariant>
#include <QWidget>

#include <memory>

// The two switches of one button name: <Nombre>Enabled and <Nombre>Visible.
#define KV_UTILQIN_BOTON(Nombre, CLAVE)                                                 \
    QVariant Nombre##Enabled() { return GetItemEnabledVar(QStringLiteral(CLAVE)); }     \
    void set##Nombre##Enabled(const QVariant& v) {                                      \
        LetItemEnabledVar(QStringLiteral(CLAVE), v, QStringLiteral(#Nombre "Enabled")); \
    }                                                                                   \
    QVariant Nombre##Visible() { return GetItemVisibleVar(QStringLiteral(CLAVE)); }     \
    void set##Nombre##Visible(const QVariant& v) {                                      \
        LetItemVisibleVar(QStringLiteral(CLAVE), v, QStringLiteral(#Nombre "Visible")); \
    }

namespace kv {

class UtilQin : public QWidget {
    Q_OBJECT

    Q_PROPERTY(QVariant NuevoEnabled READ NuevoEnabled WRITE setNuevoEnabled)
    Q_PROPERTY(QVariant NuevoVisible READ NuevoVisible WRITE setNuevoVisible)
    Q_PROPERTY(QVariant BorrarEnabled READ BorrarEnabled WRITE setBorrarEnabled)
    Q_PROPERTY(QVariant BorrarVisible READ BorrarVisible WRITE setBorrarVisible)
    Q_PROPERTY(QVariant ReporteEnabled READ ReporteEnabled WRITE setReporteEnabled)
    Q_PROPERTY(QVariant ReporteVisible READ ReporteVisible WRITE setReporteVisible)
    Q_PROPERTY(QVariant ConsultaEnabled READ ConsultaEnabled WRITE setConsultaEnabled)
    Q_PROPERTY(QVariant ConsultaVisible READ ConsultaVisible WRITE setConsultaVisible)
    Q_PROPERTY(QVariant consultarEnabled READ consultarEnabled WRITE setconsultarEnabled)
    Q_PROPERTY(QVariant consultarVisible READ consultarVisible WRITE setconsultarVisible)
    Q_PROPERTY(QVariant PlanillaEnabled READ PlanillaEnabled WRITE setPlanillaEnabled)
    Q_PROPERTY(QVariant PlanillaVisible READ PlanillaVisible WRITE setPlanillaVisible)
    Q_PROPERTY(QVariant CancelarEnabled READ CancelarEnabled WRITE setCancelarEnabled)
    Q_PROPERTY(QVariant CancelarVisible READ CancelarVisible WRITE setCancelarVisible)
    Q_PROPERTY(QVariant GrabarEnabled READ GrabarEnabled WRITE setGrabarEnabled)
    Q_PROPERTY(QVariant GrabarVisible READ GrabarVisible WRITE setGrabarVisible)
    Q_PROPERTY(QVariant CerrarEnabled READ CerrarEnabled WRITE setCerrarEnabled)
    Q_PROPERTY(QVariant CerrarVisible READ CerrarVisible WRITE setCerrarVisible)
    Q_PROPERTY(QVariant ClienteEnabled READ ClienteEnabled WRITE setClienteEnabled)
    Q_PROPERTY(QVariant ClienteVisible READ ClienteVisible WRITE setClienteVisible)
    Q_PROPERTY(QVariant PedidoEnabled READ PedidoEnabled WRITE setPedidoEnabled)
    Q_PROPERTY(QVariant PedidoVisible READ PedidoVisible WRITE setPedidoVisible)
    Q_PROPERTY(QVariant RemitoEnabled READ RemitoEnabled WRITE setRemitoEnabled)
    Q_PROPERTY(QVariant RemitoVisible READ RemitoVisible WRITE setRemitoVisible)
    Q_PROPERTY(QVariant CajeroEnabled READ CajeroEnabled WRITE setCajeroEnabled)
    Q_PROPERTY(QVariant CajeroVisible READ CajeroVisible WRITE setCajeroVisible)
    Q_PROPERTY(QVariant CajaEnabled READ CajaEnabled WRITE setCajaEnabled)
    Q_PROPERTY(QVariant CajaVisible READ CajaVisible WRITE setCajaVisible)
    Q_PROPERTY(QVariant UnidadNegocioEnabled READ UnidadNegocioEnabled WRITE setUnidadNegocioEnabled)
    Q_PROPERTY(QVariant UnidadNegocioVisible READ UnidadNegocioVisible WRITE setUnidadNegocioVisible)
    Q_PROPERTY(QVariant ImportarEnabled READ ImportarEnabled WRITE setImportarEnabled)
    Q_PROPERTY(QVariant ImportarVisible READ ImportarVisible WRITE setImportarVisible)
    Q_PROPERTY(QVariant ProcesarIAEnabled READ ProcesarIAEnabled WRITE setProcesarIAEnabled)
    Q_PROPERTY(QVariant ProcesarIAVisible READ ProcesarIAVisible WRITE setProcesarIAVisible)
    Q_PROPERTY(QVariant PantallaEnabled READ PantallaEnabled WRITE setPantallaEnabled)
    Q_PROPERTY(QVariant PantallaVisible READ PantallaVisible WRITE setPantallaVisible)
    Q_PROPERTY(QVariant ImpresoraEnabled READ ImpresoraEnabled WRITE setImpresoraEnabled)
    Q_PROPERTY(QVariant ImpresoraVisible READ ImpresoraVisible WRITE setImpresoraVisible)
    Q_PROPERTY(QVariant CompartirEnabled READ CompartirEnabled WRITE setCompartirEnabled)
    Q_PROPERTY(QVariant CompartirVisible READ CompartirVisible WRITE setCompartirVisible)
    Q_PROPERTY(QVariant AjustesEnabled READ AjustesEnabled WRITE setAjustesEnabled)
    Q_PROPERTY(QVariant AjustesVisible READ AjustesVisible WRITE setAjustesVisible)
    Q_PROPERTY(QVariant CambiarEnabled READ CambiarEnabled WRITE setCambiarEnabled)
    Q_PROPERTY(QVariant CambiarVisible READ CambiarVisible WRITE setCambiarVisible)
    Q_PROPERTY(QVariant ChangeEnabled READ ChangeEnabled WRITE setChangeEnabled)
    Q_PROPERTY(QVariant ChangeVisible READ ChangeVisible WRITE setChangeVisible)
    Q_PROPERTY(QVariant CausEnabled READ CausEnabled WRITE setCausEnabled)
    Q_PROPERTY(QVariant CausVisible READ CausVisible WRITE setCausVisible)

    Q_PROPERTY(bool ImpresoraCheckable READ ImpresoraCheckable WRITE setImpresoraCheckable)
    Q_PROPERTY(bool ImpresoraChecked READ ImpresoraChecked WRITE setImpresoraChecked)
    Q_PROPERTY(bool CompartirCheckable READ CompartirCheckable WRITE setCompartirCheckable)
    Q_PROPERTY(bool CompartirChecked READ CompartirChecked WRITE setCompartirChecked)
    Q_PROPERTY(float GroupGap READ GroupGap WRITE setGroupGap)
    Q_PROPERTY(QString GroupBreakAfterTag READ GroupBreakAfterTag WRITE setGroupBreakAfterTag)
    Q_PROPERTY(QString GroupBreakTag READ GroupBreakTag WRITE setGroupBreakTag)
    Q_PROPERTY(bool SoloTitulo READ SoloTitulo WRITE setSoloTitulo)
    Q_PROPERTY(bool ShowCaptions READ ShowCaptions WRITE setShowCaptions)
    Q_PROPERTY(bool MostrarTitulo READ MostrarTitulo WRITE setMostrarTitulo)
    Q_PROPERTY(QVariant ConTitulo READ ConTitulo WRITE setConTitulo)
    Q_PROPERTY(bool Horizontal READ Horizontal WRITE setHorizontal)
    Q_PROPERTY(bool ModoHorizontal READ ModoHorizontal WRITE setModoHorizontal)
    Q_PROPERTY(bool AutoOrientacion READ AutoOrientacion WRITE setAutoOrientacion)
    Q_PROPERTY(QVariant Enabled READ Enabled WRITE setEnabledVar)
    Q_PROPERTY(float ItemHeight READ ItemHeight WRITE setItemHeight)
    Q_PROPERTY(float ItemGap READ ItemGap WRITE setItemGap)
    Q_PROPERTY(float TopOffset READ TopOffset WRITE setTopOffset)
    Q_PROPERTY(float TopBotones READ TopBotones WRITE setTopBotones)
    Q_PROPERTY(float ButtonGap READ ButtonGap WRITE setButtonGap)
    Q_PROPERTY(float SeparacionBotones READ SeparacionBotones WRITE setSeparacionBotones)
    Q_PROPERTY(float IconSize READ IconSize WRITE setIconSize)
    Q_PROPERTY(int IconPx READ IconPx WRITE setIconPx)
    Q_PROPERTY(int TamanoIcono READ TamanoIcono WRITE setTamanoIcono)
    Q_PROPERTY(QString ImageFolder READ ImageFolder WRITE setImageFolder)
    Q_PROPERTY(bool DebugMode READ DebugMode WRITE setDebugMode)
    Q_PROPERTY(QString ContextUserName READ ContextUserName WRITE setContextUserName)
    Q_PROPERTY(QString ContextDbName READ ContextDbName WRITE setContextDbName)
    Q_PROPERTY(bool EstiloVSCode READ EstiloVSCode WRITE setEstiloVSCode)
    Q_PROPERTY(int Estilo READ Estilo WRITE setEstilo)
    Q_PROPERTY(int Theme READ Theme WRITE setTheme)
    Q_PROPERTY(int NormalBackColor READ NormalBackColor WRITE setNormalBackColor)
    Q_PROPERTY(int ActiveBackColor READ ActiveBackColor WRITE setActiveBackColor)
    Q_PROPERTY(int ActiveBarColor READ ActiveBarColor WRITE setActiveBarColor)

public:
    explicit UtilQin(QWidget* parent = nullptr);
    ~UtilQin() override;

    // Colour styles.
    Q_INVOKABLE void ApplyColorStyle(int nStyle);
    void AplicarEstiloVSCode(bool MostrarTitulos = true, int TamIconoPx = 32);

    // Items.
    void LoadDefaultItems();
    void LoadDefaultItemsReportes();
    void ClearItems();
    bool AddItem(const QString& BTag, const QString& BCaption, const QString& BToolTip = {},
                 bool bCheckable = false);
    // Accepts its arguments, changes nothing and answers false.
    bool SetItemIcon(const QString& BTag, const QString& zFile);
    void SetItemBadge(const QString& BTag, qint32 nCount);
    void SetItemAttention(const QString& BTag, bool bAttention, qint32 nColor = -1);
    bool ItemAttention(const QString& BTag) const;
    void SetItemAviso(const QString& BTag, bool bAviso, qint32 nColor = -1);
    bool ItemAviso(const QString& BTag) const;
    void SetItemVisible(const QString& BTag, bool bVisible);
    bool ItemVisible(const QString& BTag) const;
    void SetItemEnabled(const QString& BTag, bool bEnabled);
    bool ItemEnabled(const QString& BTag) const;
    void SetActive(const QString& BTag);
    // Esc (27), F2 (113) to F6 (117) and F10 (121) click their items.
    void KeyAnalisis(int& KeyCode);
    // The virtual-key code of a Qt key for KeyAnalisis, 0 for keys it does not know.
    static int CodigoTecla(int qtKey);
    void LoadVSCodeSample();
    void LoadIconsFromFolder(const QString& zFolder);
    void RefreshIcons();

    KV_UTILQIN_BOTON(Nuevo, "NUEVO")
    KV_UTILQIN_BOTON(Borrar, "BORRAR")
    KV_UTILQIN_BOTON(Reporte, "REPORTE")
    KV_UTILQIN_BOTON(Consulta, "CONSULTAR")
    KV_UTILQIN_BOTON(consultar, "CONSULTAR")
    KV_UTILQIN_BOTON(Planilla, "PLANILLA")
    KV_UTILQIN_BOTON(Cancelar, "CANCELAR")
    KV_UTILQIN_BOTON(Grabar, "GRABAR")
    KV_UTILQIN_BOTON(Cerrar, "CERRAR")
    KV_UTILQIN_BOTON(Cliente, "CLIENTE")
    KV_UTILQIN_BOTON(Pedido, "PEDIDO")
    KV_UTILQIN_BOTON(Remito, "REMITO")
    KV_UTILQIN_BOTON(Cajero, "CAJERO")
    KV_UTILQIN_BOTON(Caja, "CAJA")
    KV_UTILQIN_BOTON(UnidadNegocio, "UNIDADNEGOCIO")
    KV_UTILQIN_BOTON(Importar, "IMPORTAR")
    KV_UTILQIN_BOTON(ProcesarIA, "PROCESARIA")
    KV_UTILQIN_BOTON(Pantalla, "PANTALLA")
    KV_UTILQIN_BOTON(Impresora, "IMPRESORA")
    KV_UTILQIN_BOTON(Compartir, "COMPARTIR")
    KV_UTILQIN_BOTON(Ajustes, "AJUSTES")
    KV_UTILQIN_BOTON(Cambiar, "CAMBIAR")
    KV_UTILQIN_BOTON(Change, "CHANGE")
    KV_UTILQIN_BOTON(Caus, "CAUS")

    void SetItemCheckable(const QString& BTag, bool bCheckable);
    bool ItemCheckable(const QString& BTag) const;
    void SetItemChecked(const QString& BTag, bool bChecked);
    bool ItemChecked(const QString& BTag) const;

    bool ImpresoraCheckable() const { return e_.ImpresoraCheckable; }
    void setImpresoraCheckable(bool v);
    bool ImpresoraChecked() const { return e_.ImpresoraChecked; }
    void setImpresoraChecked(bool v);
    bool CompartirCheckable() const { return e_.CompartirCheckable; }
    void setCompartirCheckable(bool v);
    bool CompartirChecked() const { return e_.CompartirChecked; }
    void setCompartirChecked(bool v);
    float GroupGap() const { return e_.GroupGap; }
    void setGroupGap(float v);
    QString GroupBreakAfterTag() const { return e_.GroupBreakAfterTag; }
    void setGroupBreakAfterTag(const QString& v);
    QString GroupBreakTag() const { return e_.GroupBreakAfterTag; }
    void setGroupBreakTag(const QString& v);
    bool SoloTitulo() const { return e_.SoloTitulo; }
    void setSoloTitulo(bool v);
    bool ShowCaptions() const { return e_.ShowCaptions; }
    void setShowCaptions(bool v);
    bool MostrarTitulo() const { return e_.ShowCaptions; }
    QVariant ConTitulo() const { return e_.ShowCaptions; }
    bool Horizontal() const { return e_.Horizontal; }
    void setHorizontal(bool v);
    bool ModoHorizontal() const { return e_.Horizontal; }
    void setModoHorizontal(bool v);
    bool AutoOrientacion() const { return e_.AutoOrientacion; }
    void setAutoOrientacion(bool v);
    void setMostrarTitulo(bool v);
    void setConTitulo(const QVariant& v);
    QVariant Enabled() const { return e_.ControlEnabled; }
    void setEnabledVar(const QVariant& v);
    float ItemHeight() const { return e_.ItemHeight; }
    void setItemHeight(float v);
    float ItemGap() const { return e_.ItemGap; }
    void setItemGap(float v);
    float TopOffset() const { return e_.TopOffset; }
    void setTopOffset(float v);
    float TopBotones() const { return e_.TopOffset; }
    void setTopBotones(float v);
    float ButtonGap() const { return e_.ItemGap; }
    void setButtonGap(float v);
    float SeparacionBotones() const { return e_.ItemGap; }
    void setSeparacionBotones(float v);
    float IconSize() const { return e_.IconSize; }
    void setIconSize(float v);
    int IconPx() const { return e_.IconPx; }
    void setIconPx(int v);
    int TamanoIcono() const { return e_.IconPx; }
    void setTamanoIcono(int v);
    QString ImageFolder() const { return e_.ImageFolder; }
    void setImageFolder(const QString& v);
    bool DebugMode() const { return e_.DebugMode; }
    void setDebugMode(bool v);
    QString ContextUserName() const { return e_.ContextUserName; }
    void setContextUserName(const QString& v);
    QString ContextDbName() const { return e_.ContextDbName; }
    void setContextDbName(const QString& v);
    bool EstiloVSCode() const { return e_.VSCodeStyle; }
    void setEstiloVSCode(bool v);
    int Estilo() const { return e_.ColorStyle; }
    void setEstilo(int v);
    int Theme() const { return e_.ColorStyle; }
    void setTheme(int v);
    int NormalBackColor() const { return e_.NormalBackColor; }
    void setNormalBackColor(int v);
    int ActiveBackColor() const { return e_.ActiveBackColor; }
    void setActiveBackColor(int v);
    int ActiveBarColor() const { return e_.ActiveBarColor; }
    void setActiveBarColor(int v);

    // Caption font, icons and layout again (after the host stored a new style).
    Q_INVOKABLE void ActualizarBotones();

    // Hosting.
    void InitProperties();
    void ReadProperties(const BolsaPropiedades& bolsa);
    void WriteProperties(BolsaPropiedades& bolsa) const;

    // Layout requests while the lock is held only mark the layout as pending;
    // the last EndUpdate runs it once.
    void BeginUpdate();
    void EndUpdate();

    // What the bar holds and shows, for hosts that inspect it and for tests.
    const barra::EstadoBarra& estado() const { return e_; }
    const barra::Disposicion& disposicion() const { return d_; }
    int UpdateLockCount() const { return lockCount_; }
    // The item under a point of the bar (pixels), -1 for none.
    int ItemEn(const QPoint& punto) const;

signals:
    void click(const QString& BTag);
    void CheckClick(const QString& BTag, bool Checked);
    void PropertyChanged(const QString& nombre);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Relayout();
    void RepaintItem(int i);
    void SetHover(int i);
    void ItemClicked(int i);
    void EnsureDefaultItems();
    void LoadItemControls(int n);
    void AsegurarCapacidad(int n);
    void SetDefaultPicture(int i, const QString& key);
    void ApplyCaptionFont();
    void AppendDefaultItem(const barra::FilaItem& fila);
    void BuscarIconos(int i, const QString& carpeta);
    void LoadItemIcon(int i);
    void ResetToBuiltInPicture(int i);
    void PaintIcon(int i);
    int StyleForContext() const;
    void AplicarEstiloDeContexto();
    void avisar(const QString& nombre) { emit PropertyChanged(nombre); }
    double anchoInterior() const;
    double altoInterior() const;

    QVariant GetItemEnabledVar(const QString& key);
    QVariant GetItemVisibleVar(const QString& key);
    void LetItemEnabledVar(const QString& key, const QVariant& value, const QString& propertyName);
    void LetItemVisibleVar(const QString& key, const QVariant& value, const QString& propertyName);
    void ReadButtonProps(const BolsaPropiedades& bolsa, const QString& nombre, const QString& key);
    void WriteButtonProps(BolsaPropiedades& bolsa, const QString& nombre, const QString& key) const;
    void ReadAllButtonProps(const BolsaPropiedades& bolsa);
    void WriteAllButtonProps(BolsaPropiedades& bolsa) const;

    barra::EstadoBarra e_;
    barra::Disposicion d_;
    std::unique_ptr<barra::MedidorTexto> medidor_;
    int lockCount_ = 0;
    bool relayoutPending_ = false;
    int pulsado_ = -1; // the item the mouse button went down on
};

// A Boolean as a variant reads: a Boolean keeps its value, a number is true
// unless 0, the texts "True"/"False" (any case) and numeric texts as such.
// Anything else raises core::AppError 13 (type mismatch).
bool AVerdadero(const QVariant& valor);

} // namespace kv

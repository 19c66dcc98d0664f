// Every message the program shows in its own boxes and in its progress notice, on a 1366x768 screen (the
// smallest the program is made for; the offscreen platform set up so by this test's environment, and a
// virtual X display with and without a window manager): each text shows whole in its box as laid out, and the
// box stays inside the screen. The texts are collected from the program's sources: each call that shows a
// text (the timed message box, the message box, the input box, the notice's lines, and the forms' own ways
// into the timed box and into the notice) gives its text, the literals as written and every part the program
// fills in at run time (a path, a name, a database's refusal) at its longest: a Windows path at its full
// length, once with the separators a real one has and once as one name with no place to break it.

#include "config/Cartel.h"
#include "config/MsgBoxTemporal.h"
#include "data/frmReconectar.h"
#include "platform/ui/QtInteraction.h"
#include "platform/ui/Widgets.h"
#include "platform/ui/WindowPlacement.h"
#include "support/Espera.h"
#include "support/Guardias.h"
#include "support/TestDb.h"
#include "support/TextoEntero.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

enum class Caja { Temporal, Mensaje, Entrada, Cartel };

struct Mensaje {
    QString origen; // file and line of the call
    Caja caja;
    QString texto;        // the notice's lines joined
    QStringList lineas{}; // the notice's three lines, a null text for a line the call does not give
};

// What the program fills in at run time, at its longest: a path of 259 characters, the most a Windows
// path holds, with the few separators a real one has, or a name of that length with no place to break it.
bool gSinCortes = false;
QString parteVariable() {
    if (gSinCortes) return QStringLiteral("QZERR_") + QString(249, u'X') + QStringLiteral(".LOG");
    QString ruta = QStringLiteral("C:\\Archivos de programa\\KV\\Sucursal Centro\\Imagenes\\ImagenesWeb\\");
    while (ruta.size() < 255) ruta += QStringLiteral("articulo-");
    return ruta.left(255) + QStringLiteral(".jpg");
}

// The calls that show a text, and the box each shows it in. A name that is a box only in some files (a
// form's own way into the timed box or the notice) names them. The text is the first argument; the
// notice's lines are the arguments from `primero` on, the first of them its line `linea`.
struct Llamada {
    const char* nombre;
    Caja caja;
    const char* soloEn; // nullptr: every file
    int primero = 0;
    int linea = 0;
};
const Llamada kLlamadas[] = {
    {"MostrarMensajeTemporal", Caja::Temporal, nullptr},
    {"Aviso", Caja::Temporal, "online/frmConfigPoint.cpp"},
    {"aviso", Caja::Temporal, "online/TerminalesPoint.cpp"},
    {"messageBox", Caja::Mensaje, nullptr},
    {"inputBox", Caja::Entrada, nullptr},
    {"CartelMostrar", Caja::Cartel, nullptr, 1, 0},
    {"aviso", Caja::Cartel, "settings/GrabarCfg.cpp", 0, 0},
    {"aviso", Caja::Cartel, "wizard/GrabacionAsistente.cpp", 0, 1},
};

// Where the literal (a text or a character) that opens at `i` closes; a backslash escapes what follows it.
qsizetype finDelLiteral(const QString& fuente, qsizetype i) {
    const QChar cierre = fuente[i];
    for (++i; i < fuente.size() && fuente[i] != cierre; ++i)
        if (fuente[i] == u'\\') ++i;
    return i;
}

// The text of the balanced parentheses that open at `desde`, and where they close.
QString entreParentesis(const QString& fuente, qsizetype desde, qsizetype* fin) {
    int nivel = 0;
    for (qsizetype i = desde; i < fuente.size(); ++i) {
        const QChar c = fuente[i];
        if (c == u'"' || c == u'\'') {
            i = finDelLiteral(fuente, i);
            continue;
        }
        if (c == u'(') ++nivel;
        if (c == u')' && --nivel == 0) {
            *fin = i;
            return fuente.mid(desde + 1, i - desde - 1);
        }
    }
    *fin = fuente.size();
    return {};
}

// The parts of an expression between its top-level separators (a comma between arguments, a plus
// between the parts of a text).
QStringList partesDe(const QString& expresion, QChar separador) {
    QStringList partes;
    int nivel = 0;
    qsizetype desde = 0;
    for (qsizetype i = 0; i < expresion.size(); ++i) {
        const QChar c = expresion[i];
        if (c == u'"' || c == u'\'') {
            i = finDelLiteral(expresion, i);
            continue;
        }
        if (c == u'(' || c == u'[' || c == u'{') ++nivel;
        if (c == u')' || c == u']' || c == u'}') --nivel;
        if (c == separador && nivel == 0) {
            partes << expresion.mid(desde, i - desde);
            desde = i + 1;
        }
    }
    partes << expresion.mid(desde);
    return partes;
}

QString sinEscapes(const QString& literal) {
    QString texto;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        if (literal[i] != u'\\' || i + 1 == literal.size()) {
            texto += literal[i];
            continue;
        }
        const QChar c = literal[++i];
        if (c == u'n')
            texto += u'\n';
        else if (c == u'r')
            texto += u'\r';
        else if (c == u't')
            texto += u'\t';
        else if (c == u'u' && i + 4 < literal.size()) {
            texto += QChar(literal.mid(i + 1, 4).toUShort(nullptr, 16));
            i += 4;
        } else
            texto += c;
    }
    return texto;
}

// The text an expression builds: its literals as written, a line end for the program's line-end
// constants, and the longest run-time part for everything else it takes (a variable, a call, an .arg()).
QString textoDe(const QString& expresion) {
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\]|\\.)*)"|'((?:[^'\\]|\\.)*)')re"));
    static const QRegularExpression finDeLinea(QStringLiteral("^\\s*[\\w:]*[Cc]r[Ll]f\\w*\\s*$"));
    QString texto;
    for (const QString& parte : partesDe(expresion, u'+')) {
        if (finDeLinea.match(parte).hasMatch()) {
            texto += QStringLiteral("\r\n");
            continue;
        }
        // A literal with what it is given: .arg() fills its places at their longest.
        const qsizetype argumentos = parte.count(QStringLiteral(".arg("));
        QString escrito;
        for (auto it = literal.globalMatch(parte.section(QStringLiteral(".arg("), 0, 0)); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            escrito += sinEscapes(m.captured(0).startsWith(u'"') ? m.captured(1) : m.captured(2));
        }
        if (escrito.isEmpty()) {
            if (!parte.trimmed().isEmpty()) texto += parteVariable();
            continue;
        }
        for (int n = 1; n <= 9; ++n)
            escrito.replace(QStringLiteral("%") + QString::number(n),
                            argumentos >= n ? parteVariable() : QString());
        texto += escrito;
    }
    return texto;
}

// For an argument that names a variable: the statements before the call, in the same function (back to
// the last line that opens a function at the file's left edge), that give it its text.
QString textoDeVariable(const QString& fuente, qsizetype llamada, const QString& nombre) {
    qsizetype inicio =
        fuente.lastIndexOf(QRegularExpression(QStringLiteral("\n[A-Za-z].*\\)[^;\n]*\\{\n")), llamada);
    if (inicio < 0) inicio = 0;
    const QString cuerpo = fuente.mid(inicio, llamada - inicio);
    const QRegularExpression asignacion(
        QStringLiteral("\\b%1\\s*(\\+=|=|<<)([^;]*);|\\b%1\\.append\\(([^;]*)\\);")
            .arg(QRegularExpression::escape(nombre)));
    QString texto;
    for (auto it = asignacion.globalMatch(cuerpo); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString valor = m.capturedLength(2) ? m.captured(2) : m.captured(3);
        if (m.captured(1) == QLatin1String("=")) texto.clear();
        texto += textoDe(valor);
    }
    return texto.isEmpty() ? parteVariable() : texto;
}

QList<Mensaje> mensajesDelPrograma() {
    QList<Mensaje> mensajes;
    const QString raiz = testsupport::sourceDir() + QStringLiteral("/src");
    for (QDirIterator it(raiz, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString ruta = it.next();
        const QString relativa = ruta.mid(raiz.size() + 1);
        // The boxes themselves, not their callers.
        if (relativa.startsWith(QLatin1String("platform/ui/"))) continue;
        QFile archivo(ruta);
        if (!archivo.open(QIODevice::ReadOnly)) continue;
        const QString fuente = QString::fromUtf8(archivo.readAll());
        for (const Llamada& llamada : kLlamadas) {
            if (llamada.soloEn && relativa != QLatin1String(llamada.soloEn)) continue;
            const QRegularExpression uso(
                QStringLiteral("(?<![\\w:])%1\\s*\\(").arg(QLatin1String(llamada.nombre)));
            for (auto m = uso.globalMatch(fuente); m.hasNext();) {
                const QRegularExpressionMatch hallado = m.next();
                // A definition or a declaration is not a call.
                const qsizetype linea = fuente.lastIndexOf(u'\n', hallado.capturedStart()) + 1;
                const QString antes = fuente.mid(linea, hallado.capturedStart() - linea);
                static const QRegularExpression definicion(
                    QStringLiteral("^\\s*(?:static\\s+|virtual\\s+)?(?:void|int|bool|QString)\\s*$|^\\s*//"));
                if (definicion.match(antes).hasMatch()) continue;
                qsizetype fin = 0;
                const QStringList argumentos =
                    partesDe(entreParentesis(fuente, hallado.capturedEnd() - 1, &fin), u',');
                const auto textoDelArgumento = [&](const QString& escrito) {
                    const QString argumento = escrito.trimmed();
                    static const QRegularExpression soloNombre(
                        QStringLiteral("^(\\w+)(?:\\.join\\(.*\\))?$"),
                        QRegularExpression::DotMatchesEverythingOption);
                    const QRegularExpressionMatch nombre = soloNombre.match(argumento);
                    return nombre.hasMatch()
                               ? textoDeVariable(fuente, hallado.capturedStart(), nombre.captured(1))
                               : textoDe(argumento);
                };
                const QString origen =
                    relativa + u':' +
                    QString::number(int(fuente.left(hallado.capturedStart()).count(u'\n')) + 1);
                if (llamada.caja != Caja::Cartel) {
                    mensajes.append({origen, llamada.caja, textoDelArgumento(argumentos.first())});
                    continue;
                }
                QStringList lineas(3);
                for (int i = llamada.linea; i < 3 && llamada.primero + i - llamada.linea < argumentos.size();
                     ++i)
                    lineas[i] = textoDelArgumento(argumentos[llamada.primero + i - llamada.linea]);
                mensajes.append({origen, Caja::Cartel, lineas.join(u'\n'), lineas});
            }
        }
    }
    return mensajes;
}

void mostrada(QWidget& caja);

// Once the modal dialog's event loop runs: when it is a `Dialogo`, shown as the operator sees it and handed
// to `revisarlo`; when not, closed and `falta` set to `noEs`.
template <typename Dialogo>
void enElProximoModal(const char* noEs, QString& falta, std::function<void(Dialogo&)> revisarlo) {
    testsupport::contestarLaProxima([noEs, &falta, revisarlo](QWidget&) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            ADD_FAILURE() << "no box showed";
            return;
        }
        auto* dialogo = qobject_cast<Dialogo*>(modal);
        if (!dialogo) {
            falta = QString::fromLatin1(noEs);
            modal->close();
            return;
        }
        mostrada(*dialogo);
        revisarlo(*dialogo);
    });
}

// Shown as the operator sees it: framed where a window manager frames it.
void mostrada(QWidget& caja) {
    if (!caja.isVisible()) caja.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&caja, testsupport::kEsperaLarga));
    // A window without a frame (the notice) gets none.
    if (qEnvironmentVariableIsSet("KV_CON_GESTOR") && !caja.windowFlags().testFlag(Qt::FramelessWindowHint))
        (void)QTest::qWaitFor([&] { return !caja.windowHandle()->frameMargins().isNull(); },
                              testsupport::kEsperaLarga);
    // The box settles its layout (a message box works its size out again when its layout asks), and a box
    // of a fixed size has that size once the window system has answered.
    QCoreApplication::sendPostedEvents(&caja, QEvent::LayoutRequest);
    const auto fija = [&] {
        return caja.minimumSize() != caja.maximumSize() || caja.size() == caja.minimumSize();
    };
    (void)QTest::qWaitFor(fija, testsupport::kEsperaLarga);
    QApplication::processEvents();
}

QString revisar(QWidget& caja, const QLabel* etiqueta, bool partePalabras) {
    QStringList faltas;
    if (!etiqueta) return QStringLiteral("no label");
    const QString recorte = testsupport::recorteDelTexto(*etiqueta, partePalabras);
    if (!recorte.isEmpty()) faltas << recorte;
    const QString fuera = testsupport::fueraDeLaPantalla(caja);
    if (!fuera.isEmpty()) faltas << fuera;
    for (const QPushButton* b : caja.findChildren<QPushButton*>()) {
        if (b->isVisible() && !caja.rect().contains(QRect(b->mapTo(&caja, QPoint()), b->size())))
            faltas << QStringLiteral("button %1 outside the box").arg(b->text());
    }
    return faltas.join(QStringLiteral("; "));
}

class MensajesEnteros : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ui::placeWindowsOnScreen(*qApp); }
};

TEST_F(MensajesEnteros, CadaMensajeDelProgramaSeVeEnteroEnSuCaja) {
    QList<Mensaje> mensajes = mensajesDelPrograma();
    gSinCortes = true;
    mensajes += mensajesDelPrograma();
    gSinCortes = false;
    // The collection reaches each kind of box, and a text known to be shown in each.
    const auto hay = [&](Caja caja, const QString& parte) {
        return std::any_of(mensajes.begin(), mensajes.end(),
                           [&](const Mensaje& m) { return m.caja == caja && m.texto.contains(parte); });
    };
    ASSERT_TRUE(hay(Caja::Temporal, QStringLiteral("SE HA DETECTADO UN COMANDO DE ELIMINACION DE TABLA")));
    ASSERT_TRUE(hay(Caja::Temporal, QStringLiteral("Seleccione primero una caja.")));
    ASSERT_TRUE(hay(Caja::Mensaje, QStringLiteral("SE PERDIÓ LA CONEXION CON EL SERVIDOR. (")));
    ASSERT_TRUE(hay(Caja::Entrada, QStringLiteral("Ingresa la Clave para permitir ejecutar este comando..")));
    ASSERT_TRUE(hay(Caja::Cartel, QStringLiteral("Generando certificados.\nclave.csr")));

    ui::QtInteraction real;
    QStringList cortados;
    for (const Mensaje& m : mensajes) {
        QString falta;
        switch (m.caja) {
            case Caja::Temporal: {
                kv::FrmMsgBox caja(QStringLiteral("ATENCION"), m.texto, 0, 48);
                mostrada(caja);
                falta = revisar(caja, caja.findChild<QLabel*>(QStringLiteral("LblMensaje")), false);
                break;
            }
            case Caja::Mensaje:
                enElProximoModal<QMessageBox>("not a message box", falta, [&](QMessageBox& caja) {
                    // Qt's box breaks a word too long for the width it lets itself grow to.
                    // It may lay itself out again once more as the window system answers: until then a
                    // measure would be of a box on its way to its size.
                    const auto etiqueta = [&] {
                        return caja.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                    };
                    (void)QTest::qWaitFor([&] { return revisar(caja, etiqueta(), true).isEmpty(); },
                                          testsupport::kEsperaLarga);
                    falta = revisar(caja, etiqueta(), true);
                    caja.buttons().first()->click();
                });
                real.messageBox(m.texto, ui::kOkOnly | ui::kCritical, QStringLiteral("Atención"));
                break;
            case Caja::Entrada:
                enElProximoModal<QInputDialog>("not an input box", falta, [&](QInputDialog& caja) {
                    falta = revisar(caja, caja.findChild<QLabel*>(), false);
                    caja.reject();
                });
                real.inputBox(m.texto, QStringLiteral("Atencion"), {}, true);
                break;
            case Caja::Cartel: {
                kv::Dll_Display& cartel = kv::gCartel();
                cartel.CartelInicio(QStringLiteral("Atencion"), 1);
                const auto linea = [&](int i) {
                    return m.lineas[i].isNull() ? std::nullopt : std::optional<QVariant>(m.lineas[i]);
                };
                bool cancelado = false;
                cartel.CartelMostrar(cancelado, linea(0), linea(1), linea(2));
                QWidget& ventana = *cartel.ventana();
                mostrada(ventana);
                QStringList faltas;
                for (const QLabel* etiqueta : ventana.findChildren<QLabel*>(QStringLiteral("LblCtrol"))) {
                    const QString falta = revisar(ventana, etiqueta, false);
                    if (!falta.isEmpty())
                        faltas << QStringLiteral("line %1: %2")
                                      .arg(etiqueta->property(ui::kIndex).toInt() + 1)
                                      .arg(falta);
                }
                falta = faltas.join(QStringLiteral("; "));
                cartel.CartelCerrar();
                break;
            }
        }
        if (!falta.isEmpty())
            cortados << QStringLiteral("%1 \"%2\": %3")
                            .arg(m.origen, m.texto.left(80).replace(u'\n', u'|'), falta);
    }
    EXPECT_TRUE(cortados.isEmpty()) << cortados.size() << " of " << mensajes.size() << " messages cut:\n"
                                    << cortados.join(u'\n').toStdString();
}

// The reconnection form shows its title whole in the title bar: beside the title, in the manager's bold
// letters, openbox's bar holds an icon and three buttons about as wide as the bar is high (20 px), the
// most any of the managers the program is tried under puts there. Its message shows whole, whatever
// routine it names.
TEST_F(MensajesEnteros, ElFormularioDeReconexionMuestraEnteroSuTitulo) {
    kv::frmReconectar form;
    form.MostrarMensaje(QStringLiteral("Intentando reconectar con el servidor...\n") + parteVariable());
    mostrada(form);
    QFont negrita = QApplication::font();
    negrita.setBold(true);
    EXPECT_GE(form.width(), QFontMetrics(negrita).horizontalAdvance(form.windowTitle()) + 4 * 20)
        << "the title bar cuts \"" << form.windowTitle().toStdString() << "\"";
    EXPECT_EQ(revisar(form, form.lblMensaje, false), QString());
}

} // namespace

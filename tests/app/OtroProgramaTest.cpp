// Another program on the same file database while the program runs, as the README suggests for
// scripts/sql (support/ConOtroPrograma.h runs it): every file and folder dialog of a window is opened,
// shown the database's own folder and closed, or answered with a file. Both programs' commits must be
// there, the log must still be there when the other program has left, and the file must be sound. The
// pilot preloaded into the program notes every opening of SQLite's files from outside SQLite: closing
// such a descriptor drops the process's locks on the file, which is what let the other program delete the
// log under this one.

#include "support/ConOtroPrograma.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace {

using testsupport::CorridaConOtroPrograma;
using Ventana = testsupport::VentanaConArchivos;

// The windows that hold file and folder dialogs or folder searches, each swept whole.
const Ventana kVentanas[] = {
    {"Formulario", nullptr, "", "", "FrmConfiguracionPro",
     "CmdAceptar,cmdCancelar,CmdAvanzado,cmdAsisitente,CmdModoBasico", ""},
    {"MediosDePagoMasUsados", nullptr, "", "clic CmdAsignarMPMasUsados\nesperar FrmMPMasUsados\n",
     "FrmMPMasUsados", "cmdAceptar,CmdCerrar", "cruz FrmMPMasUsados\nausente FrmMPMasUsados\n"},
    {"SegundaPcFacturaElectronica",
     "INSERT INTO TA_CONFIGURACION (GRUPO, CLAVE, VALOR) VALUES ('DATOS', 'UsaFCElectronica', 'SI')", "",
     "pestana - FC Electronica\nesperar FrmSegundaPcFCE\n", "FrmSegundaPcFCE",
     "CmdAceptar,CmdCancelar,CmdSalir", "cruz FrmSegundaPcFCE\nausente FrmSegundaPcFCE\n"},
    {"Asistente", nullptr, "A", "", "FrmAsistenteConfig", "cmdAceptar,CmdCancelar,CmdModoBasico",
     "clic CmdModoBasico\nesperar FrmConfiguracionPro\n"},
};

class OtroPrograma : public ::testing::TestWithParam<Ventana> {};

TEST_P(OtroPrograma, NadaSePierdeConLosDialogosDeArchivos) {
    const Ventana& v = GetParam();
    const CorridaConOtroPrograma c = testsupport::correrConOtroPrograma(v);
    ASSERT_TRUE(c.fallo.isEmpty()) << c.fallo.toStdString();
    EXPECT_EQ(c.codigo, 0);
    EXPECT_EQ(c.errores, QString());
    EXPECT_TRUE(c.registroPresente)
        << "the other program, leaving, took itself for the last one and deleted the log";

    // What the pilot saw: the dialogs that listed the folder, and any opening of SQLite's files.
    QStringList sinListar;
    for (const QByteArray& linea : c.listadas) {
        std::printf("  %s\n", linea.constData());
        if (!linea.endsWith("\tsi")) sinListar << QString::fromUtf8(linea);
    }
    std::printf("%s: %lld dialogos de archivos o carpetas, %lld aperturas de la base fuera de SQLite\n",
                v.nombre, static_cast<long long>(c.listadas.size()),
                static_cast<long long>(c.aperturas.size()));
    EXPECT_GT(c.listadas.size(), 0) << "no file or folder dialog showed";
    EXPECT_TRUE(sinListar.isEmpty()) << sinListar.join(u'\n').toStdString();
    EXPECT_TRUE(c.aperturas.isEmpty()) << c.aperturas.join('\n').toStdString();
    EXPECT_TRUE(c.perdidos.isEmpty()) << "lost: " << c.perdidos.join(u' ').toStdString();
    EXPECT_EQ(c.integridad, QStringLiteral("ok"));
}

INSTANTIATE_TEST_SUITE_P(Ventanas, OtroPrograma, ::testing::ValuesIn(kVentanas),
                         [](const auto& info) { return std::string(info.param.nombre); });

// The same windows, each of their file dialogs answered with a file, as the operator picks one: first an
// ordinary picture, which tells the pickers that read the file they are given (the pilot notes every
// opening of the picked file and the button that opened the dialog); then the database's own files, the
// main file, its -wal and its -shm. Meanwhile the other program commits, the program saves, the other
// program commits and leaves, and the program saves again and ends. Every commit of both programs must be
// there, the -wal the same file throughout, the database sound, nothing of SQLite's opened from outside it,
// and every picker that reads its file must have said why it refused the database's.

class ArchivosDeLaBase : public ::testing::TestWithParam<Ventana> {};

TEST_P(ArchivosDeLaBase, ElegidosSeRechazanSinAbrirlos) {
    const Ventana& v = GetParam();
    const CorridaConOtroPrograma prueba = testsupport::correrConOtroPrograma(
        v, [](const testsupport::TestDb& base) { return base.folder() + QStringLiteral("/muestra.png"); });
    EXPECT_TRUE(prueba.fallo.isEmpty()) << prueba.fallo.toStdString();
    EXPECT_EQ(prueba.codigo, 0) << prueba.errores.toStdString();
    EXPECT_FALSE(prueba.elegidas.isEmpty()) << "no file dialog was answered";
    EXPECT_TRUE(prueba.perdidos.isEmpty()) << prueba.perdidos.join(u' ').toStdString();
    // Every picker answered, whether it reads its file or keeps its name for another program to read.
    QStringList lectoras(prueba.elegidas.begin(), prueba.elegidas.end());
    lectoras.removeDuplicates();
    lectoras.sort();
    std::printf("%s: %lld dialogos respondidos, selectores: %s\n", v.nombre,
                static_cast<long long>(prueba.elegidas.size()), qPrintable(lectoras.join(u' ')));

    for (const char* sufijo : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(std::string("DEMO.db") + sufijo);
        const CorridaConOtroPrograma c = testsupport::correrConOtroPrograma(
            v, [sufijo](const testsupport::TestDb& base) { return base.path() + QLatin1String(sufijo); });
        QStringList sinRechazo;
        for (const QString& lectora : lectoras)
            if (!c.rechazadas.contains(lectora)) sinRechazo << lectora;
        std::printf(
            "%s con %s: %lld elegidos, %lld lectores sin rechazo, %lld cambios perdidos, %lld "
            "aperturas de fuera, registro %s, integridad %s\n",
            v.nombre, sufijo, static_cast<long long>(c.elegidas.size()),
            static_cast<long long>(sinRechazo.size()), static_cast<long long>(c.perdidos.size()),
            static_cast<long long>(c.aperturas.size()), c.registroIntacto ? "intacto" : "BORRADO",
            qPrintable(c.integridad));
        EXPECT_TRUE(c.fallo.isEmpty()) << c.fallo.toStdString();
        EXPECT_EQ(c.codigo, 0);
        EXPECT_EQ(c.errores, QString());
        EXPECT_FALSE(c.elegidas.isEmpty());
        EXPECT_TRUE(sinRechazo.isEmpty()) << "no refusal after: " << sinRechazo.join(u' ').toStdString();
        EXPECT_TRUE(c.perdidos.isEmpty()) << "lost: " << c.perdidos.join(u' ').toStdString();
        EXPECT_TRUE(c.registroIntacto) << "the -wal was deleted while the program ran";
        EXPECT_EQ(c.integridad, QStringLiteral("ok"));
        EXPECT_TRUE(c.aperturas.isEmpty()) << c.aperturas.join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Ventanas, ArchivosDeLaBase, ::testing::ValuesIn(kVentanas),
                         [](const auto& info) { return std::string(info.param.nombre); });

} // namespace

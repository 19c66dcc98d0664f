#pragma once

// The world a navigation bar test runs in: 15 twips per pixel, a temporary
// program folder (where the workstation INI and the icon folders go), a
// known user, computer and database, and an empty command line.

#include "controls/navbar/ModUtilQinBar.h"
#include "controls/navbar/Twips.h"
#include "support/Archivos.h"
#include "support/Entorno.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace testsupport {

class BarraFixture : public ::testing::Test {
protected:
    BarraFixture() {
        kv::barra::FijarTwipsPorPixel(15);
        kv::ModUtilQinBar::FijarLineaComandos(QString());
    }
    ~BarraFixture() override {
        kv::barra::FijarTwipsPorPixel(0);
        kv::ModUtilQinBar::FijarLineaComandos(std::nullopt);
    }

    // The workstation INI in the program folder, its bytes as given (Windows-1252).
    void ini(const QByteArray& contenido, const QString& nombre = QStringLiteral("kv000mn.ini")) {
        escribir(programa_.ruta(nombre), contenido);
    }
    QString carpeta(const QString& relativa) {
        QDir(programa_.carpeta()).mkpath(relativa);
        return programa_.ruta(relativa);
    }
    // A PNG of w x h pixels in one colour.
    static void png(const QString& ruta, int w, int h, QColor color = Qt::red) {
        QImage imagen(w, h, QImage::Format_ARGB32);
        imagen.fill(color);
        QDir().mkpath(QFileInfo(ruta).path());
        ASSERT_TRUE(imagen.save(ruta, "PNG")) << ruta.toStdString();
    }

    CarpetaPrograma programa_;
    Entorno usuario_{"USERNAME", QStringLiteral("juan")};
    Entorno pc_{"COMPUTERNAME", QStringLiteral("pc1")};
    Entorno qrv_{"QRV_DBNAME", std::nullopt};
    Entorno gdb_{"GDBNAME", std::nullopt};
    Entorno db_{"DBNAME", QStringLiteral("Empresa1")};
};

} // namespace testsupport

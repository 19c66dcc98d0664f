// The allowed shapes: nothing in this file is refused.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include "platform/ui/Interaction.h"

#include <QAbstractListModel>
#include <QList>
#include <QMetaObject>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWidget>

void registrar();

// A function handed to Qt whose body stops the end as an override's does.
void aviso(QtMsgType, const QMessageLogContext&, const QString&) try {
    registrar();
} catch (const ui::ProgramEnded&) {}

class Ventana : public QWidget {
public:
    explicit Ventana(QPushButton* boton) {
        ui::connect(boton, &QPushButton::clicked, this, [this] { aceptar(); });
        ui::connect(boton, &QPushButton::pressed, this, &Ventana::aceptar);
        auto* reloj = new QTimer(this);
        ui::connect(reloj, &QTimer::timeout, this, [] { registrar(); });
        reloj->start(100);
        qInstallMessageHandler(aviso);
    }
    ~Ventana() override { registrar(); }
    void aceptar() { registrar(); }

    // Qt's own functions that call what they are handed before they return.
    void limpiar(QList<int>& valores) {
        const auto alFinal = qScopeGuard([] { registrar(); });
        valores.removeIf([](int v) { return v < 0; });
        // A member named as text, called at once.
        QMetaObject::invokeMethod(this, "aceptar", Qt::DirectConnection);
    }

    // An override that reaches nothing of the program's needs no guard.
    QSize sizeHint() const override { return QWidget::sizeHint() + QSize(4, 4); }

protected:
    void closeEvent(QCloseEvent*) override try {
        registrar();
    } catch (const ui::ProgramEnded&) {}
    bool event(QEvent* e) override try {
        registrar();
        return QWidget::event(e);
    } catch (const ui::ProgramEnded&) {
        return true;
    }
    void keyPressEvent(QKeyEvent*) noexcept override try {
        registrar();
    } catch (const std::exception&) {
    } catch (const ui::ProgramEnded&) {}
};

class Lista : public QAbstractListModel {
public:
    int rowCount(const QModelIndex&) const override { return 3; }
    QVariant data(const QModelIndex& i, int) const override try {
        registrar();
        return i.row();
    } catch (const ui::ProgramEnded&) {
        return {};
    }
};

// Connections made other than through ui::connect: the slot would run outside ui::runHandler.
// The layout is part of each case: the marks name the lines.
// clang-format off
#include <QObject>
#include <QPushButton>

class Conexiones : public QObject {
public:
    void conectar(QPushButton* boton) {
        this->connect(boton, &QPushButton::clicked, this, [] {}); // refused: connect
        boton->connect(boton, &QPushButton::clicked, this, &Conexiones::pulsado); // refused: connect
        connect(boton, &QPushButton::clicked, this, &QObject::deleteLater); // refused: connect
        QObject::connect(boton, SIGNAL(clicked()), this, SLOT(deleteLater())); // refused: connect named named
        connect(boton, SIGNAL(clicked()), SLOT(deleteLater())); // refused: connect named named
        QObject::connect( // refused: connect
            boton, &QPushButton::clicked, this,
            [this] { pulsado(); });
    }
    void pulsado() {}
};

// A macro hides nothing from the compiler.
#define CONECTAR(emisor, receptor) QObject::connect(emisor, &QObject::destroyed, receptor, [] {})

void conectarPorMacro(QObject* a, QObject* b) {
    CONECTAR(a, b); // refused: connect
}

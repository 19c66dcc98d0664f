#pragma once

// A window's own work on what the window holds (its save, the year's creation): the work reads the window's
// boxes, and the window (deleted on close, some of them) closes itself once the work is done. While it runs,
// a close of the window, by its close box or by anyone's close(), is refused: the close event is ignored;
// and the button that started it, pressed again from a nested event loop, sees running() and starts
// nothing.
//   ui::OwnWork grabando_{*this};
//   void Form::Aceptar_Click() {
//       if (grabando_.running()) return;
//       { const auto enCurso = grabando_.run(); ...save... }
//       close();
//   }

#include <QObject>

class QWidget;

namespace ui {

class OwnWork : public QObject {
public:
    explicit OwnWork(QWidget& window);

    bool running() const { return running_; }

    // The work runs while it lives.
    class Running {
    public:
        explicit Running(OwnWork& work) : work_(work), was_(work.running_) { work.running_ = true; }
        ~Running() { work_.running_ = was_; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        OwnWork& work_;
        bool was_;
    };
    [[nodiscard]] Running run() { return Running(*this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget* window_;
    bool running_ = false;
};

} // namespace ui

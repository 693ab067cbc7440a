// The floor of the time from a key to the screen in the toolkit: a plain
// widget with the game's window, whose W lifts a 60 x 60 block in the play
// area by 15 pixels and S brings it back, repainted the moment the key
// arrives. It takes the toolkit's whole way from the X server's key to its
// flush, as the game does, and nothing else: no tick to wait for.
#include <QApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace {
// The game's client area on the screen, and the paddle's place in it at
// Re/Start: the play area's corner (16, 24) and the paddle's (150, 120).
constexpr QRect kWindow(342, 162, 477, 435);
constexpr QRect kBlockAtHome(16 + 150, 24 + 120, 60, 60);
constexpr int kStep = 15;

class BlockWidget : public QWidget
{
public:
    BlockWidget()
    {
        setWindowTitle(QStringLiteral("Form1")); // found by the same search as the game's
        resize(kWindow.size());
        move(kWindow.topLeft());
        setAttribute(Qt::WA_OpaquePaintEvent); // every paint fills what it is given
        setFocusPolicy(Qt::StrongFocus);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        const QRect before = block_;
        if (event->key() == Qt::Key_W)
            block_ = kBlockAtHome.translated(0, -kStep);
        else if (event->key() == Qt::Key_S)
            block_ = kBlockAtHome;
        else
            return QWidget::keyPressEvent(event);
        repaint(before.united(block_)); // painted and flushed now, not on the event loop's next pass
    }

    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        painter.fillRect(block_, Qt::black);
    }

private:
    QRect block_ = kBlockAtHome;
};
} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BlockWidget window;
    window.show();
    return app.exec();
}

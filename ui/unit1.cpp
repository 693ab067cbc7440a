#include "unit1.h"

#include "accessibility.h"
#include "key_codes.h"
#include "picture_control.h"
#include "play_timer.h"
#include "score_announcer.h"
#include "surface.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

namespace {
constexpr int kFramePenWidth = 5;

QPushButton *makeButton(QWidget *parent, const char *name, const char *caption, QRect geometry)
{
    auto *button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

// The wall buttons show only "+" or "-": their names and tooltips say which
// walls they change.
QPushButton *makeWallButton(QWidget *parent, const char *name, const char *caption, const char *accessibleName,
                            const char *description, QRect geometry)
{
    QPushButton *button = makeButton(parent, name, caption, geometry);
    button->setAccessibleName(QString::fromLatin1(accessibleName));
    button->setAccessibleDescription(QString::fromLatin1(description));
    button->setToolTip(QString::fromLatin1(description));
    return button;
}

// Arrows show no text, so they carry a name for assistive technology; they
// never take the focus, which stays on the play button that holds it.
QToolButton *makeArrow(QWidget *parent, const char *name, Qt::ArrowType direction, const char *accessibleName,
                       QRect geometry)
{
    auto *arrow = new QToolButton(parent);
    arrow->setObjectName(QString::fromLatin1(name));
    arrow->setArrowType(direction);
    arrow->setAccessibleName(QString::fromLatin1(accessibleName));
    arrow->setFocusPolicy(Qt::NoFocus);
    arrow->setGeometry(geometry);
    return arrow;
}
} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent), scanCodes_(scanCodesOf(QGuiApplication::platformName()))
{
    installGameAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    resize(kClientWidth, kClientHeight);
    move(kLeft, kTop);
    createControls();
    // Keyboard first: Space starts a game, W, A, S, D steer and Esc quits
    // before anything has been clicked.
    Button2->setFocus();
}

// The controls in their creation order; positions are fixed and no layout
// moves them when the window is resized.
void TForm1::createControls()
{
    Image1 = new PictureControl(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(16, 24, 360, 300);
    Image1->setAccessibleName(QStringLiteral("Play area"));
    // Reached by Tab, so that a screen reader can read the score there; a
    // click leaves the focus where it was.
    Image1->setFocusPolicy(Qt::TabFocus);

    Button1 = makeButton(this, "Button1", "Stop", {390, 20, 70, 40});
    Button2 = makeButton(this, "Button2", "Re/Start", {390, 80, 70, 40});
    Button3 = makeButton(this, "Button3", "Pause", {390, 140, 70, 40});
    Button4 = makeButton(this, "Button4", "Resume", {390, 200, 70, 40});
    Arrow1 = makeArrow(this, "Arrow1", Qt::LeftArrow, "Move paddle left (A)", {90, 380, 30, 30});
    Arrow2 = makeArrow(this, "Arrow2", Qt::DownArrow, "Move paddle down (S)", {130, 380, 30, 30});
    Arrow3 = makeArrow(this, "Arrow3", Qt::RightArrow, "Move paddle right (D)", {170, 380, 30, 30});
    Arrow4 = makeArrow(this, "Arrow4", Qt::UpArrow, "Move paddle up (W)", {130, 340, 30, 30});
    Button5 = makeWallButton(this, "Button5", "+", "Side walls thicker", "Thickens the left and right walls",
                             {260, 340, 30, 30});
    Button6 = makeWallButton(this, "Button6", "-", "Side walls thinner", "Thins the left and right walls",
                             {260, 380, 30, 30});
    Button7 = makeWallButton(this, "Button7", "+", "Top and bottom walls thicker", "Thickens the top and bottom walls",
                             {300, 340, 30, 30});
    Button8 = makeWallButton(this, "Button8", "-", "Top and bottom walls thinner", "Thins the top and bottom walls",
                             {300, 380, 30, 30});

    Timer1 = new PlayTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    announcer_ = new ScoreAnnouncer(this, Image1);

    QWidget *const tabOrder[] = {Image1, Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Every click first catches the game up with its clock.
    const std::pair<QAbstractButton *, void (TForm1::*)()> clickHandlers[] = {
        {Button1, &TForm1::Button1Click}, {Button2, &TForm1::Button2Click}, {Button3, &TForm1::Button3Click},
        {Button4, &TForm1::Button4Click}, {Button5, &TForm1::Button5Click}, {Button6, &TForm1::Button6Click},
        {Button7, &TForm1::Button7Click}, {Button8, &TForm1::Button8Click}, {Arrow1, &TForm1::Arrow1Click},
        {Arrow2, &TForm1::Arrow2Click},   {Arrow3, &TForm1::Arrow3Click},   {Arrow4, &TForm1::Arrow4Click}};
    for (const auto &[control, handler] : clickHandlers)
        connect(control, &QAbstractButton::clicked, this, [this, handler = handler] {
            runDueTicks();
            (this->*handler)();
            Timer1->inputApplied();
        });
    Image1->setBeforePaint([this] { runDueTicks(); });
    connect(Timer1, &PlayTimer::frameDue, this, &TForm1::runDueTicks);

    // One key handler shared by the play area and Button2 ... Button8; Stop
    // has none.
    for (QWidget *control : std::initializer_list<QWidget *>{Image1, Button2, Button3, Button4, Button5, Button6,
                                                             Button7, Button8})
        control->installEventFilter(this);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose)
            updateSight();
    } else if (event->type() == QEvent::KeyPress) {
        runDueTicks();
        Button2KeyDown(virtualKeyOf(*static_cast<QKeyEvent *>(event), scanCodes_));
        Timer1->inputApplied();
    }
    // The key goes on to the button's own handling unchanged.
    return QWidget::eventFilter(watched, event);
}

void TForm1::showEvent(QShowEvent *event)
{
    // Unmapping and minimising show as exposure changes of the native window.
    windowHandle()->removeEventFilter(this);
    windowHandle()->installEventFilter(this);
    // Frames keep the rhythm of the screen the window is on.
    connect(windowHandle(), &QWindow::screenChanged, this, &TForm1::followScreen, Qt::UniqueConnection);
    followScreen(windowHandle()->screen());
    QWidget::showEvent(event);
}

void TForm1::followScreen(QScreen *screen)
{
    if (followedScreen_)
        disconnect(followedScreen_, &QScreen::refreshRateChanged, this, &TForm1::updateSight);
    followedScreen_ = screen;
    if (screen)
        connect(screen, &QScreen::refreshRateChanged, this, &TForm1::updateSight);
    updateSight();
}

void TForm1::hideEvent(QHideEvent *event)
{
    updateSight();
    QWidget::hideEvent(event);
}

void TForm1::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange)
        updateSight();
    QWidget::changeEvent(event);
}

void TForm1::updateSight()
{
    const QWindow *window = windowHandle();
    const bool inSight = isVisible() && !isMinimized() && window && window->isExposed();
    Timer1->setInSight(inSight, screen() ? screen()->refreshRate() : 0);
}

void TForm1::runDueTicks()
{
    const std::int64_t due = Timer1->takeDueTicks();
    if (due == 0)
        return;
    const Surface &canvas = Image1->canvas();
    for (std::int64_t i = 1; i < due; ++i)
        game_.tickUndrawn(canvas.Width(), canvas.Height());
    Timer1Timer();
}

void TForm1::Button1Click()
{
    Surface &canvas = Image1->canvas();
    canvas.pen().width = kFramePenWidth;
    Timer1->setEnabled(false);
    canvas.brush().colour = kWhite;
    canvas.pen().colour = kBlack;
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    canvas.FillRect(0, 0, canvas.Width(), canvas.Height());
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    random_.Randomize();
    Image1->present();
    setPlayState(PlayState::Stopped);
}

void TForm1::Button2Click()
{
    Surface &canvas = Image1->canvas();
    canvas.brush().colour = kWhite;
    canvas.pen().colour = kBlack;
    canvas.pen().width = kFramePenWidth;
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
    game_.reset(canvas.Width(), canvas.Height());
    // The first frame's score, ready before play so that frame costs no more
    // than the rest; assistive technology hears of the new score at once.
    canvas.prepareText(QString::number(game_.state().S));
    setPlayState(PlayState::Playing);
    announceScore();
    Timer1->setEnabled(true);
    Image1->present();
}

void TForm1::Button3Click()
{
    Timer1->setEnabled(false);
    if (playState_ == PlayState::Playing) // a stopped game stays stopped
        setPlayState(PlayState::Paused);
}

void TForm1::Button4Click()
{
    Timer1->setEnabled(true);
    setPlayState(PlayState::Playing);
}
void TForm1::Button5Click() { game_.thickenSideWalls(); }
void TForm1::Button6Click() { game_.thinSideWalls(); }
void TForm1::Button7Click() { game_.thickenTopAndBottomWalls(); }
void TForm1::Button8Click() { game_.thinTopAndBottomWalls(); }
void TForm1::Arrow1Click() { game_.movePaddleLeft(); }
void TForm1::Arrow2Click() { game_.movePaddleDown(); }
void TForm1::Arrow3Click() { game_.movePaddleRight(); }
void TForm1::Arrow4Click() { game_.movePaddleUp(); }

void TForm1::Button2KeyDown(int key)
{
    switch (key) {
    case VirtualKey::kEscape:
        // Nothing is kept, so ending the event loop loses nothing.
        QCoreApplication::exit(0);
        break;
    case VirtualKey::kA:
        game_.movePaddleLeft();
        break;
    case VirtualKey::kD:
        game_.movePaddleRight();
        break;
    case VirtualKey::kS:
        game_.movePaddleDown();
        break;
    case VirtualKey::kW:
        game_.movePaddleUp();
        break;
    default:
        break;
    }
}

// One tick, drawn and shown.
void TForm1::Timer1Timer()
{
    game_.tick(Image1->canvas());
    Image1->present();
    announceScore();
}

void TForm1::setPlayState(PlayState state)
{
    if (state == playState_)
        return;
    playState_ = state;
    announcer_->describedAnew();
}

void TForm1::announceScore() { announcer_->scoreIs(game_.state().S); }

QString TForm1::describePlayArea()
{
    static const char *const stateNames[] = {"stopped", "playing", "paused"};
    const std::int32_t score = game_.state().S;
    announcer_->scoreTold(score);
    return QStringLiteral("Score: %1, %2").arg(score).arg(QLatin1String(stateNames[static_cast<int>(playState_)]));
}

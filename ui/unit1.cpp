#include "unit1.h"

#include "accessibility.h"
#include "key_codes.h"
#include "picture_control.h"
#include "score_notice.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

namespace {
// Qt 6.4 sends a description change with the object in place of the text,
// which Orca cannot read; so none is sent there, and screen readers read the
// play area afresh each time. Qt 6.8 sends the text.
constexpr bool kDescriptionChangesAreHeard = QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);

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
    resize(kClientWidth, kClientHeight);
    move(kLeft, kTop);
    createControls();
    connect(&wake_, &WakeTimer::timeout, this, [this] { window_.wake(); });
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

    notice_ = new ScoreNotice(this);

    QWidget *const tabOrder[] = {Image1, Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    using Control = GameWindow::Control;
    const std::pair<QAbstractButton *, Control> clicks[] = {
        {Button1, Control::Button1}, {Button2, Control::Button2}, {Button3, Control::Button3},
        {Button4, Control::Button4}, {Button5, Control::Button5}, {Button6, Control::Button6},
        {Button7, Control::Button7}, {Button8, Control::Button8}, {Arrow1, Control::Arrow1},
        {Arrow2, Control::Arrow2},   {Arrow3, Control::Arrow3},   {Arrow4, Control::Arrow4}};
    for (const auto &[control, id] : clicks)
        connect(control, &QAbstractButton::clicked, this, [this, id = id] { window_.click(id); });
    Image1->setBeforePaint([this] { window_.beforePaint(); });

    // One key handler shared by the play area and Button2 ... Button8; Stop
    // has none.
    for (QWidget *control : std::initializer_list<QWidget *>{Image1, Button2, Button3, Button4, Button5, Button6,
                                                             Button7, Button8})
        control->installEventFilter(this);
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle()) {
        if (event->type() == QEvent::Expose) {
            updateSight();
            // Once this exposure's frame has been painted and shown.
            if (!startUpFinished_ && windowHandle()->isExposed())
                QTimer::singleShot(0, this, &TForm1::finishStartUp);
        }
    } else if (event->type() == QEvent::KeyPress) {
        window_.keyDown(virtualKeyOf(*static_cast<QKeyEvent *>(event), scanCodes_));
    }
    // The key goes on to the button's own handling unchanged.
    return QWidget::eventFilter(watched, event);
}

// What the window needs only once it is up: the first frame shows that much
// sooner (a plain window with the same controls does none of this).
void TForm1::finishStartUp()
{
    if (startUpFinished_)
        return;
    startUpFinished_ = true;
    // The sizes a window's frame and task bar show; larger views (a switcher,
    // a menu) take the desktop entry's icon from the icon theme. Each size is
    // decoded and sent to the display: 128 and 256 alone would cost a tenth
    // of the start-up and a third of a megabyte, and decoding any loads every
    // image plugin the toolkit has.
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/%1.png").arg(size), QSize(size, size));
    setWindowIcon(icon);
    // The score's glyphs, so that the first frame of play does not wait for
    // the font: every digit alone, as a new game's score of 0 stands, and in
    // a row, as longer scores do.
    const std::string glyphs = "-0123456789";
    const double scale = devicePixelRatioF(); // as the surface will be
    for (const char glyph : glyphs)
        font_.render(std::string(1, glyph), scale);
    font_.render(glyphs, scale);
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
    window_.setInSight(inSight, screen() ? screen()->refreshRate() : 0);
}

TForm1::Time TForm1::monotonicNow()
{
    return std::chrono::duration_cast<Time>(std::chrono::steady_clock::now().time_since_epoch());
}

void TForm1::wakeAt(Time when) { wake_.start(when - now()); }

void TForm1::showPicture(const PixelImage &picture, const std::vector<PixelBox> &changed) { Image1->show(picture, changed); }

void TForm1::announce(const std::string &message)
{
    // A screen reader speaks the change of the object with the focus: while
    // the play area has it, that change is the message, and the notice
    // stays quiet.
    if (!(kDescriptionChangesAreHeard && Image1->hasFocus()))
        notice_->tell(QString::fromStdString(message));
}

void TForm1::descriptionChanged()
{
    if (!kDescriptionChangesAreHeard)
        return;
    QAccessibleEvent changed(Image1, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

// Nothing is kept, so ending the event loop loses nothing.
void TForm1::endProcess(int status) { QCoreApplication::exit(status); }

QString TForm1::describePlayArea() { return QString::fromStdString(window_.describePlayArea()); }

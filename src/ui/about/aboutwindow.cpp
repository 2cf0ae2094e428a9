#include "aboutwindow.h"

#include "app/pictures.h"
#include "model/dialogs.h"
#include "model/links.h"
#include "model/version.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {
const QString textFont = QStringLiteral("SF UI Text");
const QColor white(0xFF, 0xFF, 0xFF);
const QColor black(0, 0, 0);
const QColor band(0xCC, 0xCC, 0xCC);
} // namespace

PictureCanvas::PictureCanvas(const QIcon &picture, QWidget *parent)
    : QWidget(parent)
    , backdrop(picture)
{
}

void PictureCanvas::paintEvent(QPaintEvent *)
{
    if (backdrop.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, backdrop.pixmap(size(), devicePixelRatioF()));
}

AboutWindow::AboutWindow(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About Diravizi"));
    setFixedSize(600, 296);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, white);
    pal.setColor(QPalette::WindowText, black);
    setPalette(pal);
    setAutoFillBackground(true);

    auto *canIcon = new PictureCanvas(Pictures::get(QStringLiteral("AboutWindow_icon")), this);
    canIcon->setObjectName(QStringLiteral("canIcon"));
    canIcon->setGeometry(42, 35, 180, 180);

    label("lblTimer", QStringLiteral("Diravizi"), QRect(266, 50, 163, 54), 22);
    lblVersion = label("lblVersion", QStringLiteral("Version"), QRect(266, 107, 100, 20), 10);
    label("Label2", QStringLiteral("Developed by: Zododade"), QRect(266, 130, 163, 20), 10);
    QLabel *thanks = label("Label7",
                           QStringLiteral("Thanks to everyone who shares their Xojo themes and ideas. "
                                          "Your feedback made this editor what it is."),
                           QRect(266, 153, 306, 63), 10);
    thanks->setWordWrap(true);
    thanks->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *canZododade = new PictureCanvas(Pictures::get(QStringLiteral("AboutWindow_Zododade")), this);
    canZododade->setObjectName(QStringLiteral("canZododade"));
    canZododade->setGeometry(480, 18, 100, 77);

    auto *rectangle = new QWidget(this);
    rectangle->setObjectName(QStringLiteral("Rectangle1"));
    rectangle->setGeometry(0, 243, 600, 53);
    QPalette bandPalette = rectangle->palette();
    bandPalette.setColor(QPalette::Window, band);
    rectangle->setPalette(bandPalette);
    rectangle->setAutoFillBackground(true);

    // Created after the band, so it lies on top of it. Neither default nor
    // auto-default: Enter must not send mail.
    btnEmail = new QPushButton(QStringLiteral("Email Me"), this);
    btnEmail->setObjectName(QStringLiteral("btnEmail"));
    btnEmail->setGeometry(500, 260, 80, 20);
    btnEmail->setAutoDefault(false);
    btnEmail->setDefault(false);
    connect(btnEmail, &QPushButton::clicked, this, &AboutWindow::btnEmail_Action);

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    Event_Open();
}

QLabel *AboutWindow::label(const char *name, const QString &text, const QRect &geometry, int pointSize)
{
    auto *l = new QLabel(text, this);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setFont(QFont(textFont, pointSize));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

void AboutWindow::Event_Open()
{
    lblVersion->setText(QStringLiteral("Version %1.%2.%3").arg(Version::major).arg(Version::minor).arg(Version::patch));
}

void AboutWindow::btnEmail_Action()
{
    Dialogs::instance().openUrl(QUrl(QStringLiteral("mailto:") + Links::authorMail));
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

/*
 * Builds the About window by hand, with every child at a fixed pixel position in a 600 by 296
 * window. It has a white face with black text, an icon and a logo drawn by PictureCanvas from
 * named pictures, labels made through the label helper, and a grey band along the bottom that
 * carries the e-mail button. The constructor centres the window on the primary screen and fills in
 * the version text last.
 */
#include "aboutwindow.h"

#include "model/version.h"
#include "ui/common/dialogs.h"
#include "ui/common/links.h"
#include "ui/common/pictures.h"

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
    // With no picture nothing is painted, so the window's white shows through.
    if (backdrop.isNull())
        return;
    QPainter painter(this);
    // The pixmap is requested at the widget's size and the screen's pixel ratio, so it stays sharp
    // on high-density screens.
    painter.drawPixmap(0, 0, backdrop.pixmap(size(), devicePixelRatioF()));
}

AboutWindow::AboutWindow(Pictures &pictures, Dialogs &dialogs, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , dialogs(dialogs)
{
    // Closing the window frees it, so no pointer to it may be kept after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("About Diravizi"));
    // Fixed, because every child is placed at absolute coordinates.
    setFixedSize(600, 296);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, white);
    pal.setColor(QPalette::WindowText, black);
    setPalette(pal);
    // Without auto-fill the palette's Window colour would not be painted.
    setAutoFillBackground(true);

    auto *icon = new PictureCanvas(pictures.get(QStringLiteral("AboutWindow_icon")), this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->setGeometry(42, 35, 180, 180);

    label("productName", QStringLiteral("Diravizi"), QRect(266, 50, 163, 54), 22);
    // Placeholder text, replaced with the real version at the end of the constructor.
    versionLabel = label("version", QStringLiteral("Version"), QRect(266, 107, 100, 20), 10);
    label("developer", QStringLiteral("Developed by: Zododade"), QRect(266, 130, 163, 20), 10);
    QLabel *thanks = label("thanks",
                           QStringLiteral("Thanks to everyone who shares their Xojo themes and ideas. "
                                          "Your feedback made this editor what it is."),
                           QRect(266, 153, 306, 63), 10);
    // The long thanks wraps inside its 306 by 63 box, starting at the top.
    thanks->setWordWrap(true);
    thanks->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *logo = new PictureCanvas(pictures.get(QStringLiteral("AboutWindow_Zododade")), this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setGeometry(480, 18, 100, 77);

    auto *footer = new QWidget(this);
    footer->setObjectName(QStringLiteral("footer"));
    // It runs from y 243 to 296, covering the window's bottom edge.
    footer->setGeometry(0, 243, 600, 53);
    QPalette bandPalette = footer->palette();
    bandPalette.setColor(QPalette::Window, band);
    footer->setPalette(bandPalette);
    footer->setAutoFillBackground(true);

    // Created after the band, so it lies on top of it. Neither default nor
    // auto-default: Enter must not send mail.
    emailButton = new QPushButton(QStringLiteral("Email Me"), this);
    emailButton->setObjectName(QStringLiteral("emailButton"));
    // It sits from y 260 to 280, inside the band's 243 to 296.
    emailButton->setGeometry(500, 260, 80, 20);
    emailButton->setAutoDefault(false);
    emailButton->setDefault(false);
    connect(emailButton, &QPushButton::clicked, this, &AboutWindow::writeToAuthor);

    // With no primary screen, placement is left to the window system. The offset puts the window's
    // centre (299, 147) on the screen's centre.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // For example "Version 1.2.3".
    versionLabel->setText(QStringLiteral("Version %1.%2.%3").arg(Version::major).arg(Version::minor).arg(Version::patch));
}

QLabel *AboutWindow::label(const char *name, const QString &text, const QRect &geometry, int pointSize)
{
    auto *l = new QLabel(text, this);
    // The object name makes each label findable by name.
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    l->setFont(QFont(textFont, pointSize));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The labels cannot be selected or focused.
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

void AboutWindow::writeToAuthor()
{
    dialogs.openUrl(QUrl(QStringLiteral("mailto:") + Links::authorMail));
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the window; Escape with a modifier goes on to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

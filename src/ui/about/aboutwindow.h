#pragma once

#include <QIcon>
#include <QWidget>

class Dialogs;
class Pictures;
class QLabel;
class QPushButton;

// A canvas that only shows its backdrop picture at its top-left corner, in the
// resolution that suits the screen; blank when there is no picture.
class PictureCanvas : public QWidget
{
public:
    PictureCanvas(const QIcon &picture, QWidget *parent);
    QIcon picture() const { return backdrop; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon backdrop;
};

// Product name, icon and version, credits, thanks and a button that starts an
// e-mail to the author. An ordinary window; every About command makes a new
// one, which deletes itself when closed. Escape closes it too.
class AboutWindow : public QWidget
{
    Q_OBJECT
public:
    AboutWindow(Pictures &pictures, Dialogs &dialogs, QWidget *parent = nullptr);

    // Starts an e-mail to the author.
    void writeToAuthor();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *label(const char *name, const QString &text, const QRect &geometry, int pointSize);

    Dialogs &dialogs;
    QLabel *versionLabel = nullptr;
    QPushButton *emailButton = nullptr;
};

/*
 * Implements the dialog interface with modal Qt widgets. Each call blocks until the user answers,
 * then turns the answer into the interface's forms: a pressed button becomes a bool, a cancel
 * becomes an empty list or string, an empty optional, or -1.
 */
#include "widgetdialogs.h"

#include "qtcolor.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Parents each dialog to the active window, which is null when no window of the program is active.
QWidget *parentWindow()
{
    return QApplication::activeWindow();
}
} // namespace

void WidgetDialogs::message(const QString &text)
{
    QMessageBox box(parentWindow());
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(text);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool WidgetDialogs::confirm(const Confirmation &question)
{
    QMessageBox box(parentWindow());
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QApplication::applicationDisplayName());
    box.setText(question.message);
    box.setInformativeText(question.explanation);
    QPushButton *action = box.addButton(question.actionCaption, QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(question.cancelCaption, QMessageBox::RejectRole);
    // Cancel is both the default and the escape button, so Return or Escape never triggers the
    // destructive action.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Closing the box without pressing a button also counts as not confirmed.
    return box.clickedButton() == action;
}

QStringList WidgetDialogs::openFiles(const QString &nameFilter)
{
    return QFileDialog::getOpenFileNames(parentWindow(), QString(), QDir::homePath(), nameFilter);
}

QString WidgetDialogs::saveFile(const QString &proposedName, const QString &nameFilter)
{
    // A relative proposed name is placed in the home folder.
    return QFileDialog::getSaveFileName(parentWindow(), QString(), QDir::home().filePath(proposedName), nameFilter);
}

std::optional<Color> WidgetDialogs::pickColor(Color initial, const QString &prompt)
{
    const QColor chosen = QColorDialog::getColor(toQColor(initial), parentWindow(), prompt);
    if (!chosen.isValid())
        return std::nullopt;
    // The picker has no transparency; the colour keeps the alpha it had.
    return Color{quint8(chosen.red()), quint8(chosen.green()), quint8(chosen.blue()), initial.alpha};
}

int WidgetDialogs::chooseItem(const QString &title, const QString &prompt, const QStringList &items)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parentWindow(), title, prompt, items, 0, false, &ok);
    // indexOf gives the first match, so duplicate items report the earlier place. The dialog is
    // not editable and starts on item 0.
    return ok ? int(items.indexOf(chosen)) : -1;
}

std::optional<double> WidgetDialogs::askNumber(const QString &title, const QString &prompt, double value,
                                               double minimum, double maximum, int decimals)
{
    bool ok = false;
    const double number =
        QInputDialog::getDouble(parentWindow(), title, prompt, value, minimum, maximum, decimals, &ok);
    // Cancelling gives no number at all, not the offered value.
    return ok ? std::optional<double>(number) : std::nullopt;
}

void WidgetDialogs::beep()
{
    QApplication::beep();
}

bool WidgetDialogs::openUrl(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

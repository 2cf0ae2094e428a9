#include "windowfixture.h"

#include "format/themeformat.h"
#include "library/atomicfile.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>

QString resourcesFolder()
{
    return QStringLiteral(DIRAVIZI_SOURCE_RESOURCES);
}

QByteArray themeBytes(Color color, const QString &font, qint64 size)
{
    Theme t;
    t.colors.fill(color);
    t.font = font;
    t.size = size;
    return ThemeFormat::write(t);
}

QByteArray themeBytes(const Theme &theme)
{
    return ThemeFormat::write(theme);
}

WindowFixture::WindowFixture(const QStringList &themes, bool show, const QString &libraryFolder)
    : libraryFolder(libraryFolder)
{
    if (!root.isValid() || !QDir(root.path()).mkpath(QStringLiteral("Diravizi"))
        || !QDir(root.path()).mkpath(QStringLiteral("outside")))
        qFatal("cannot make a temporary library folder");
    library.setFolder(folder());
    for (int i = 0; i < themes.size(); ++i) {
        const quint8 n = quint8(i + 1);
        const QString file = put(themes.at(i) + ThemeFormat::extension, themeBytes(Color::rgb(n, 2 * n, 3 * n)));
        if (!library.open(file))
            qFatal("cannot load test theme %s", qPrintable(file));
    }
    settings = std::make_unique<QSettings>(root.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    openWindow(show);
}

WindowFixture::~WindowFixture()
{
    AtomicFile::setFailureHookForTesting({});
    window.reset();
}

void WindowFixture::openWindow(bool show)
{
    window = std::make_unique<MainWindow>(library, dialogs, pictures, settings.get());
    menus = new MainMenuBar;
    window->attachMenuBar(menus);
    if (show && !showWindow())
        qWarning("window not active");
}

bool WindowFixture::showWindow()
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window.get());
}

void WindowFixture::reopen(bool show)
{
    if (window)
        window->close();
    window.reset();
    openWindow(show);
}

QString WindowFixture::folder() const
{
    return libraryFolder.isEmpty() ? root.filePath(QStringLiteral("Diravizi")) : libraryFolder;
}

QString WindowFixture::path(const QString &fileName) const
{
    return folder() + QLatin1Char('/') + fileName;
}

QString WindowFixture::put(const QString &fileName, const QByteArray &bytes) const
{
    const QString target = QDir::isAbsolutePath(fileName) ? fileName : path(fileName);
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write test file %s", qPrintable(target));
    return target;
}

QByteArray WindowFixture::read(const QString &fileName) const
{
    QFile file(QDir::isAbsolutePath(fileName) ? fileName : path(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool WindowFixture::has(const QString &fileName) const
{
    return QFile::exists(path(fileName));
}

QStringList WindowFixture::files() const
{
    return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

QMap<QString, QByteArray> WindowFixture::snapshot() const
{
    QMap<QString, QByteArray> contents;
    for (const QString &name : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
        contents.insert(name, read(name));
    return contents;
}

QString WindowFixture::outsideFile(const QString &fileName, const QByteArray &bytes) const
{
    return put(root.filePath(QStringLiteral("outside/") + fileName), bytes);
}

QStringList WindowFixture::rowTexts()
{
    QStringList texts;
    for (int i = 0; i < list()->count(); ++i)
        texts.append(list()->item(i)->text());
    return texts;
}

QPoint WindowFixture::rowCenter(int row)
{
    list()->scrollToItem(list()->item(row));
    return list()->visualItemRect(list()->item(row)).center();
}

void WindowFixture::clickRow(int row, Qt::KeyboardModifiers modifiers, Qt::MouseButton button)
{
    QTest::mouseClick(list()->viewport(), button, modifiers, rowCenter(row));
}

QLineEdit *WindowFixture::nameEditor(int row)
{
    return qobject_cast<QLineEdit *>(list()->indexWidget(list()->model()->index(row, 0)));
}

QLineEdit *WindowFixture::typeName(int row, const QString &name)
{
    clickRow(row);
    QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rowCenter(row));
    QLineEdit *editor = nameEditor(row);
    if (!editor)
        return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, name);
    return editor;
}

bool WindowFixture::rename(int row, const QString &name)
{
    QLineEdit *editor = typeName(row, name);
    if (!editor)
        return false;
    QTest::keyClick(editor, Qt::Key_Return);
    // Return commits once the editor has had its say, from the event loop.
    return QTest::qWaitFor([&] { return !nameEditor(row); });
}

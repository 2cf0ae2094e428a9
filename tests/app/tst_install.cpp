/*
 * Runs the cmake install step for the build tree once, then checks the installed tree from
 * outside, the way a desktop or a user would find it. The helper run() starts a child with the
 * offscreen platform, merges its output and turns a timeout or an abnormal exit into code -1. The
 * helper read() returns an empty array for any unreadable file. initTestCase must succeed first,
 * because every later slot builds its paths through at() against the same prefix and only reads
 * from it. Checks that call an outside validator first test the file's content themselves, then
 * skip when that tool is not on the path.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

// Installs the build tree into a temporary prefix, as `cmake --install` does
// for a user or a package, and checks what a desktop finds there.
namespace {

// Outcome of one child process; exitCode stays -1 when the child hung or crashed, so callers
// compare it with 0 and nothing else.
struct Run
{
    int exitCode = -1;
    QString output;
};

// Waits up to two minutes, enough for a full install. On a timeout it returns -1 with a message
// naming the program, so QVERIFY2 shows which child hung. The child inherits the caller's
// environment, with QT_QPA_PLATFORM forced to offscreen so a Qt program can start without a
// display.
Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    // Merged channels put stdout and stderr in one output, so failure messages carry both and
    // checks that the output is empty also catch warnings written to stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {-1, QStringLiteral("did not finish: ") + program};
    // A crashed child's exitCode() means nothing, so anything but a normal exit becomes -1 and
    // cannot pass as a 0.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromLocal8Bit(process.readAll())};
}

// An empty result for a missing or unreadable file makes the later contains() and startsWith()
// checks fail rather than pass by accident.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QString appId = QStringLiteral("com.zododade.diravizi");

} // namespace

class TestInstall : public QObject
{
    Q_OBJECT
    QTemporaryDir prefix;

    // Absolute path under the install prefix; relative paths may contain spaces, as one theme file
    // name in files_data does.
    QString at(const QString &relative) const { return prefix.filePath(relative); }

private slots:
    void initTestCase()
    {
        // An invalid temporary directory has an empty path, which would send the install somewhere
        // else, so everything stops here.
        QVERIFY(prefix.isValid());
        // DIRAVIZI_CMAKE and DIRAVIZI_BUILD_DIR are macros defined at build time; this single
        // install serves every slot.
        const Run install = run(QStringLiteral(DIRAVIZI_CMAKE),
                                {QStringLiteral("--install"), QStringLiteral(DIRAVIZI_BUILD_DIR),
                                 QStringLiteral("--prefix"), prefix.path()});
        QVERIFY2(install.exitCode == 0, qPrintable(install.output));
    }

    void files_data()
    {
        QTest::addColumn<QString>("path");
        // One row per expected file, with the relative path as the row tag, so a failure names the
        // missing file.
        const QStringList files{
            "bin/diravizi",
            "bin/diravizi-cli",
            "share/diravizi/themes/Midnight.xojo_theme",
            "share/diravizi/themes/XDC 2016.xojo_theme",
            "share/diravizi/images/AboutWindow_icon.png",
            "share/diravizi/images/AboutWindow_icon@2x.png",
            "share/diravizi/images/MainWindow_new.png",
            "share/applications/" + appId + ".desktop",
            "share/mime/packages/diravizi.xml",
            "share/metainfo/" + appId + ".metainfo.xml",
            "share/icons/hicolor/16x16/apps/diravizi.png",
            "share/icons/hicolor/32x32/apps/diravizi.png",
            "share/icons/hicolor/48x48/apps/diravizi.png",
            "share/icons/hicolor/64x64/apps/diravizi.png",
            "share/icons/hicolor/128x128/apps/diravizi.png",
            "share/icons/hicolor/256x256/apps/diravizi.png",
            "share/icons/hicolor/scalable/apps/diravizi.svg",
            "share/man/man1/diravizi.1",
            "share/man/man1/diravizi-cli.1",
            // Where each shell looks for completion under a prefix.
            "share/bash-completion/completions/diravizi-cli",
            "share/zsh/site-functions/_diravizi-cli",
            "share/fish/vendor_completions.d/diravizi-cli.fish",
        };
        for (const QString &f : files)
            QTest::newRow(qPrintable(f)) << f;
    }
    void files()
    {
        QFETCH(QString, path);
        QVERIFY2(QFileInfo(at(path)).isFile(), qPrintable(at(path)));
        // A zero size fails as well: an empty image, page or completion script means its file was
        // created but never filled.
        QVERIFY(QFileInfo(at(path)).size() > 0);
    }

    // share/diravizi must hold exactly the images and themes folders. QDir sorts entries by name
    // by default, so the expected list is alphabetical, and a stray icons folder or any third
    // folder breaks the comparison.
    void iconsInstalledOnce()
    {
        QVERIFY(!QFileInfo::exists(at(QStringLiteral("share/diravizi/icons"))));
        QCOMPARE(QDir(at(QStringLiteral("share/diravizi"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 (QStringList{"images", "themes"}));
    }

    void installedProgramRuns()
    {
        // The file must exist with the execute bit set before it is started directly below.
        QVERIFY(QFileInfo(at(QStringLiteral("bin/diravizi"))).isExecutable());
        // Without a display as well: no window system is needed to answer.
        QProcess bare;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With both display variables removed and the xcb platform requested, there is no display
        // to connect to, so a zero exit shows that --help is answered before any window-system
        // connection is made.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        bare.setProcessEnvironment(env);
        bare.start(at(QStringLiteral("bin/diravizi")), {QStringLiteral("--help")});
        QVERIFY(bare.waitForFinished(20000));
        QCOMPARE(bare.exitStatus(), QProcess::NormalExit);
        QCOMPARE(bare.exitCode(), 0);
        QVERIFY(bare.readAllStandardOutput().contains("--version"));

        const Run version = run(at(QStringLiteral("bin/diravizi")), {QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        // Only the end is checked: the trimmed output must end with a space followed by the
        // version, whatever name comes before it.
        QVERIFY2(version.output.trimmed().endsWith(QStringLiteral(" 3.0.0")), qPrintable(version.output));
    }

    void installedCommandLineToolRuns()
    {
        const QString cli = at(QStringLiteral("bin/diravizi-cli"));
        QVERIFY(QFileInfo(cli).isExecutable());
        // No window system at all: the tool is the core alone.
        QProcess bare;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Unlike the GUI program, no platform is named either; the tool still has to start and
        // answer.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        bare.setProcessEnvironment(env);
        bare.start(cli, {QStringLiteral("--version")});
        QVERIFY(bare.waitForFinished(20000));
        QCOMPARE(bare.exitStatus(), QProcess::NormalExit);
        QCOMPARE(bare.exitCode(), 0);
        const QString version = QString::fromLocal8Bit(bare.readAllStandardOutput()).trimmed();
        // Exact text, unlike the endsWith check on the GUI program: tool name, one space, version.
        QCOMPARE(version, QStringLiteral("diravizi-cli 3.0.0"));

        // It reads a theme shipped beside it.
        const QString midnight = at(QStringLiteral("share/diravizi/themes/Midnight.xojo_theme"));
        // run() also sets the offscreen platform, which makes no difference to the tool.
        const Run show = run(cli, {QStringLiteral("show"), midnight});
        QVERIFY2(show.exitCode == 0, qPrintable(show.output));
        QVERIFY2(show.output.contains(QStringLiteral("Midnight")), qPrintable(show.output));
    }

    void installedProgramFindsItsResources()
    {
        // A first start copies the built-in themes from the resources beside
        // the installed executable into a new library folder.
        QTemporaryDir home;
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // With XDG_DATA_HOME on the temporary home, the new library appears as home/Diravizi.
        // Config goes in a subfolder of the same home, so the real user's settings are never
        // touched.
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        program.setProcessEnvironment(env);
        program.start(at(QStringLiteral("bin/diravizi")), {});
        // Only waits for the start, since the program keeps running until it is terminated below.
        QVERIFY(program.waitForStarted());
        const QDir library(home.filePath(QStringLiteral("Diravizi")));
        // Polls for up to 20 seconds until exactly seven theme files are present, because the copy
        // can still be under way when the process has just started.
        QTRY_COMPARE_WITH_TIMEOUT(library.entryList({QStringLiteral("*.xojo_theme")}, QDir::Files).size(), 7, 20000);
        QCOMPARE(program.state(), QProcess::Running); // started up and waiting for the user
        // The preferences file is checked only after the program has finished, so it must be on
        // disk by then.
        program.terminate();
        QVERIFY(program.waitForFinished(10000));
        QVERIFY(QFileInfo(library.filePath(QStringLiteral("Diravizi Preferences"))).isFile());
    }

    void desktopEntry()
    {
        const QString path = at(QStringLiteral("share/applications/") + appId + QStringLiteral(".desktop"));
        const QStringList lines = QString::fromUtf8(read(path)).split(QLatin1Char('\n'));
        QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
        for (const char *line : {"Type=Application", "Exec=diravizi %F", "MimeType=application/x-xojo-theme;",
                                 "Icon=diravizi", "Categories=Development;"})
            QVERIFY2(lines.contains(QLatin1String(line)), line);

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        if (validator.isEmpty())
            QSKIP("desktop-file-validate is not installed");
        const Run check = run(validator, {path});
        // The output must also be empty, so any message fails the test even when the exit code is
        // 0.
        QVERIFY2(check.exitCode == 0 && check.output.trimmed().isEmpty(), qPrintable(check.output));
    }

    void mimeType()
    {
        QXmlStreamReader xml(read(at(QStringLiteral("share/mime/packages/diravizi.xml"))));
        QStringList seen;
        // Collects one tagged string per element of interest, wherever it sits in the tree. For a
        // comment, readElementText() consumes the element up to its end tag.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString();
            if (name == QLatin1String("mime-type"))
                seen << "type " + xml.attributes().value(QLatin1String("type")).toString();
            else if (name == QLatin1String("glob"))
                seen << "glob " + xml.attributes().value(QLatin1String("pattern")).toString();
            else if (name == QLatin1String("sub-class-of"))
                seen << "parent " + xml.attributes().value(QLatin1String("type")).toString();
            else if (name == QLatin1String("comment"))
                seen << "comment " + xml.readElementText();
        }
        // A malformed package would stop the loop early with a partial list; this reports the
        // parser's reason instead.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        // Sorting makes the comparison ignore element order in the file; the expected list is
        // already sorted: comment, glob, parent, type. A second comment, such as a translated one,
        // would add an entry and fail.
        seen.sort();
        QCOMPARE(seen, (QStringList{"comment Xojo code editor theme", "glob *.xojo_theme", "parent application/xml",
                                    "type application/x-xojo-theme"}));

        // The shared MIME database accepts the package and maps the extension.
        const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
        if (updater.isEmpty())
            QSKIP("update-mime-database is not installed");
        // update-mime-database rebuilds a whole directory tree, so it runs on a private copy
        // holding only this package under packages/.
        QTemporaryDir mime;
        QVERIFY(QDir().mkpath(mime.filePath(QStringLiteral("packages"))));
        QVERIFY(QFile::copy(at(QStringLiteral("share/mime/packages/diravizi.xml")),
                            mime.filePath(QStringLiteral("packages/diravizi.xml"))));
        const Run update = run(updater, {mime.path()});
        QVERIFY2(update.exitCode == 0, qPrintable(update.output));
        // Searching for "rror" catches both "Error" and "error" in messages printed by a run that
        // still exits with 0.
        QVERIFY2(!update.output.contains(QLatin1String("rror")), qPrintable(update.output));
        // A substring match on the generated glob table, so any weight written before the type
        // does not matter.
        QVERIFY(read(mime.filePath(QStringLiteral("globs2"))).contains("application/x-xojo-theme:*.xojo_theme"));
    }

    // The manual pages are roff that groff reads without a warning, and man shows.
    void manualPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        QTest::newRow("diravizi") << "diravizi.1"
                                  << "diravizi - editor for the colour themes";
        QTest::newRow("diravizi-cli") << "diravizi-cli.1"
                                      << "diravizi-cli - read, check, fix, convert and export";
    }
    void manualPages()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        const QString path = at(QStringLiteral("share/man/man1/") + page);
        // Only the first bytes are checked: the roff comment line the page generator writes at the
        // top.
        QVERIFY(read(path).startsWith(".\\\" Generated by scdoc"));
        const QString groff = QStandardPaths::findExecutable(QStringLiteral("groff"));
        if (groff.isEmpty())
            QSKIP("groff is not installed");
        // -ww turns on every warning and -z throws away the formatted result, so anything printed
        // is a warning or an error and fails the row.
        const Run check = run(groff, {QStringLiteral("-man"), QStringLiteral("-ww"), QStringLiteral("-z"), path});
        QVERIFY2(check.exitCode == 0 && check.output.isEmpty(), qPrintable(check.output));
        // -P-cbou makes the terminal driver print plain text without escape sequences, overstrike
        // or underline. simplified() then joins wrapped lines and runs of spaces, so the NAME line
        // matches as one string.
        const Run text =
            run(groff, {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-P-cbou"), path});
        QCOMPARE(text.exitCode, 0);
        QVERIFY2(text.output.simplified().contains(name), qPrintable(text.output));

        const QString man = QStandardPaths::findExecutable(QStringLiteral("man"));
        if (man.isEmpty())
            QSKIP("man is not installed");
        // -l makes man read this file directly instead of searching its manual path.
        const Run shown = run(man, {QStringLiteral("-l"), path});
        QVERIFY2(shown.exitCode == 0 && shown.output.simplified().contains(name), qPrintable(shown.output));
    }

    void metainfo()
    {
        const QString path = at(QStringLiteral("share/metainfo/") + appId + QStringLiteral(".metainfo.xml"));
        const QByteArray text = read(path);
        // Raw byte searches, so the exact spelling matters, including attribute quoting and the id
        // built from appId.
        QVERIFY(text.contains("<id>" + appId.toUtf8() + "</id>"));
        QVERIFY(text.contains("<launchable type=\"desktop-id\">" + appId.toUtf8() + ".desktop</launchable>"));
        QVERIFY(text.contains("<release version=\"3.0.0\""));
        QVERIFY(text.contains("<mediatype>application/x-xojo-theme</mediatype>"));

        const QString validator = QStandardPaths::findExecutable(QStringLiteral("appstreamcli"));
        if (validator.isEmpty())
            QSKIP("appstreamcli is not installed");
        // --no-net keeps the validator from fetching any URL, so the result does not depend on
        // network access.
        const Run check = run(validator, {QStringLiteral("validate"), QStringLiteral("--no-net"), path});
        QVERIFY2(check.exitCode == 0, qPrintable(check.output));
    }
};

// A core application is enough here, as every program under test runs as a child process.
QTEST_GUILESS_MAIN(TestInstall)
#include "tst_install.moc"

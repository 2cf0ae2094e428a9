/*
 * Drives bash, zsh and fish through the completion files found under DIRAVIZI_SHARE, gives each a
 * partial command line, and compares the words it offers with a table of expected results. rows()
 * builds one data table that the bash, fish and zsh test functions share. check() runs a shell
 * through run() and compares the cleaned, sorted candidates. initTestCase() has to run first: it
 * fills the temporary folder with the theme files and the subfolder the rows expect, and it
 * confirms that the three completion files exist. The expected command and format lists come from
 * the program itself, through runCli --help and the writable format table, so they follow changes
 * there.
 */
#include "cli/cli.h"
#include "format/themeformats.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Runs each shell's completion, as the build made it, on partial command
// lines in a folder of theme files, and checks what it offers.
namespace {

// Folder holding the installed completion files. Each shell test points its shell at a file or
// folder below it.
const QString share = QStringLiteral(DIRAVIZI_SHARE);

// Folder of the helper scripts for bash and zsh. Each script takes a completion file or folder and
// a command line, and prints the candidates.
const QString drivers = QStringLiteral(COMPLETION_DRIVERS);

// Outcome of one shell run. ran is false when the shell is not found or the driver exits with 3.
// problem holds any failure text. words holds the cleaned candidates.
struct Offered
{
    bool ran = false;
    QString problem;
    QStringList words;
};

// What a shell offered, sorted, folders without their trailing "/".
Offered run(const QString &shell, const QStringList &arguments, const QString &folder)
{
    Offered result;
    // A shell that is not on the path leaves ran false and problem empty, and check() turns that
    // into a skip instead of a failure.
    const QString program = QStandardPaths::findExecutable(shell);
    if (program.isEmpty())
        return result;
    QProcess p;
    p.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder); // no start-up files of the user's
    // A fixed UTF-8 locale, so the output and the encoding of theme names do not depend on the
    // user's language settings.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    // Sixty seconds per line. A shell that hangs is killed and reported, so it does not block the
    // whole run.
    if (!p.waitForFinished(60000)) {
        p.kill();
        result.problem = shell + QStringLiteral(" did not finish");
        return result;
    }
    // Exit code 3 counts as not run, not as a failure. With an empty standard error it leaves
    // problem empty, so check() skips the row.
    result.ran = p.exitCode() != 3;
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // Any text on standard error fails the row, even when the exit code is 0. A crash also fails
    // it, and so does any exit code other than 0 or 3.
    if (p.exitStatus() != QProcess::NormalExit || (p.exitCode() != 0 && p.exitCode() != 3) || !err.isEmpty())
        result.problem = QStringLiteral("%1 (exit %2): %3").arg(shell).arg(p.exitCode()).arg(err);
    for (QString word : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // fish gives a description after a tab.
        word = word.section(QLatin1Char('\t'), 0, 0);
        if (word.endsWith(QLatin1Char('/')))
            word.chop(1);
        // Duplicates are dropped, so a candidate printed twice still compares equal to an expected
        // list that names it once.
        if (!result.words.contains(word))
            result.words.append(word);
    }
    result.words.sort();
    return result;
}

// Takes the list by value, so sorting leaves the caller's copy as it was.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The commands as the program's overview lists them.
QStringList overviewCommands()
{
    QBuffer out, err;
    out.open(QIODevice::WriteOnly);
    err.open(QIODevice::WriteOnly);
    // Runs the program in-process with --help. It keeps the block between "Commands:" and the next
    // blank line. Each line there that is indented two spaces and starts with a lower-case word
    // gives one command name.
    runCli({QStringLiteral("diravizi-cli"), QStringLiteral("--help")}, out, err);
    const QString text = QString::fromUtf8(out.data());
    const QString commands = text.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList names;
    static const QRegularExpression line(QStringLiteral("^  ([a-z]+) "), QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(commands); it.hasNext();)
        names.append(it.next().captured(1));
    return names;
}

// What export --to takes, from the table of formats.
QStringList exportFormats()
{
    QStringList keys;
    for (const ThemeFormatInfo *f : writableThemeFormats()) {
        // The completion rows expect export --to to offer these keys and not the key of
        // FormatId::Xojo.
        if (f->id != FormatId::Xojo)
            keys.append(f->key);
    }
    return keys;
}

} // namespace

class TestCompletion : public QObject
{
    Q_OBJECT
    QTemporaryDir folder;

    // Each row holds a partial line and the sorted words the shell must offer. A line ending in a
    // blank asks for a new word.
    void rows()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("offered");
        const QStringList commands = overviewCommands();
        // If the help text does not list ten commands, this data function fails, and with it every
        // row for all three shells.
        QCOMPARE(commands.size(), 10);
        // The folder's entries as run() reports them, already in code-point order: capitals before
        // lower case, and "sub" without its slash.
        const QStringList all{"Mono.sublime-color-scheme",
                              "Night.xojo_theme",
                              "Upper.XOJO_THEME",
                              "X.TMTHEME",
                              "night.json",
                              "notes.txt",
                              "sub"};
        QTest::newRow("a command") << "diravizi-cli " << sorted(commands);
        QTest::newRow("a command begun") << "diravizi-cli ex" << QStringList{"export"};
        QTest::newRow("the program's options") << "diravizi-cli -" << QStringList{"--help", "--version", "-h", "-v"};
        QTest::newRow("formats") << "diravizi-cli export --to " << sorted(exportFormats());
        QTest::newRow("a format begun") << "diravizi-cli export --to j" << QStringList{"jetbrains"};
        QTest::newRow("a command's options")
            << "diravizi-cli export --" << QStringList{"--force", "--help", "--json", "--output", "--to"};
        // Completion for show keeps the .xojo_theme files whatever the case of the extension, plus
        // the folder to descend into.
        QTest::newRow("Xojo themes") << "diravizi-cli show "
                                     << QStringList{"Night.xojo_theme", "Upper.XOJO_THEME", "sub"};
        // convert offers only the other formats' files, again in any case, and not notes.txt or
        // the .xojo_theme files.
        QTest::newRow("other editors' themes")
            << "diravizi-cli convert " << QStringList{"Mono.sublime-color-scheme", "X.TMTHEME", "night.json", "sub"};
        // After a format is chosen, export takes any theme file, so only notes.txt is left out.
        QTest::newRow("every theme") << "diravizi-cli export --to xcode " << QStringList{"Mono.sublime-color-scheme",
                                                                                         "Night.xojo_theme",
                                                                                         "Upper.XOJO_THEME",
                                                                                         "X.TMTHEME",
                                                                                         "night.json",
                                                                                         "sub"};
        QTest::newRow("a file begun") << "diravizi-cli diff N" << QStringList{"Night.xojo_theme"};
        QTest::newRow("a folder") << "diravizi-cli list --library " << QStringList{"sub"};
        // A value for -o may be any file or folder, so notes.txt is offered as well.
        QTest::newRow("a file or folder to write") << "diravizi-cli export --to kde -o " << all;
        QTest::newRow("a value nothing completes") << "diravizi-cli generate --accent " << QStringList{};
        QTest::newRow("no files: the options") << "diravizi-cli list " << QStringList{"--help", "--library", "-h"};
    }

    void check(const QString &shell, const QStringList &arguments)
    {
        // QFETCH here reads the current row's expected words. The caller has already fetched the
        // line from the same row.
        QFETCH(QStringList, offered);
        const Offered r = run(shell, arguments, folder.path());
        // Skipped only when the shell never ran and nothing went wrong. A timeout or error output
        // still fails the row.
        if (!r.ran && r.problem.isEmpty())
            QSKIP(qPrintable(shell + QStringLiteral(" or its completion system is not installed")));
        QVERIFY2(r.problem.isEmpty(), qPrintable(r.problem));
        QCOMPARE(r.words, offered);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(folder.isValid());
        for (const char *name : {"Night.xojo_theme", "Upper.XOJO_THEME", "night.json", "Mono.sublime-color-scheme",
                                 "X.TMTHEME", "notes.txt"}) {
            QFile f(folder.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("sub")));
        for (const char *file : {"bash-completion/completions/diravizi-cli", "zsh/site-functions/_diravizi-cli",
                                 "fish/vendor_completions.d/diravizi-cli.fish"})
            QVERIFY2(QFile::exists(share + QLatin1Char('/') + QLatin1String(file)), file);
    }

    void bash_data() { rows(); }
    void bash()
    {
        QFETCH(QString, line);
        // The driver gets the completion file and the line as separate arguments, so blanks in the
        // line reach it unchanged.
        check(QStringLiteral("bash"), {drivers + QStringLiteral("/complete-bash.sh"),
                                       share + QStringLiteral("/bash-completion/completions/diravizi-cli"), line});
    }

    void fish_data() { rows(); }
    void fish()
    {
        QFETCH(QString, line);
        QString quoted = line;
        // The line goes inside single quotes in a fish command string, so its apostrophes are
        // escaped with a backslash. --no-config keeps the user's fish setup out of the result.
        quoted.replace(QLatin1Char('\''), QStringLiteral("\\'"));
        check(QStringLiteral("fish"),
              {QStringLiteral("--no-config"), QStringLiteral("-c"),
               QStringLiteral("source %1/fish/vendor_completions.d/diravizi-cli.fish; and complete -C '%2'")
                   .arg(share, quoted)});
    }

    void zsh_data() { rows(); }
    void zsh()
    {
        QFETCH(QString, line);
        // -f starts zsh without start-up files. The driver gets the folder that holds
        // _diravizi-cli, not the file itself.
        check(QStringLiteral("zsh"), {QStringLiteral("-f"), drivers + QStringLiteral("/complete-zsh.zsh"),
                                      share + QStringLiteral("/zsh/site-functions"), line});
    }

    // Not a shell the program makes completion for: a usage error, nothing printed.
    void otherShells()
    {
        QBuffer out, err;
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        // The shell name is refused with exit code 2. Standard output stays empty and only the
        // usage message reaches the error stream.
        QCOMPARE(
            runCli({QStringLiteral("diravizi-cli"), QStringLiteral("--completion"), QStringLiteral("tcsh")}, out, err),
            2);
        QVERIFY(out.data().isEmpty());
        QCOMPARE(err.data(), QByteArray("diravizi-cli: --completion takes one of bash, zsh, fish\n"));
    }
};

QTEST_GUILESS_MAIN(TestCompletion)
#include "tst_completion.moc"

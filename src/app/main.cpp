/*
 * Parses the command line, answering --help and --version before any window exists, then builds
 * the App and starts it with the named theme files. It runs the event loop only when start reports
 * this copy is the one running; otherwise it returns the exit code start gave.
 */
#include "app.h"
#include "model/version.h"

#include <QCommandLineParser>

int main(int argc, char **argv)
{
    // Set before App exists, since showHelp and showVersion print this name and version and end
    // the program there.
    QCoreApplication::setApplicationName(QStringLiteral("Diravizi"));
    QCoreApplication::setApplicationVersion(QLatin1String(Version::text));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor for the colour themes of the Xojo IDE's code editor."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Theme files (.xojo_theme) to open."),
                                 QStringLiteral("[files...]"));

    // --help and --version answer before any window system is needed, so they
    // work without a display too.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // parse does not end the program on an unknown option; process below, once App exists, reports
    // such errors.
    if (parser.parse(arguments)) {
        if (parser.isSet(help))
            parser.showHelp();
        if (parser.isSet(version))
            parser.showVersion();
    }

    App app(argc, argv);
    parser.process(app);
    int exitCode = 0;
    if (!app.start(parser.positionalArguments(), QString(), &exitCode))
        return exitCode;
    return app.exec();
}

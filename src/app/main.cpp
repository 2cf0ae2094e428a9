#include "app.h"
#include "widgetdialogs.h"

#include <QCommandLineParser>
#include <QMainWindow>

int main(int argc, char **argv)
{
    App app(argc, argv);
    WidgetDialogs dialogs;
    Dialogs::install(&dialogs);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor for the colour themes of the Xojo IDE's code editor."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Theme files (.xojo_theme) to open."),
                                 QStringLiteral("[files...]"));
    parser.process(app);

    app.Event_Open();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Diravizi"));
    window.resize(943, 491);
    window.show();

    for (const QString &file : parser.positionalArguments())
        app.openDocument(file);

    return app.exec();
}

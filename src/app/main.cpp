#include "app.h"
#include "startup.h"
#include "ui/main/mainwindow.h"
#include "widgetdialogs.h"

#include <QCommandLineParser>

int main(int argc, char **argv)
{
    App app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Editor for the colour themes of the Xojo IDE's code editor."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Theme files (.xojo_theme) to open."),
                                 QStringLiteral("[files...]"));
    parser.process(app);

    WidgetDialogs dialogs;
    Dialogs::install(&dialogs);
    const auto window = startUp(app, parser.positionalArguments());
    return app.exec();
}

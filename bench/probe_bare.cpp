// The baseline for start-up and memory: the least a Qt Widgets program with a
// list and a text area costs, started and timed exactly like Diravizi's probe.
#include "probe.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QTextEdit>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    auto *content = new QWidget(&window);
    auto *layout = new QHBoxLayout(content);
    layout->addWidget(new QListWidget(content));
    layout->addWidget(new QTextEdit(content));
    window.setCentralWidget(content);
    window.show();
    Bench::IdleAfterShow idle(&window, [] { QCoreApplication::exit(0); });
    return app.exec();
}

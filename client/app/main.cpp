// client: the desktop program.
#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("client"));
    QApplication::setApplicationVersion(QStringLiteral("0.1"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("The desktop program of the suite."));
    p.addHelpOption();
    p.addVersionOption();
    p.process(app);
    return 0;
}

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TessvikAppCom"));
    QApplication::setApplicationName(QStringLiteral("Korvalume"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvalume"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}

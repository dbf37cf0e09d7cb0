#include "app/Application.h"
#include "platform/graphics/PictureMemory.h"

#include <QApplication>

int main(int argc, char** argv)
{
    // Full-size photos follow one another through the same few buffer sizes: reuse their memory.
    korv::platform::reusePictureMemory();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TessvikAppCom"));
    QApplication::setApplicationName(QStringLiteral("Korvalume"));
    // The program itself decides what closing the last window means.
    QApplication::setQuitOnLastWindowClosed(false);

    korv::Application korvalume(QApplication::arguments().mid(1));
    if (!korvalume.start())
        return 0;
    return QApplication::exec();
}

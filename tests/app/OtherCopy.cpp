// Another running copy of the program beside a test, sharing its home. "start-and-close": started
// as a person starts it, its window comes up and is closed at once, so it goes through its start
// and its close. "stage": holds a staging folder in the scratch folder as its gallery or upload
// does, with a photo in it, tells its path on standard output, and ends (done with the folder)
// once its standard input closes.
#include "app/Application.h"
#include "app/MainNib.h"
#include "app/mainAppWindow.h"
#include "platform/paths/ScratchFolder.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "stage") == 0) {
        korv::platform::StagingFolder staging(QStringLiteral("upload-"));
        QFile photo(staging.path() + QStringLiteral("/IMG_1.jpg"));
        if (!staging.isValid() || !photo.open(QIODevice::WriteOnly) || photo.write("photo") != 5)
            return 1;
        photo.close();
        std::printf("%s\n", QFile::encodeName(staging.path()).constData());
        std::fflush(stdout);
        char line[16];
        while (std::fgets(line, sizeof line, stdin)) { }
        return 0;
    }
    if (argc != 2 || std::strcmp(argv[1], "start-and-close") != 0)
        return 2;
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("TessvikAppCom"));
    QApplication::setApplicationName(QStringLiteral("Korvalume"));
    QApplication::setQuitOnLastWindowClosed(false);
    korv::Application korvalume({});
    if (!korvalume.start())
        return 3;
    QTimer::singleShot(0, [&korvalume] { korvalume.nib()->window()->close(); });
    return QApplication::exec();
}

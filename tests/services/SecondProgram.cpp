// A second running copy of the program's file steps, started afresh as a person starts it again:
// "trash PATH" moves the item to the Trash, "copy SOURCE DESTINATION" copies a photo; the answer
// goes to the standard output.
#include "services/cNSFileHandling.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    cNSFileHandling files;
    QString answer;
    if (argc == 3 && std::strcmp(argv[1], "trash") == 0)
        answer = files.hTrashFile(QString::fromLocal8Bit(argv[2]));
    else if (argc == 4 && std::strcmp(argv[1], "copy") == 0)
        answer = files.hCopyFileTo(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    else
        return 2;
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    return 0;
}

// The web gallery keeps to the chosen folder, replaces nothing unasked, answers every run, and
// tells a page it could not write apart from the photos; all through the window.
#include "GalleryWindow.h"
#include "support/InputSteps.h"
#include "support/LinkTraps.h"

using korv::test::sha256;
using korv::test::treeListing;

namespace {

class GallerySafety : public korv::test::GalleryWindow {
protected:
    void SetUp() override
    {
        GalleryWindow::SetUp();
        launch();
        // Two landscape photos.
        korv::test::makeCameraJpeg(photos() + "a.jpg", 64, 48);
        korv::test::makeCameraJpeg(photos() + "b.jpg", 80, 48);
        panels->answer({photos() + "a.jpg", photos() + "b.jpg"});
        click(nib->collectionViewController.btnChoosePhotos);
        ASSERT_EQ(nib->photoList.count(), 2);
        showThePane();
        pick(pane<QComboBox>("pbImageFormat"), "jpeg");
        pick(pane<QComboBox>("pbBIGImageFormat"), "jpeg");
        typeInPane("tfHTMLfileName", "myIndex");
    }
    // "Choose…" answered with the folder, then "Process photos" with the answer given when asked;
    // the question asked, or nothing.
    QString exportInto(const QString& folder, const QString& answer = QStringLiteral("Cancel"))
    {
        panels->answer({folder});
        click(gui().btnChooseDestination);
        return processAnswering(answer);
    }
    QString folderAt(const QString& name)
    {
        const QString path = root() + QLatin1Char('/') + name + QLatin1Char('/');
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static QByteArray bytes(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(GallerySafety, ALinkOrFileAtASubFolderNameRefusesTheRunBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        bool link;
    };
    for (const Case& c : {Case{"QVimages_s", true}, Case{"QVimages_b", true}, Case{"QVcss", true},
                          Case{"QVlmlightbox", true}, Case{"QVcss", false}}) {
        SCOPED_TRACE(c.name);
        const QString dest = folderAt(QStringLiteral("dest-%1-%2").arg(c.name).arg(c.link));
        const QString outside = folderAt(QStringLiteral("outside-%1-%2").arg(c.name).arg(c.link));
        // The person's own files where the gallery would put its own.
        for (const char* file : {"qvGScss.css", "a.jpeg", "jquery.lightbox.js"})
            writeFile(outside + file, "mine");
        const QString at = dest + c.name;
        if (c.link)
            ASSERT_TRUE(QFile::link(outside.chopped(1), at));
        else
            writeFile(at, "mine");
        const QStringList before = treeListing(root() + "/");

        EXPECT_EQ(exportInto(dest), "");
        EXPECT_EQ(alertTitle(), "The gallery folder could not be made.");
        EXPECT_EQ(alertMessage(), at + (c.link ? ": it is a link, not a folder" : ": it is a file, not a folder"));
        EXPECT_EQ(treeListing(root() + "/"), before);
        EXPECT_EQ(everything(dest), QStringList{QLatin1String(c.name)});
        EXPECT_TRUE(desktop->openedUrls().isEmpty());
        click(gallery().btnCloseAlertSheet);
    }
}

TEST_F(GallerySafety, AChosenFolderThatIsALinkIsWhereTheGalleryGoes)
{
    const QString target = folderAt("target");
    const QString chosen = root() + "/chosen";
    ASSERT_TRUE(QFile::link(target.chopped(1), chosen));
    EXPECT_EQ(exportInto(chosen), "");
    EXPECT_EQ(alertTitle(), "") << alertMessage().toStdString();
    for (const char* file : {"index.html", "myIndex.html", "QVcss/qvGScss.css", "QVimages_s/a.jpeg", "QVimages_b/b.jpeg"})
        EXPECT_TRUE(QFileInfo(target + file).isFile()) << file;
    EXPECT_TRUE(QFileInfo(chosen).isSymLink());
    EXPECT_TRUE(runSummary().startsWith("2 photos written to " + chosen + "/")) << runSummary().toStdString();
}

TEST_F(GallerySafety, APersonsIndexPageAndAnEarlierGalleryAreReplacedOnlyWhenTheyAskForIt)
{
    const QString dest = folderAt("dest");
    writeFile(dest + "index.html", "<p>my own page</p>");
    const QMap<QString, QString> theirs = sums(dest);
    const QString asked1 = QStringLiteral("1 file in %1 already has the name of one of this run's outputs.").arg(dest);

    // Cancel: nothing is written.
    EXPECT_EQ(exportInto(dest, "Cancel"), asked1);
    EXPECT_EQ(sums(dest), theirs);
    EXPECT_EQ(everything(dest), QStringList{"index.html"});
    EXPECT_EQ(runSummary(), "Cancelled: nothing was written to " + dest);
    EXPECT_TRUE(desktop->openedUrls().isEmpty());

    // Keep both: the gallery goes into a new folder beside, which is named and opened.
    const QString beside = root() + "/dest_2/";
    EXPECT_EQ(exportInto(dest, "Keep both"), asked1);
    EXPECT_EQ(sums(dest), theirs);
    EXPECT_EQ(everything(dest), QStringList{"index.html"});
    EXPECT_TRUE(QFileInfo(beside + "QVimages_s/a.jpeg").isFile());
    EXPECT_TRUE(QFileInfo(beside + "index.html").isFile());
    EXPECT_TRUE(runSummary().startsWith("2 photos written to " + beside)) << runSummary().toStdString();
    ASSERT_EQ(desktop->openedUrls().size(), 1);
    EXPECT_EQ(desktop->openedUrls().last(), QUrl::fromLocalFile(beside + "myIndex.html"));

    // Replace: the gallery takes the folder, its index page included.
    EXPECT_EQ(exportInto(dest, "Replace"), asked1);
    EXPECT_NE(sha256(dest + "index.html"), theirs.value("index.html"));
    EXPECT_TRUE(bytes(dest + "index.html").contains("myIndex.html"));
    EXPECT_TRUE(runSummary().startsWith("2 photos written to " + dest)) << runSummary().toStdString();
    EXPECT_TRUE(runSummary().endsWith("Replaced in " + dest + ": index.html.")) << runSummary().toStdString();

    // A second gallery into the first: its pictures, stylesheet, page and index page are asked for.
    const QMap<QString, QString> first = sums(dest);
    EXPECT_EQ(exportInto(dest, "Cancel"),
              QStringLiteral("7 files in %1 already have the names of this run's outputs.").arg(dest));
    EXPECT_EQ(sums(dest), first);
    EXPECT_FALSE(QFileInfo::exists(root() + "/dest_3"));

    // A folder without such files asks nothing.
    EXPECT_EQ(exportInto(folderAt("empty"), "Cancel"), "");
    EXPECT_TRUE(QFileInfo(root() + "/empty/myIndex.html").isFile());
}

TEST_F(GallerySafety, KeepBothNamesTheFolderItMakesAndTheGalleryGoesThere)
{
    const QString dest = folderAt("dest");
    writeFile(dest + "index.html", "<p>my own page</p>");
    // An earlier "Keep both" made this one.
    const QString earlier = folderAt("dest_2");
    const QString beside = root() + "/dest_3/";

    panels->answer({dest});
    click(gui().btnChooseDestination);
    QString message;
    EXPECT_EQ(processAnswering("Keep both", &message),
              QStringLiteral("1 file in %1 already has the name of one of this run's outputs.").arg(dest));
    EXPECT_EQ(message, "Keep both writes this gallery into a new folder beside it, " + beside
                           + ". Replace writes over the files that are there.");
    EXPECT_TRUE(everything(earlier).isEmpty());
    for (const char* file : {"index.html", "myIndex.html", "QVimages_s/a.jpeg", "QVimages_b/b.jpeg"})
        EXPECT_TRUE(QFileInfo(beside + file).isFile()) << file;
    EXPECT_TRUE(runSummary().startsWith("2 photos written to " + beside)) << runSummary().toStdString();
    ASSERT_EQ(desktop->openedUrls().size(), 1);
    EXPECT_EQ(desktop->openedUrls().last(), QUrl::fromLocalFile(beside + "myIndex.html"));
}

TEST_F(GallerySafety, APageNameThatWouldHideThePagesIsReplacedAndTheAnswerSaysSo)
{
    typeInPane("tfHTMLfileName", ".hidden");
    const QString dest = folderAt("dest");
    EXPECT_EQ(exportInto(dest), "");
    EXPECT_TRUE(QFileInfo(dest + "myIndex.html").isFile());
    EXPECT_FALSE(QFileInfo::exists(dest + ".hidden.html"));
    EXPECT_TRUE(runSummary().contains("The page name \".hidden\" is not one line of printable characters without a "
                                      "leading dot; the pages are named \"myIndex\"."))
        << runSummary().toStdString();
}

TEST_F(GallerySafety, EveryMarkedPhotoGoesIntoTheGalleryWhateverApplyOnSays)
{
    pick(gui().pubPhotoOrientation, "Portrait");
    const QString dest = folderAt("dest");
    exportInto(dest);
    EXPECT_EQ(alertTitle(), "") << alertMessage().toStdString();
    EXPECT_EQ(everything(dest + "QVimages_s"), (QStringList{"a.jpeg", "b.jpeg"}));
    EXPECT_TRUE(runSummary().startsWith("2 photos written to " + dest)) << runSummary().toStdString();
}

TEST_F(GallerySafety, APageThatCannotBeWrittenFailsTheGalleryWithItsReasonAndNoPhoto)
{
    const QString dest = folderAt("dest");
    // A folder holds page 1's name.
    ASSERT_TRUE(QDir().mkpath(dest + "myIndex.html"));
    exportInto(dest);
    EXPECT_EQ(alertTitle(), "The gallery is incomplete.");
    EXPECT_TRUE(alertMessage().contains(dest + "myIndex.html: the output name is taken by a folder"))
        << alertMessage().toStdString();
    EXPECT_FALSE(alertMessage().contains("photos could not be processed")) << alertMessage().toStdString();
    // No index page leads to the missing page, and no browser opens on it.
    EXPECT_FALSE(QFileInfo::exists(dest + "index.html"));
    EXPECT_TRUE(desktop->openedUrls().isEmpty());
    EXPECT_TRUE(runSummary().startsWith("2 photos written to " + dest + "; the gallery is incomplete"))
        << runSummary().toStdString();
    EXPECT_TRUE(lastLoggedRun().join('\n').contains("the output name is taken by a folder"))
        << lastLoggedRun().join('\n').toStdString();
}

// A page name whose page files the folder cannot name (its file system takes names of at most
// 255 bytes) refuses the run before any picture is written: the last page's name counts, with
// its number, and its length in bytes.
TEST_F(GallerySafety, APageNameTooLongForTheFolderIsRefusedBeforeAnyPictureIsWritten)
{
    struct Case {
        const char* what;
        QString name;
        // Photos a page: two photos make two pages with one.
        QString perRow;
        // The last page's file name and its bytes; no file name when the pages fit.
        QString lastPage;
        int bytes;
    };
    const QString e(128, QChar(0xE9));
    const Case cases[] = {
        {"300 characters", QString(300, QLatin1Char('p')), "2", QString(300, QLatin1Char('p')) + ".html", 305},
        {"page 1 fits, page 2 does not", QString(250, QLatin1Char('q')), "1", QString(250, QLatin1Char('q')) + "2.html",
         256},
        {"128 characters of two bytes", e, "2", e + ".html", 261},
        {"250 characters on one page", QString(250, QLatin1Char('r')), "2", QString(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Typed as a keyboard sends each character, "é" included.
        QLineEdit* field = pane<QLineEdit>("tfHTMLfileName");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        for (const QChar character : c.name)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(character), Qt::NoModifier);
        QTest::keyClick(field, Qt::Key_Return);
        ASSERT_EQ(field->text(), c.name);
        typeInPane("tfNumberOfColumns", c.perRow);
        typeInPane("tfNumberOfRows", "1");
        const QString dest = folderAt(QStringLiteral("dest-%1").arg(c.bytes));
        const qsizetype opened = desktop->openedUrls().size();
        EXPECT_EQ(exportInto(dest), "");
        if (c.lastPage.isEmpty()) {
            EXPECT_TRUE(QFileInfo(dest + c.name + ".html").isFile());
            EXPECT_EQ(desktop->openedUrls().size(), opened + 1);
            continue;
        }
        EXPECT_EQ(alertTitle(), "Wrong value");
        EXPECT_EQ(alertMessage().remove(QChar(0x200B)),
                  QStringLiteral("The page name is too long for the folder %1: the last page, \"%2\", would need a "
                                 "file name of %3 bytes, and the folder takes names of at most 255 bytes. No file was "
                                 "written.")
                      .arg(QDir::cleanPath(dest), c.lastPage, QString::number(c.bytes)));
        EXPECT_EQ(treeListing(dest), QStringList());
        EXPECT_EQ(desktop->openedUrls().size(), opened);
        closeAlert();
    }
}

// A photo whose large image cannot be written stays out of the gallery; its small image, written
// already, is named in the answer, not left in the folder unmentioned.
TEST_F(GallerySafety, AnImageWrittenForAPhotoLeftOutOfTheGalleryIsNamed)
{
    // Its name fits the folder with ".png", not with ".jpeg".
    const QString base(251, QLatin1Char('l'));
    korv::test::makeCameraJpeg(photos() + base + ".jpg", 64, 48);
    panels->answer({photos() + base + ".jpg"});
    click(nib->collectionViewController.btnChoosePhotos);
    ASSERT_EQ(nib->photoList.count(), 3);
    korv::test::arrowTo(pane<QComboBox>("pbImageFormat"), 1);
    ASSERT_EQ(pane<QComboBox>("pbImageFormat")->currentText(), "png");
    const QString dest = folderAt("dest");
    exportInto(dest);
    const QString stray = "QVimages_s/" + base + ".png";
    EXPECT_TRUE(QFileInfo::exists(dest + stray));
    const QString logged = lastLoggedRun().join('\n');
    EXPECT_TRUE(logged.contains("Written in " + dest + " for a photo that is not in the gallery: " + stray + "."))
        << logged.toStdString();
    EXPECT_TRUE(logged.contains(photos() + base + ".jpg: ")) << logged.toStdString();
}

}  // namespace

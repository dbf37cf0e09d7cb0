// The gallery's folder is held by its handle for the whole run: another program of the same
// person that moves the folder aside and puts a link to another gallery at its name while the run
// writes changes nothing in that other gallery, and the answer says where the gallery went.
#include "GalleryWindow.h"

#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {

constexpr int kPhotos = 40;

class GalleryHeldFolder : public korv::test::GalleryWindow {
protected:
    void SetUp() override
    {
        GalleryWindow::SetUp();
        launch();
        const QString first = photos() + "p000.jpg";
        korv::test::makeCameraJpeg(first, 320, 240);
        QStringList paths{first};
        for (int i = 1; i < kPhotos; ++i) {
            paths << photos() + QStringLiteral("p%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            ASSERT_TRUE(QFile::copy(first, paths.last()));
        }
        panels->answer(paths);
        click(nib->collectionViewController.btnChoosePhotos);
        ASSERT_EQ(nib->photoList.count(), kPhotos);
        showThePane();
        pick(pane<QComboBox>("pbImageFormat"), "jpeg");
        pick(pane<QComboBox>("pbBIGImageFormat"), "jpeg");
        typeInPane("tfHTMLfileName", "myIndex");
    }
    // Another gallery, with files at the names this one writes.
    QString otherGallery(const QString& name)
    {
        const QString folder = root() + QLatin1Char('/') + name + QLatin1Char('/');
        for (const char* file :
             {"index.html", "myIndex.html", "QVimages_s/p000.jpeg", "QVimages_b/p000.jpeg", "QVcss/qvGScss.css"}) {
            const QString path = folder + QLatin1String(file);
            EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
            QFile theirs(path);
            EXPECT_TRUE(theirs.open(QIODevice::WriteOnly));
            theirs.write(QByteArray("theirs: ") + file);
        }
        return folder;
    }
};

// Another process of the same user: once the run's first thumbnail stands in `folder`, the folder
// goes aside to `aside` and a link to `decoy` takes its name.
class Swapper {
public:
    Swapper(const QString& folder, const QString& aside, const QString& decoy)
        : m_thread([this, folder, aside, decoy] {
              while (!m_stop) {
                  if (!QDir(folder + QStringLiteral("QVimages_s")).entryList(QDir::Files).isEmpty()) {
                      m_indexThere = QFileInfo::exists(folder + QStringLiteral("index.html"));
                      m_swapped = std::rename(QFile::encodeName(folder.chopped(1)).constData(),
                                              QFile::encodeName(aside).constData())
                                      == 0
                                  && QFile::link(decoy.chopped(1), folder.chopped(1));
                      return;
                  }
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          })
    {
    }
    ~Swapper() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The swap was made, and before the run had written its index page.
    bool swappedDuringTheRun() const { return m_swapped && !m_indexThere; }

private:
    std::atomic<bool> m_stop{false};
    bool m_swapped = false;
    bool m_indexThere = false;
    std::thread m_thread;
};

TEST_F(GalleryHeldFolder, AFolderSwappedForALinkDuringTheRunLeadsNoWriteIntoTheLinkedFolder)
{
    struct Case {
        const char* name;
        bool keepBoth;  // the chosen folder holds an index page and the person answers "Keep both"
    };
    for (const Case& c : {Case{"kept", true}, Case{"chosen", false}}) {
        SCOPED_TRACE(c.name);
        const QString dest = root() + QStringLiteral("/%1/").arg(QLatin1String(c.name));
        ASSERT_TRUE(QDir().mkpath(dest));
        if (c.keepBoth) {
            QFile mine(dest + "index.html");
            ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
            mine.write("<p>my own page</p>");
        }
        const QString folder = c.keepBoth ? root() + QStringLiteral("/%1_2/").arg(QLatin1String(c.name)) : dest;
        const QString aside = root() + QStringLiteral("/%1-aside").arg(QLatin1String(c.name));
        const QString decoy = otherGallery(QStringLiteral("other-%1").arg(QLatin1String(c.name)));
        const QMap<QString, QString> decoyBefore = sums(decoy);
        const qsizetype opened = desktop->openedUrls().size();

        Swapper swapper(folder, aside, decoy);
        panels->answer({dest});
        click(gui().btnChooseDestination);
        processAnswering(QStringLiteral("Keep both"));
        swapper.stop();

        ASSERT_TRUE(swapper.swappedDuringTheRun());
        EXPECT_EQ(sums(decoy), decoyBefore);
        EXPECT_TRUE(QFileInfo(folder.chopped(1)).isSymLink());
        // The whole gallery is where the folder went.
        const QString there = QFileInfo(aside).canonicalFilePath() + QLatin1Char('/');
        for (const char* file : {"index.html", "myIndex.html", "QVcss/qvGScss.css", "QVlmlightbox/jquery.lightbox.js"})
            EXPECT_TRUE(QFileInfo(there + QLatin1String(file)).isFile()) << file;
        EXPECT_EQ(QDir(there + "QVimages_s").entryList(QDir::Files).size(), kPhotos);
        EXPECT_EQ(QDir(there + "QVimages_b").entryList(QDir::Files).size(), kPhotos);
        // The answer says what was written and where it is now.
        EXPECT_EQ(alertTitle(), "") << alertMessage().toStdString();
        EXPECT_TRUE(runSummary().startsWith(QStringLiteral("%1 photos written to %2. ").arg(kPhotos).arg(there)))
            << runSummary().toStdString();
        EXPECT_TRUE(runSummary().contains(
            QStringLiteral("The folder %1 was moved to %2 during the run; the gallery is there.").arg(folder, there)))
            << runSummary().toStdString();
        ASSERT_EQ(desktop->openedUrls().size(), opened + 1);
        EXPECT_EQ(desktop->openedUrls().last(), QUrl::fromLocalFile(there + "myIndex.html"));
    }
}

}  // namespace

// Files dragged from a file manager and dropped anywhere on the main window join the photo list
// in the order dropped, as files opened on the program do; during a run the window refuses
// them. A file that gives no picture shows a warning and the reason.
#include "BatchTestSupport.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFile>
#include <QIcon>
#include <QListView>
#include <QMimeData>
#include <QPixmap>

namespace {

class Dropped : public korv::test::BatchWindow {
protected:
    QString camera(const QString& name, int width = 160, int height = 120)
    {
        korv::test::makeCameraJpeg(photos() + name, width, height);
        return photos() + name;
    }
    QString textFile(const QString& name, const QByteArray& bytes)
    {
        QFile file(photos() + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return photos() + name;
    }
    QWidget* listViewport() const { return nib->collectionViewController.myPhotoCollectionView->viewport(); }
    QWidget* preview() const { return nib->collectionViewController.myTemplatePreview; }
    QWidget* header() const { return nib->window()->findChild<QWidget*>(QStringLiteral("photoBrowserHeader")); }

    // A file manager's drag of the URLs entering the widget at its centre and dropped there, as
    // the window system delivers it. True when the drop was taken.
    static bool drag(QWidget* target, const QList<QUrl>& urls)
    {
        EXPECT_TRUE(target && target->isVisible());
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent drop(QPointF(at), offered, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        // The list fills once the drop has been answered.
        QCoreApplication::processEvents();
        return drop.isAccepted();
    }
    static QList<QUrl> files(const QStringList& paths)
    {
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        return urls;
    }
    QStringList listed() const
    {
        QStringList paths;
        for (const cCollectionViewItem& item : nib->photoList.arrangedObjects())
            paths << item.myPhotoDescription;
        return paths;
    }
    QVariant shown(int row, int role) const { return nib->photoList.data(nib->photoList.index(row), role); }
};

TEST_F(Dropped, FilesDroppedOnTheListThePreviewOrTheHeaderJoinTheListInOrder)
{
    launch();
    const QLabel* emptyText = nib->window()->findChild<QLabel*>(QStringLiteral("lbEmptyList"));
    ASSERT_NE(emptyText, nullptr);
    EXPECT_EQ(emptyText->text(), "Add photos or drop them here");
    EXPECT_TRUE(emptyText->isVisible());

    const QString folder = photos() + "album";
    ASSERT_TRUE(QDir().mkpath(folder));
    const QStringList dropped{camera("b.jpg", 200, 100), textFile("notes.txt", "notes"), folder,
                              camera("a.jpg", 100, 200)};
    QStringList expected;
    for (QWidget* target : {listViewport(), preview(), header()}) {
        SCOPED_TRACE(target->objectName().toStdString());
        EXPECT_TRUE(drag(target, files(dropped) + QList<QUrl>{QUrl("https://example.org/c.jpg")}));
        expected += dropped;
        EXPECT_EQ(listed(), expected);
    }
    EXPECT_FALSE(emptyText->isVisible());
    EXPECT_EQ(nib->photoList.itemAt(0).myPhotoPxSize.left(10), "200x100px ");
    EXPECT_EQ(nib->photoList.itemAt(3).myPhotoOrientation, "P");
    EXPECT_EQ(nib->collectionViewController.tfImageCount->text(), "12");

    // A drag that carries no local file is refused, and so is the list's text.
    EXPECT_FALSE(drag(header(), {QUrl("https://example.org/c.jpg")}));
    click(nib->collectionViewController.btnRemoveAll);
    EXPECT_TRUE(emptyText->isVisible());
}

TEST_F(Dropped, ADropDuringARunIsRefused)
{
    const QString late = camera("late.jpg");
    addPhotos({camera("a.jpg"), camera("b.jpg")});
    chooseEdit(8);
    resizeToWidth(50);
    setOutput(output(), QStringLiteral("jpeg"));
    bool tried = false;
    bool taken = true;
    QTimer::singleShot(0, nib->window(), [&] {
        tried = true;
        taken = drag(listViewport(), files({late})) || drag(header(), files({late}));
    });
    process();
    ASSERT_TRUE(tried);
    EXPECT_FALSE(taken);
    EXPECT_EQ(written(), (QStringList{"a.jpg", "b.jpg"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(nib->photoList.count(), 2);

    EXPECT_TRUE(drag(header(), files({late})));
    EXPECT_EQ(nib->photoList.count(), 3);
}

// A damaged photo, a text file and a folder stay in the list, each with a warning picture and
// the reason in its tool tip; a good photo shows its thumbnail.
TEST_F(Dropped, AFileThatGivesNoPictureShowsAWarningAndWhy)
{
    const QString good = camera("good.jpg");
    const QString damaged = camera("damaged.jpg", 400, 300);
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(400);
    }
    const QString text = textFile("notes.jpg", "notes");
    const QString gone = photos() + "gone.jpg";
    launch();
    ASSERT_TRUE(drag(listViewport(), files({good, damaged, text, gone})));
    ASSERT_EQ(nib->photoList.count(), 4);

    EXPECT_EQ(shown(0, Qt::DecorationRole).typeId(), QMetaType::QPixmap);
    EXPECT_EQ(shown(0, Qt::ToolTipRole).toString().section('\n', 0, 0), good);
    const std::pair<int, const char*> warned[] = {{1, "damaged file"}, {2, "not an image"}, {3, "the file is missing"}};
    for (const auto& [row, reason] : warned) {
        SCOPED_TRACE(reason);
        const QIcon icon = shown(row, Qt::DecorationRole).value<QIcon>();
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(shown(row, Qt::ToolTipRole).toString(), listed()[row] + "\n" + reason);
    }
}

}  // namespace

#pragma once

// A main window with scripted panels and a folder of photos made for the test.

#include "app/MainNib.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ImageView.h"
#include "services/cSelectedFunction.h"
#include "support/Fixtures.h"

#include <QDir>
#include <QItemSelectionModel>
#include <QListView>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korv::test {

class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        previousDialogs = platform::Dialogs::setProvider(panels);
        cSelectedFunction::sharedModel().setMyString(QStringLiteral("resizePhotos"));
        nib = std::make_unique<MainNib>();
    }
    void TearDown() override
    {
        nib.reset();
        platform::Dialogs::setProvider(previousDialogs);
    }

    QString file(const QString& name) const { return folder.filePath(name); }
    // A picture of the given size in the type its name says.
    QString picture(const QString& name, int width, int height, const QString& colour = QStringLiteral("#3366cc"))
    {
        const QString path = file(name);
        convert({QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                 QStringLiteral("xc:") + colour, path});
        return path;
    }
    QString textFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = file(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    // Adds the files through the photo panel.
    void choose(const QStringList& paths)
    {
        panels->answer(paths);
        browser().hChoosePhotos(nullptr);
    }

    cCollectionViewController& browser() { return nib->collectionViewController; }
    // The picture of the preview pane once the photo it shows is read (off the window's thread).
    QImage shownPhoto()
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !browser().previewBeingDrawn(); }));
        return imageOf(browser().myTemplatePreview);
    }
    PhotoListModel& list() { return nib->photoList; }
    QStringList names()
    {
        QStringList result;
        for (const cCollectionViewItem& item : list().arrangedObjects())
            result << item.myPhotoName;
        return result;
    }

    QTemporaryDir folder;
    std::shared_ptr<platform::ScriptedDialogs> panels = std::make_shared<platform::ScriptedDialogs>();
    std::shared_ptr<platform::DialogProvider> previousDialogs;
    std::unique_ptr<MainNib> nib;
};

}  // namespace korv::test

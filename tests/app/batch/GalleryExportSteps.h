#pragma once

// The small gallery the page tests and the browser test export: three photos, two columns by
// one row (so two pages), captions from "IPTC Description" added with the key list's buttons,
// the caption lightbox, and one photo whose caption is a script.

#include "GalleryWindow.h"

namespace korv::test {

class SmallGalleryExport : public GalleryWindow {
protected:
    static QString hostileCaption() { return QStringLiteral("<script>window.hit=1</script>"); }

    // Three photos with IPTC captions, added with the Add button.
    void addThePhotos()
    {
        const QStringList names{"one.jpg", "two.jpg", "three.jpg"};
        const QStringList captions{hostileCaption(), "Harbour", "Bridge"};
        QStringList paths;
        for (int i = 0; i < names.size(); ++i) {
            const QString path = photos() + names[i];
            makeCameraJpeg(path, 160 + 40 * i, 120);
            const ToolResult tagged = runTool(QStringLiteral("exiftool"),
                                              {"-q", "-overwrite_original", "-IPTC:Caption-Abstract=" + captions[i], path});
            ASSERT_EQ(tagged.exitCode, 0);
            paths << path;
        }
        panels->answer(paths);
        click(nib->collectionViewController.btnChoosePhotos);
        ASSERT_EQ(nib->photoList.count(), 3);
    }

    // The pane set for the gallery in the design ("Float layout, dark", "Grid layout", ...).
    void setThePane(const QString& design)
    {
        showThePane();
        choose(pane<QComboBox>("pubPhotoGalleryModel"), design);
        typeInPane("tfNumberOfColumns", "2");
        typeInPane("tfNumberOfRows", "1");
        typeInPane("tfHTMLfileName", "myIndex");
        tick("btShowFileName", true);
        tick("cbPgShowMetaData", true);
        tick("cbCaptionStatus", true);
        click(pane<QAbstractButton>("btnPgClearMetaData"));
        addCaptionKey(QStringLiteral("IPTC Description"));
        typeInPane("tfSmallCropWidth", "120");
        typeInPane("tfSmallCropHeight", "90");
        typeInPane("tfBigCropWidth", "400");
        typeInPane("tfBigCropHeight", "300");
    }

    // "Choose…" answered with the folder, then "Process photos"; the files of an earlier export
    // there are replaced when the run asks.
    void exportInto(const QString& folder)
    {
        QDir().mkpath(folder);
        panels->answer({folder});
        click(gui().btnChooseDestination);
        processAnswering(QStringLiteral("Replace"));
    }
};

}  // namespace korv::test

// Exports the browser test's gallery through the real window, once in each layout: into
// $KORV_GALLERY_EXPORT_TO/float/ and .../grid/ when the browser test names a folder, else into
// a folder of its own, where it checks that the pages are there. $KORV_GALLERY_JQUERY_HOST, when
// set, is the jQuery host of the settings.
#include "GalleryExportSteps.h"
#include "gallery/GalleryAddresses.h"
#include "platform/ui/UserDefaults.h"

namespace {

class GalleryForBrowser : public korv::test::SmallGalleryExport {};

TEST_F(GalleryForBrowser, ExportsTheGalleryInBothLayouts)
{
    const QString named = qEnvironmentVariable("KORV_GALLERY_EXPORT_TO");
    const QString folder = named.isEmpty() ? output() : named + QLatin1Char('/');
    korv::platform::UserDefaults::standard().setObject(qEnvironmentVariable("KORV_GALLERY_JQUERY_HOST"),
                                                       QLatin1String(korv::gallery::addressSettings()[0].key));
    launch();
    addThePhotos();
    for (const auto& [design, layout] : {std::pair{"Float layout, dark", "float"}, std::pair{"Grid layout", "grid"}}) {
        setThePane(QLatin1String(design));
        const QString gallery = folder + QLatin1String(layout) + QLatin1Char('/');
        exportInto(gallery);
        for (const char* file : {"index.html", "myIndex.html", "myIndex2.html", "QVlmlightbox/jquery02.lightbox.js"})
            EXPECT_TRUE(QFileInfo::exists(gallery + QLatin1String(file))) << layout << ": " << file;
    }
}

}  // namespace

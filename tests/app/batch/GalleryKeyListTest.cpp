// The caption key list of the web gallery's pane, edited with its "Add" and "Clear" buttons.
#include "GalleryWindow.h"

namespace {

// Each test starts from a launched window with the gallery pane shown and "cbPgShowMetaData"
// ticked, so the key list and its pop-up are in the state a person edits them in.
class GalleryKeyList : public korv::test::GalleryWindow {
protected:
    void SetUp() override
    {
        GalleryWindow::SetUp();
        launch();
        showThePane();
        tick("cbPgShowMetaData", true);
    }
    // The key list as its text field holds it, one string with the keys joined by semicolons.
    QString keys() { return pane<QLineEdit>("tfPgMetaDataToShow")->text(); }
};

TEST_F(GalleryKeyList, ThePopUpOffersTheFourteenCaptionKeysInTheirOrder)
{
    const QStringList expected{"Show Filename", "EXIF User Comment", "EXIF Creation Date", "IPTC Creator Title",
                               "IPTC Description", "IPTC Keyword", "IPTC City", "IPTC Caption Writer",
                               "IPTC Copyrights", "IPTC Country", "IPTC Credits", "IPTC Headline",
                               "IPTC Subject Code", "IPTC State Province"};
    QComboBox* keys = pane<QComboBox>("pubPgMetaData");
    QStringList offered;
    for (int i = 0; i < keys->count(); ++i)
        offered << keys->itemText(i);
    EXPECT_EQ(offered, expected);
}

TEST_F(GalleryKeyList, AddAppendsThePickedKeyEachTimeAndClearEmptiesTheList)
{
    typeInPane("tfPgMetaDataToShow", "Show Filename");
    addCaptionKey("IPTC City");
    EXPECT_EQ(keys(), "Show Filename;IPTC City");
    // Adding a key that is already in the list appends it a second time; nothing drops the
    // duplicate.
    addCaptionKey("IPTC City");
    EXPECT_EQ(keys(), "Show Filename;IPTC City;IPTC City");
    click(pane<QAbstractButton>("btnPgClearMetaData"));
    EXPECT_EQ(keys(), "");
    // After Clear, the next key starts the list on its own, with no leading semicolon.
    addCaptionKey("IPTC State Province");
    EXPECT_EQ(keys(), "IPTC State Province");
}

}  // namespace

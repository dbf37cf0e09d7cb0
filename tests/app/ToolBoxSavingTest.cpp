// The save panels of the tool box and its small file operations: what lands on disk, where,
// under which name, and what is refused.
#include "AppTestSupport.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Desktop.h"
#include "services/cToolBox.h"
#include "support/Fixtures.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStandardPaths>
#include <QSysInfo>

using korv::test::exiftoolRead;
using korv::test::identify;
using korv::test::sha256;

namespace {

class ToolBoxSaving : public korv::test::PrivateHome {
protected:
    void SetUp() override
    {
        PrivateHome::SetUp();
        photo = home() + QStringLiteral("/photos/beach.jpg");
        QDir().mkpath(home() + QStringLiteral("/photos"));
        QDir().mkpath(out());
        // Stored 64 x 48, seen upright as 48 x 64.
        korv::test::makeCameraJpeg(photo, 64, 48, 6);
    }

    QString out() const { return home() + QStringLiteral("/out"); }
    // Every item of the folder, hidden ones included.
    static QStringList itemsOf(const QString& folder)
    {
        // Hidden and system entries are included, so a stray dot file or half-written file is
        // counted too; the list is sorted by name so whole lists can be compared.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }
    static QByteArray read(const QString& path)
    {
        QFile file(path);
        // A missing or unreadable file reads as empty bytes, so a comparison fails instead of the
        // test stopping.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // A person picks the item of a pop-up of the accessory.
    static void pick(QWidget* accessory, const char* popUp, const QString& title)
    {
        auto* combo = accessory->findChild<QComboBox*>(QLatin1String(popUp));
        ASSERT_NE(combo, nullptr) << popUp;
        const int index = combo->findText(title);
        ASSERT_GE(index, 0) << title.toStdString();
        combo->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, which Qt sends only for a person's
        // choice, so it is emitted by hand to run the same handlers a real pick would.
        Q_EMIT combo->activated(index);
    }

    korv::test::ScriptedPanels panels;
    QString photo;
};

TEST_F(ToolBoxSaving, ACopyIsWrittenInTheTypeChosenInThePanel)
{
    struct Case {
        const char* type;
        const char* quality;
        const char* answered;  // the name the panel answers
        const char* written;
        const char* format;    // by the file's content
        bool keepsMetadata;
    };
    // The written name takes the chosen type's extension: "copy.jpeg" as png becomes copy.png,
    // "copy" as tiff becomes copy.tiff, and "copy.jpeg.jpeg" as gif becomes copy.gif, while
    // "copy.my.pdf" stays as it is; only png and tiff keep the camera's Make tag.
    const QList<Case> cases{
        {"jpeg", "3", "copy.jpeg", "copy.jpeg", "JPEG", false},
        {"jpeg", "9", "high.jpg", "high.jpg", "JPEG", false},
        {"png", "9", "copy.jpeg", "copy.png", "PNG", true},
        {"tiff", "9", "copy", "copy.tiff", "TIFF", true},
        {"gif", "9", "copy.jpeg.jpeg", "copy.gif", "GIF", false},
        {"bmp", "9", "copy.bmp", "copy.bmp", "BMP", false},
        {"jp2", "9", "copy.jp2", "copy.jp2", "JP2", false},
        {"pdf", "9", "copy.my.pdf", "copy.my.pdf", "PDF", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        cToolBox box;
        // The callback runs on the panel's accessory before the answer is returned, choosing the
        // quality first and then the type, as a person would.
        panels->answer({out() + QLatin1Char('/') + QLatin1String(c.answered)}, [&c](QWidget* accessory) {
            ASSERT_NE(accessory, nullptr);
            pick(accessory, "pubJPEGcompression", QLatin1String(c.quality));
            pick(accessory, "pubFileType", QLatin1String(c.type));
        });
        const std::optional<cToolBox::SavedCopy> saved = box.hSaveDialogFile(photo);
        const QString path = out() + QLatin1Char('/') + QLatin1String(c.written);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->url, QUrl::fromLocalFile(path));
        EXPECT_EQ(saved->type, QLatin1String(c.type));
        EXPECT_EQ(saved->baseName, QStringLiteral("beach"));
        EXPECT_EQ(box.myFileType, QLatin1String(c.type));
        EXPECT_EQ(box.myCompType, QLatin1String(c.quality));
        // The quality pop-up stays enabled only while jpeg is the chosen type.
        EXPECT_EQ(box.pubJPEGcompression->isEnabled(), QLatin1String(c.type) == QLatin1String("jpeg"));

        const korv::platform::SavePanelOptions asked = panels->saveRequests().last();
        // The panel always opens on the desktop, suggests the photo's base name and allows jpeg,
        // whatever type is picked in it afterwards.
        EXPECT_EQ(asked.directory, QStandardPaths::writableLocation(QStandardPaths::DesktopLocation));
        EXPECT_EQ(asked.suggestedName, QStringLiteral("beach"));
        EXPECT_EQ(asked.allowedTypes, QStringList{QStringLiteral("jpeg")});
        EXPECT_EQ(asked.accessory, box.wwFormats);

        if (QLatin1String(c.format) == QLatin1String("PDF")) {
            // For PDF only the leading bytes are checked, and the size and metadata checks are
            // skipped.
            EXPECT_TRUE(read(path).startsWith("%PDF-"));
            continue;
        }
        // ImageMagick names a BMP by its header version ("BMP3").
        EXPECT_TRUE(identify(path, QStringLiteral("%m")).startsWith(QLatin1String(c.format)));
        // The stored 64 x 48 pixels with orientation 6 come out as 48 x 64: the copy is written
        // upright.
        EXPECT_EQ(identify(path, QStringLiteral("%w %h")), QStringLiteral("48 64"));
        const QJsonObject tags = exiftoolRead(path);
        EXPECT_EQ(tags.value("EXIF:Make").toString(), c.keepsMetadata ? "KorvCam" : "");
        if (c.keepsMetadata) {
            // Where metadata is kept, the orientation must be 1 (toInt also gives 1 when the tag
            // is absent), so a viewer does not turn the already upright pixels a second time.
            EXPECT_EQ(tags.value("EXIF:Orientation").toInt(1), 1);
        }
    }
    // Quality "3" is written as JPEG quality 30, and "9" as 90.
    EXPECT_EQ(identify(out() + QStringLiteral("/copy.jpeg"), QStringLiteral("%Q")), QStringLiteral("30"));
    EXPECT_EQ(identify(out() + QStringLiteral("/high.jpg"), QStringLiteral("%Q")), QStringLiteral("90"));
    // Exactly one file per case and nothing else: no temporary files are left behind.
    EXPECT_EQ(itemsOf(out()).size(), cases.size());
}

TEST_F(ToolBoxSaving, ACopyIsNeverWrittenOverTheSourceOrALinkOrAFolder)
{
    const QString outside = home() + QStringLiteral("/outside.jpeg");
    write(outside, "keep");
    // The link points to a file outside the output folder, so writing through it would change that
    // file.
    ASSERT_TRUE(QFile::link(outside, out() + QStringLiteral("/link.jpeg")));
    ASSERT_TRUE(QDir().mkpath(out() + QStringLiteral("/album.jpeg")));
    const QString photoHash = sha256(photo);
    struct Case {
        const char* name;
        QString answered;
    };
    const QList<Case> cases{
        {"the photo itself", photo},
        {"a link to a file outside", out() + QStringLiteral("/link.jpeg")},
        {"a folder", out() + QStringLiteral("/album.jpeg")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        korv::test::LogCapture log;
        panels->answer({c.answered});
        // Each refused target returns no copy and logs exactly one line.
        EXPECT_FALSE(cToolBox().hSaveDialogFile(photo));
        EXPECT_EQ(log.lines().size(), 1) << log.lines().join('\n').toStdString();
    }
    EXPECT_EQ(sha256(photo), photoHash);
    EXPECT_EQ(read(outside), "keep");
    const QStringList before{QStringLiteral("album.jpeg"), QStringLiteral("link.jpeg")};
    EXPECT_EQ(itemsOf(out()), before);
    EXPECT_TRUE(itemsOf(out() + QStringLiteral("/album.jpeg")).isEmpty());
    // The source, the file behind the link and the empty folder are unchanged, and nothing was
    // added next to the photo.
    EXPECT_EQ(itemsOf(home() + QStringLiteral("/photos")), QStringList{QStringLiteral("beach.jpg")});

    // A cancelled panel writes nothing and says nothing.
    korv::test::LogCapture log;
    panels->answerCancel();
    EXPECT_FALSE(cToolBox().hSaveDialogFile(photo));
    // A cancel returns no copy and logs nothing.
    EXPECT_TRUE(log.lines().isEmpty());
    // An unreadable photo: nothing is written and the answer says so.
    panels->answer({out() + QStringLiteral("/broken.jpeg")});
    // An unreadable source returns no copy, and the answered broken.jpeg is never created.
    EXPECT_FALSE(cToolBox().hSaveDialogFile(home() + QStringLiteral("/missing.jpg")));
    EXPECT_EQ(itemsOf(out()), before);
}

TEST_F(ToolBoxSaving, TextAndDataFilesAreWrittenWholeUnderSafeNames)
{
    // The text mixes non-ASCII letters, quotes, SQL-like text and 5000 check marks, so both the
    // encoding and the full length are tested; the file must hold exactly its UTF-8 bytes.
    const QString text = QStringLiteral("Ærø \"quoted\" '; DROP TABLE x; --\n") + QString(5000, QChar(u'✓'));
    QByteArray data;
    // All 256 byte values are written, so any byte that is changed or dropped shows up.
    for (int byte = 0; byte < 256; ++byte)
        data.append(char(byte));

    panels->answer({out() + QStringLiteral("/notes.txt")});
    cToolBox::hSaveWriteDialogFile(QStringLiteral("txt"), text, QStringLiteral("../notes"));
    EXPECT_EQ(read(out() + QStringLiteral("/notes.txt")), text.toUtf8());
    EXPECT_EQ(panels->saveRequests().last().allowedTypes, QStringList{QStringLiteral("txt")});
    // The slash in the suggested name becomes an underscore: "../notes" is offered as ".._notes".
    EXPECT_EQ(panels->saveRequests().last().suggestedName, QStringLiteral(".._notes"));

    panels->answer({out() + QStringLiteral("/Trim.c-action")});
    // On success the written path is returned.
    EXPECT_EQ(cToolBox().hSaveNSDataWriteDialogFile(data, QStringLiteral("Trim")), out() + QStringLiteral("/Trim.c-action"));
    EXPECT_EQ(read(out() + QStringLiteral("/Trim.c-action")), data);
    EXPECT_EQ(panels->saveRequests().last().allowedTypes, QStringList{QStringLiteral("c-action")});
    // Saved again under the same name, the file is replaced whole.
    panels->answer({out() + QStringLiteral("/Trim.c-action")});
    EXPECT_EQ(cToolBox().hSaveNSDataWriteDialogFile("short", QStringLiteral("Trim")),
              out() + QStringLiteral("/Trim.c-action"));
    // The shorter data replaces the file whole: none of the earlier 256 bytes are left after
    // "short".
    EXPECT_EQ(read(out() + QStringLiteral("/Trim.c-action")), "short");

    // A type that is no plain extension shows no panel.
    const qsizetype asked = panels->saveRequests().size();
    // A type that is empty, contains a slash or is ".." is refused before any panel is shown.
    for (const char* type : {"../x", "", "..", "a/b"})
        cToolBox::hSaveWriteDialogFile(QLatin1String(type), text, QStringLiteral("x"));
    EXPECT_EQ(panels->saveRequests().size(), asked);

    // Links are not followed, missing folders are not made, and failures are said.
    const QString outside = home() + QStringLiteral("/outside.txt");
    write(outside, "keep");
    ASSERT_TRUE(QFile::link(outside, out() + QStringLiteral("/link.c-action")));
    korv::test::LogCapture log;
    panels->answer({out() + QStringLiteral("/link.c-action")});
    EXPECT_EQ(cToolBox().hSaveNSDataWriteDialogFile(data, QStringLiteral("x")), QString());
    panels->answer({out() + QStringLiteral("/missing/x.c-action")});
    EXPECT_EQ(cToolBox().hSaveNSDataWriteDialogFile(data, QStringLiteral("x")), QString());
    panels->answer({out() + QStringLiteral("/link.c-action")});
    cToolBox::hSaveWriteDialogFile(QStringLiteral("c-action"), text, QStringLiteral("x"));
    // Each of the three failed writes logs one line, and the file behind the link still holds its
    // bytes.
    EXPECT_EQ(log.lines().size(), 3);
    EXPECT_EQ(read(outside), "keep");
    panels->answerCancel();
    EXPECT_EQ(cToolBox().hSaveNSDataWriteDialogFile(data, QStringLiteral("x")), QString());
    // No file appears for the link, the missing folder or the cancel; the link itself remains.
    EXPECT_EQ(itemsOf(out()), (QStringList{QStringLiteral("Trim.c-action"), QStringLiteral("link.c-action"),
                                           QStringLiteral("notes.txt")}));
}

TEST_F(ToolBoxSaving, AProjectIsAFolderAndASafeName)
{
    struct Case {
        const char* typed;  // null: the field as it comes
        std::optional<QString> name;
    };
    // The field's default text is taken as the name, a slash becomes an underscore, and ".." or an
    // empty name gives no project.
    const QList<Case> cases{
        {nullptr, QStringLiteral("Enter project name here")},
        {"Sommer 2024 ✓", QStringLiteral("Sommer 2024 ✓")},
        {"../../etc", QStringLiteral(".._.._etc")},
        {"..", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "as it comes");
        // The panel answers the folder with a trailing slash; the project's folder must come back
        // as out() without it.
        panels->answer({out() + QLatin1Char('/')}, [&c](QWidget* accessory) {
            auto* field = qobject_cast<QLineEdit*>(accessory);
            ASSERT_NE(field, nullptr);
            if (c.typed)
                field->setText(QString::fromUtf8(c.typed));
        });
        const std::optional<std::pair<QString, QString>> project = cToolBox().hSaveProjectDialog();
        if (!c.name) {
            EXPECT_FALSE(project);
            continue;
        }
        ASSERT_TRUE(project);
        EXPECT_EQ(project->first, out());
        EXPECT_EQ(project->second, *c.name);
    }
    // The options of the last open panel: folders only, one at a time, with new folders allowed.
    const korv::platform::OpenPanelOptions asked = panels->openRequests().last();
    EXPECT_EQ(asked.message, QStringLiteral("••• Choose folder and enter project name •••"));
    EXPECT_EQ(asked.prompt, QStringLiteral("OK"));
    EXPECT_FALSE(asked.canChooseFiles);
    EXPECT_TRUE(asked.canChooseDirectories);
    EXPECT_TRUE(asked.canCreateDirectories);
    EXPECT_FALSE(asked.allowsMultipleSelection);
    panels->answerCancel();
    EXPECT_FALSE(cToolBox().hSaveProjectDialog());
}

TEST_F(ToolBoxSaving, CopiesGoOnlyToFreeSafeNames)
{
    const QString folder = home() + QStringLiteral("/photos");
    const QString taken = folder + QStringLiteral("/taken.jpg");
    write(taken, "old");
    const QString photoHash = sha256(photo);
    struct Case {
        const char* name;
        std::function<QString()> call;
        QString result;
        QString written;  // empty: nothing
    };
    // hStoreFiles copies next to the source under a new name, hStoreFiles2 copies to a full path,
    // and hStoreTempFile copies into the scratch folder; each returns "successfull" or "Failed",
    // and none replaces an existing item, so the second scratch copy under the same name fails.
    const QList<Case> cases{
        {"new name", [&] { return cToolBox::hStoreFiles(photo, QStringLiteral("copy.jpg")); }, "successfull",
         folder + "/copy.jpg"},
        {"name with a slash", [&] { return cToolBox::hStoreFiles(photo, QStringLiteral("../up.jpg")); },
         "successfull", folder + "/.._up.jpg"},
        {"taken name", [&] { return cToolBox::hStoreFiles(photo, QStringLiteral("taken.jpg")); }, "Failed", {}},
        {"its own name", [&] { return cToolBox::hStoreFiles(photo, QStringLiteral("beach.jpg")); }, "Failed", {}},
        {"refused name", [&] { return cToolBox::hStoreFiles(photo, QStringLiteral("..")); }, "Failed", {}},
        {"missing source", [&] { return cToolBox::hStoreFiles(folder + "/none.jpg", QStringLiteral("n.jpg")); },
         "Failed", {}},
        {"to a path", [&] { return cToolBox::hStoreFiles2(photo, out() + "/to.jpg"); }, "successfull",
         out() + "/to.jpg"},
        {"to a taken path", [&] { return cToolBox::hStoreFiles2(photo, taken); }, "Failed", {}},
        {"to a missing folder", [&] { return cToolBox::hStoreFiles2(photo, out() + "/none/to.jpg"); }, "Failed", {}},
        {"to a folder path", [&] { return cToolBox::hStoreFiles2(photo, out() + "/"); }, "Failed", {}},
        {"to the scratch folder", [&] { return cToolBox::hStoreTempFile(photo, QStringLiteral("up/load.jpg")); },
         "successfull", scratch() + "/up_load.jpg"},
        {"to a taken scratch name", [&] { return cToolBox::hStoreTempFile(photo, QStringLiteral("up/load.jpg")); },
         "Failed", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.result);
        if (!c.written.isEmpty()) {
            // Each copy must be byte for byte the same as the photo.
            EXPECT_EQ(sha256(c.written), photoHash);
        }
    }
    EXPECT_EQ(read(taken), "old");
    EXPECT_EQ(sha256(photo), photoHash);
    EXPECT_EQ(itemsOf(folder), (QStringList{QStringLiteral(".._up.jpg"), QStringLiteral("beach.jpg"),
                                            QStringLiteral("copy.jpg"), QStringLiteral("taken.jpg")}));
    EXPECT_EQ(itemsOf(out()), QStringList{QStringLiteral("to.jpg")});
    EXPECT_EQ(itemsOf(scratch()), QStringList{QStringLiteral("up_load.jpg")});
}

TEST_F(ToolBoxSaving, URLsAndTheSystemsVersion)
{
    auto desktop = std::make_shared<korv::platform::RecordingDesktop>();
    const std::shared_ptr<korv::platform::DesktopService> previous = korv::platform::Desktop::setService(desktop);
    // The path holds +, ?, =, &, a space and #, which a URL parser would read as query or
    // fragment; toLocalFile must still give back the exact path.
    const QString path = home() + QStringLiteral("/a+b?c=d&e #1.jpg");
    cToolBox::hShowURL(path);
    cToolBox().hShowURL2(path);
    // An empty path opens nothing, which is why only two URLs are recorded.
    cToolBox::hShowURL(QString());
    korv::platform::Desktop::setService(previous);
    ASSERT_EQ(desktop->openedUrls().size(), 2);
    for (const QUrl& url : desktop->openedUrls())
        EXPECT_EQ(url.toLocalFile(), path);

    struct Case {
        const char* text;
        const char* url;  // fully encoded; empty: no URL
    };
    // ?, =, &, + and non-ASCII letters come out percent-encoded; text with a space, or empty text,
    // gives a URL whose encoded form is empty.
    for (const Case& c : {Case{"http://x.org/a?b=c&d+e", "http://x.org/a%3Fb%3Dc%26d%2Be"},
                          Case{"file:///tmp/Ærø.jpg", "file:///tmp/%C3%86r%C3%B8.jpg"},
                          Case{"http://x.org/a b", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cToolBox::hNSStrToUrl(QString::fromUtf8(c.text)).toString(QUrl::FullyEncoded), QLatin1String(c.url));
    }
    // The value is the system's product version as QSysInfo reports it, and it is never empty.
    EXPECT_EQ(cToolBox::hGetMacOSVersion(), QSysInfo::productVersion());
    EXPECT_FALSE(cToolBox::hGetMacOSVersion().isEmpty());
}

}  // namespace

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Exiv2 {
class Exifdatum;
class Image;
}  // namespace Exiv2

namespace korv::platform {

// A part of a file's metadata that is written or left out as a whole, listed in the order in
// which they are given up when a file cannot take them all: the makernote first (a camera's
// private structure, often with offsets that no longer hold), the EXIF block last (camera,
// date and place are what a person misses most).
enum class MetadataBlock { MakerNote, Xmp, Iptc, Exif };

// Whether an EXIF entry is part of the makernote: the raw tag, its position, or an entry of a
// makernote Exiv2 decoded.
bool belongsToMakerNote(const Exiv2::Exifdatum& entry);

// Writes metadata blocks into an encoded file held in memory and leaves out those that cannot
// be written, so that the others are written all the same: metadata never costs a photo.
// A block known to be damaged is left out at once. When Exiv2 refuses the file with all the
// blocks, the first block (in the order above) whose absence lets the others through is left
// out; when no single one does, the first goes and the rest is tried again. Each written file
// is read back, so a block Exiv2 dropped without a word counts as left out too.
class MetadataBlockWriter {
public:
    // Sets the metadata of the kept blocks on the file, which Exiv2 has read already; removes
    // what the file holds of the other blocks.
    using Apply = std::function<void(Exiv2::Image& image, const std::set<MetadataBlock>& kept)>;

    // `name` is the file the log line names.
    explicit MetadataBlockWriter(const QString& name);

    // A block the file is to receive.
    void offer(MetadataBlock block);
    // A block that cannot be written at all, and why.
    void leaveOut(MetadataBlock block, const QString& reason);
    // EXIF keys ("Exif.Image.Make") the written file must hold as long as the EXIF block is kept.
    void expectExif(std::vector<std::string> keys) { m_expectedExif = std::move(keys); }

    // The file with the kept blocks written. Nothing when Exiv2 cannot write the file even
    // with every block left out.
    std::optional<QByteArray> write(const QByteArray& encoded, const Apply& apply);

    // One log line naming the file, what was left out and why; nothing when all was written.
    void log() const;

private:
    struct LeftOut {
        MetadataBlock block;
        QString reason;
    };

    // One try with the given blocks: the written file and the blocks missing when it is read
    // back, or the reason it could not be written.
    struct Attempt {
        std::optional<QByteArray> written;
        std::set<MetadataBlock> missing;
        QString reason;
    };
    Attempt attempt(const QByteArray& encoded, const std::set<MetadataBlock>& kept, const Apply& apply) const;
    bool readsBack(const Exiv2::Image& written, MetadataBlock block) const;

    QString m_name;
    std::set<MetadataBlock> m_kept;
    QList<LeftOut> m_leftOut;
    std::vector<std::string> m_expectedExif;
};

}  // namespace korv::platform

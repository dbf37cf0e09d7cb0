#pragma once

#include "platform/photos/ContentEditing.h"

#include <QString>

#include <optional>

namespace korv::host {

// Puts a finished edit beside its photo: "NAME_edited.jpg" (then "_2", "_3", ... while the
// name or its sidecar is taken by anything, an earlier edit included, which is never
// replaced), with the photo's own metadata (EXIF, IPTC, XMP, profile; orientation 1) and the
// adjustment data in a sidecar "NAME_edited.jpg.adjustment". Both go through
// AtomicFile::writeNew: never through a link, never over a file.
class EditHandback {
public:
    struct Result {
        QString editPath;  // empty when nothing was written
        QString error;     // the file and the reason, for people
    };

    // The sidecar's name for an edit.
    static QString sidecarPath(const QString& editPath);
    // The adjustment data of a sidecar, and the file name of the photo the edit started from;
    // nothing when there is no readable sidecar.
    struct Sidecar {
        platform::AdjustmentData data;
        QString originalName;
    };
    static std::optional<Sidecar> readSidecar(const QString& editPath);

    // The edit's JPEG: the rendering's bytes, its pixels as the extension encoded them (never
    // decoded and encoded again), with the photo's metadata written in (orientation 1), as every
    // output of the program carries it. Empty with the reason when the rendering is no JPEG picture.
    static QByteArray editBytes(const QString& photoPath, const QString& renderedPath, QString& error);

    // renderedPath holds the extension's JPEG.
    static Result handBack(const QString& photoPath, const QString& originalName, const QString& renderedPath,
                           const platform::AdjustmentData& data);
};

}  // namespace korv::host

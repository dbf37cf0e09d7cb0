/*
 * Turns what stands at the path of an unwritten gallery file into a run reason: a link, a folder
 * or special file, or else plain NotWritten.
 */
#include "gallery/GalleryWrites.h"

#include "platform/paths/AtomicFile.h"

using korv::platform::AtomicFile;
using korv::services::BatchRun;

namespace korv::gallery {

BatchRun::Reason reasonNotWritten(const QString& path)
{
    switch (AtomicFile::stateOf(path)) {
    case AtomicFile::NameState::Link:
        return BatchRun::Reason::LinkAtOutput;
    case AtomicFile::NameState::Folder:
    case AtomicFile::NameState::SpecialFile:
        return BatchRun::Reason::OtherAtOutput;
    default:
        return BatchRun::Reason::NotWritten;
    }
}

}  // namespace korv::gallery

#pragma once

#include <QString>

#include <sys/stat.h>

namespace korv::platform {

// What a file holds beside its bytes and a person expects to keep when the file is copied or
// rewritten: its extended attributes (the colour label "user.korvalume.label" among them), its
// access control list, its owner and group, its permission bits. Every call works on open file
// descriptors, so nothing is followed or swapped in between. Nothing here throws.
class FileAttributes {
public:
    // Copies the user.* extended attributes of `from` to `to`, for a copy that may land on
    // another file system. A target file system that keeps no extended attributes takes none
    // and that is no failure; any other failure answers false with errno set.
    static bool copyUserAttributes(int from, int to);

    // Gives `to`, a new file that is to replace `from` in the same folder, the identity of
    // `from`: owner and group (as far as the process may give them away; the group alone when
    // the owner cannot be set), the permission bits (rwx for owner, group and others), then every
    // extended attribute, the access control list included. An attribute of a namespace that
    // only the system or an administrator sets (security.*, trusted.*) is carried when allowed;
    // a user.* attribute or an access control list that cannot be carried answers false, with
    // *error in plain words.
    static bool carryIdentity(int from, const struct stat& st, int to, QString* error);
};

}  // namespace korv::platform

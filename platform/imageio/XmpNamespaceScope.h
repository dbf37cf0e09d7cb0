#pragma once

#include <map>
#include <string>

namespace korv::platform {

// Exiv2 keeps the namespace of every XMP prefix it parses in one table for the whole process, and
// takes a prefix's address from that table when it writes any later packet: one photo whose packet
// binds "dc" to another address (a damaged file, another program's mistake) would send the titles
// of every later photo to that address. While a scope lives, its thread has Exiv2's XMP parsing and
// writing to itself (batch workers run side by side), and when it ends, the table is as it was
// when it began: what one photo's packets registered never reaches the next photo. Scopes nest on
// one thread; the outermost one restores the table.
class XmpNamespaceScope {
public:
    XmpNamespaceScope();
    ~XmpNamespaceScope();
    XmpNamespaceScope(const XmpNamespaceScope&) = delete;
    XmpNamespaceScope& operator=(const XmpNamespaceScope&) = delete;

private:
    // Address to prefix, as registered when the outermost scope began.
    std::map<std::string, std::string> m_registered;
    bool m_outermost = false;
};

}  // namespace korv::platform

#pragma once

#include <QString>

#include <vector>

namespace korv {
class MainNib;
}

namespace korv::bench {

// What a peer command is given: the photo's size, where it writes, and the files made for it
// (the rounded mask and the sepia matrix).
struct PeerSetting {
    int width = 0;
    int height = 0;
    QString output;
    QString mask;
    QString sepiaMatrix;
};

// One row of the benchmark table: a batch function as a person sets it in the window, and the
// nearest command of a well-known tool, run by runWide() on the same files.
struct BatchFunction {
    // The name on the command line.
    const char* key;
    // The function and its settings, as the table prints them.
    const char* title;
    // Chooses the function and its settings, and the output type and quality, on the window.
    void (*choose)(MainNib& nib);
    // The peer command as the table prints it; null where no tool does the same.
    const char* peerTitle;
    // The peer's script for runWide().
    QString (*peerScript)(const PeerSetting& setting);
};

// Every edit function, the conversion to PNG and the web gallery, in the table's order.
const std::vector<BatchFunction>& batchFunctions();

// The function of that key, or null.
const BatchFunction* batchFunction(const QString& key);

}  // namespace korv::bench

#pragma once

#include <QString>

namespace korv::platform {
class FileLabels;
}

namespace korv::services {

// The criteria of the batch-sort panel as read when a run starts. The numbers are the item
// indexes of the panel's pop-ups; an index outside the items is kept as it is and handled as
// fileMeetsCriteria says.
struct SortCriteria {
    enum ImageProperty { UserComment = 0, PixelWidth = 1, PixelHeight = 2, ColorProfile = 3 };
    enum Comparison { Contains = 0, BeginsWith = 1, EndsWith = 2, Equals = 3 };
    enum NamePart { BaseName = 0 };  // any other index: the extension
    enum LabelTest { LabelIs = 0 };  // any other index: the label is not the chosen one

    bool imagePropertyOn = false;
    int imageProperty = UserComment;
    int imageComparison = Contains;
    QString imageValue;

    bool nameOn = false;
    int namePart = BaseName;
    int nameComparison = Contains;
    QString nameValue;

    bool labelOn = false;
    int labelTest = LabelIs;
    int label = 0;
};

// Whether the file is to be acted on. The criteria that are on are taken in turn, each only
// while the ones before it passed:
//   image property  its value as text (the user comment, the pixel width or height as a person
//                   sees the picture, the colour profile's name) read from the header and
//                   metadata, never by decoding pixels; a file that is no readable image has the
//                   empty comment and profile and the size "0" x "0". Another property index
//                   decides nothing and lets the later criteria decide.
//   name            the name without its extension (part 0) or the extension without the dot.
//                   A comparison index outside 0 to 3 skips this criterion.
//   label           the label number compared with the chosen one; a label that cannot be read
//                   is no number, so it "is not" every label.
// Comparisons of text: contains ignores case; begins with, ends with and equals (any other
// image comparison index) respect it. Both texts are compared in Unicode canonical
// composition, so a name stored decomposed matches as typed. Numbers compare as text: a
// width of 1920 equals "1920", not "1920.0".
// A file is acted on only when some criterion is on and the last one looked at passed; with
// every criterion off nothing is.
bool fileMeetsCriteria(const SortCriteria& criteria, const QString& path, const korv::platform::FileLabels& labels);

}  // namespace korv::services

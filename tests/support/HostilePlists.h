#pragma once

#include <QByteArray>

// Binary property lists of a hostile shape, built byte by byte at test time. None is a colour;
// each is what a damaged or crafted presets file could hold in a keyed colour column.
namespace korv::test {

// depth one-element arrays, each holding the next; the last is empty.
QByteArray nestedArraysPlist(int depth);
// Two arrays that hold each other.
QByteArray cyclicPlist();
// One array whose count says 2^40 entries.
QByteArray hugeCountPlist();
// One array of count strings.
QByteArray manyObjectsPlist(int count);
// levels arrays, each holding the next one width times: few objects that unfold to width^levels.
QByteArray fanOutPlist(int levels, int width);

}  // namespace korv::test

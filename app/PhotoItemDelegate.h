#pragma once

#include <QStyledItemDelegate>

// Every entry of the photo list takes the same room: the check box beside a thumbnail of at
// most 94 × 94 logical pixels and a line of name below it. A fixed size keeps the layout of
// thousands of entries cheap and never clips a tall thumbnail. Thumbnails carry the screen's
// pixel ratio, so the default drawing puts one of their pixels on each screen pixel.
class PhotoItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QSize entrySize() { return {128, 140}; }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return entrySize(); }
};

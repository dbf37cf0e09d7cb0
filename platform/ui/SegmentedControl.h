#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QToolButton;

namespace korv::platform {

// A row of exclusive buttons, one per segment: at most one segment is selected, and clicking
// a segment selects it. Each segment has a label and a tag (by default its index).
//
// `activated` is the user signal: it is emitted for every click of a segment, also when the
// segment was selected already, and never when the selection is changed from code.
class SegmentedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QStringList labels READ labels WRITE setLabels)
    Q_PROPERTY(QStringList segmentTags READ segmentTags WRITE setSegmentTags)
    Q_PROPERTY(QStringList segmentNames READ segmentNames WRITE setSegmentNames)
    Q_PROPERTY(int selectedSegment READ selectedSegment WRITE setSelectedSegment)

public:
    explicit SegmentedControl(QWidget* parent = nullptr);

    int segmentCount() const;
    // Grows or shrinks the row; new segments have an empty label and their index as tag.
    void setSegmentCount(int count);

    // Labels are shown as they stand (an "&" is no mnemonic mark).
    QStringList labels() const;
    // One segment per label; tags of segments that remain are kept.
    void setLabels(const QStringList& labels);
    QString labelForSegment(int segment) const;
    void setLabel(const QString& label, int segment);

    // What a segment is called where its label is a symbol ("Top left" for "↖"): its
    // accessible name and tool tip. A form file may give the names before the labels.
    QStringList segmentNames() const;
    void setSegmentNames(const QStringList& names);

    // Tags as decimal texts, one per segment, so that a form file can give them.
    QStringList segmentTags() const;
    void setSegmentTags(const QStringList& tags);
    int tagForSegment(int segment) const;
    void setTag(int tag, int segment);

    // -1 when no segment is selected.
    int selectedSegment() const;
    // -1 clears the selection; an index outside the row is ignored.
    void setSelectedSegment(int segment);
    // Selecting a segment deselects the others; deselecting the selected one leaves none.
    void setSelected(bool selected, int segment);
    bool isSelectedForSegment(int segment) const;
    // Selects the first segment with this tag; false (selection unchanged) when none has it.
    bool selectSegmentWithTag(int tag);

Q_SIGNALS:
    void activated(int segment);

private:
    void rebuild(int count);
    void showSelection();

    QList<QToolButton*> m_buttons;
    QList<int> m_tags;
    int m_selected = -1;
};

}  // namespace korv::platform

/*
 * Keeps a row of checkable tool buttons and a parallel list of integer tags, with the selected
 * index held by the control rather than by the buttons. Every change of size goes through
 * rebuild(), which keeps buttons and tags the same length. Every change of selection ends in
 * showSelection(), which checks only the button at the selected index.
 */
#include "platform/ui/SegmentedControl.h"

#include "platform/ui/NumberText.h"
#include "platform/ui/ShownText.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace korv::platform {

SegmentedControl::SegmentedControl(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // No spacing, so the buttons touch as one bar.
    layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int SegmentedControl::segmentCount() const { return static_cast<int>(m_buttons.size()); }

void SegmentedControl::setSegmentCount(int count) { rebuild(qMax(0, count)); }

QStringList SegmentedControl::labels() const
{
    QStringList result;
    for (const QToolButton* button : m_buttons)
        result << shownText(button->text());
    return result;
}

void SegmentedControl::setLabels(const QStringList& labels)
{
    // Surviving segments keep their tags and new ones get their index; labels {"a","b"} on a row
    // of three drop the third segment and its tag.
    rebuild(static_cast<int>(labels.size()));
    for (int i = 0; i < labels.size(); ++i)
        m_buttons[i]->setText(withLiteralAmpersands(labels[i]));
}

QString SegmentedControl::labelForSegment(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? shownText(m_buttons[segment]->text()) : QString();
}

void SegmentedControl::setLabel(const QString& label, int segment)
{
    if (segment >= 0 && segment < segmentCount())
        m_buttons[segment]->setText(withLiteralAmpersands(label));
}

QStringList SegmentedControl::segmentTags() const
{
    QStringList result;
    for (int tag : m_tags)
        result << QString::number(tag);
    return result;
}

void SegmentedControl::setSegmentTags(const QStringList& tags)
{
    // Form files may give the tags before the labels: the row grows to hold them, and the
    // labels fill it in later.
    if (tags.size() > m_buttons.size())
        rebuild(static_cast<int>(tags.size()));
    // Segments beyond the given list keep their tags.
    for (int i = 0; i < tags.size(); ++i)
        m_tags[i] = intValueOfText(tags[i]);
}

QStringList SegmentedControl::segmentNames() const
{
    QStringList result;
    for (const QToolButton* button : m_buttons)
        result << button->accessibleName();
    return result;
}

void SegmentedControl::setSegmentNames(const QStringList& names)
{
    if (names.size() > m_buttons.size())
        rebuild(static_cast<int>(names.size()));
    // Name and tool tip carry the same text; later segments keep theirs.
    for (int i = 0; i < names.size(); ++i) {
        m_buttons[i]->setAccessibleName(names[i]);
        m_buttons[i]->setToolTip(names[i]);
    }
}

int SegmentedControl::tagForSegment(int segment) const
{
    return segment >= 0 && segment < segmentCount() ? m_tags[segment] : 0;
}

void SegmentedControl::setTag(int tag, int segment)
{
    if (segment >= 0 && segment < segmentCount())
        m_tags[segment] = tag;
}

int SegmentedControl::selectedSegment() const
{
    return m_selected >= 0 && m_selected < segmentCount() ? m_selected : -1;
}

void SegmentedControl::setSelectedSegment(int segment)
{
    // A form file may give the selection before the labels: on a control without segments
    // the index is kept and shown once the segment exists.
    if (segment < -1 || (segment >= segmentCount() && segmentCount() > 0))
        return;
    m_selected = segment;
    showSelection();
}

void SegmentedControl::setSelected(bool selected, int segment)
{
    if (segment < 0 || segment >= segmentCount())
        return;
    // Deselecting a segment that is not selected leaves the selection alone: with 2 selected,
    // setSelected(false, 1) keeps 2.
    if (selected)
        m_selected = segment;
    else if (m_selected == segment)
        m_selected = -1;
    showSelection();
}

bool SegmentedControl::isSelectedForSegment(int segment) const
{
    // The negative check comes first because selectedSegment() answers -1 when none is selected,
    // and segment -1 would otherwise match.
    return segment >= 0 && segment == selectedSegment();
}

bool SegmentedControl::selectSegmentWithTag(int tag)
{
    // indexOf finds the first match, so duplicate tags resolve to the lowest segment.
    const int segment = static_cast<int>(m_tags.indexOf(tag));
    if (segment < 0)
        return false;
    setSelected(true, segment);
    return true;
}

void SegmentedControl::rebuild(int count)
{
    // Tags are trimmed with the buttons so that m_tags[i] always belongs to m_buttons[i].
    while (m_buttons.size() > count) {
        delete m_buttons.takeLast();
        m_tags.removeLast();
    }
    while (m_buttons.size() < count) {
        // Captured by value: the row only grows or shrinks at its end, so the index a button was
        // created at stays its index.
        const int index = static_cast<int>(m_buttons.size());
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(button, &QToolButton::clicked, this, [this, index] {
            // The click toggled the button; the control, not the button, decides what is shown.
            m_selected = index;
            showSelection();
            Q_EMIT activated(index);
        });
        layout()->addWidget(button);
        m_buttons << button;
        m_tags << index;
    }
    // A selection kept before the segments existed is shown now that they may; one beyond a
    // shrunken row reads as none.
    showSelection();
}

void SegmentedControl::showSelection()
{
    const int selected = selectedSegment();
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == selected);
}

}  // namespace korv::platform

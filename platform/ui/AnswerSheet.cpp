#include "platform/ui/AnswerSheet.h"

#include "platform/ui/AnswerQueue.h"
#include "platform/ui/BreakableText.h"
#include "platform/ui/ScreenRoom.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QVariant>
#include <QVBoxLayout>

#include <algorithm>

namespace korv::platform {
namespace {

// As the sheets of the forms are laid out.
constexpr int kSpacing = 10;
constexpr QMargins kSheetMargins(18, 16, 18, 14);
constexpr int kIconSide = 32;
// Rounding between the width measured and the width the label lays its lines out in.
constexpr int kSlack = 2;

QScrollArea* scrollAreaOf(const QWidget* label)
{
    for (QWidget* up = label ? label->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up))
            return scroll;
    return nullptr;
}

// The width the label needs to show its longest line unbroken.
int longestLine(QLabel* label)
{
    if (!label || label->text().isEmpty())
        return 0;
    label->ensurePolished();
    const QFontMetrics metrics = label->fontMetrics();
    int widest = 0;
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QMargins around = label->contentsMargins();
    return widest + around.left() + around.right() + 2 * label->margin() + kSlack;
}

// The text, at most kLongestAnswer characters of it: where it is longer, it is cut there (never
// inside a character) and a line says so. Laying out a longer text would hold the window up.
QString bounded(const QString& text)
{
    if (text.size() <= kLongestAnswer)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(kLongestAnswer);
    const qsizetype cut = characters.isAtBoundary() ? kLongestAnswer : characters.toPreviousBoundary();
    return text.first(cut)
           + QStringLiteral("…\n[The text is cut here: %1 more characters are not shown.]")
                 .arg(QLocale().toString(text.size() - cut));
}

// The place a sheet was given over its window when it was last shown (Qt centres an unmoved dialog
// over its window before the window manager frames it), as a dynamic property of the sheet.
constexpr char kShownPlace[] = "korvShownPlace";

void noteShownPlace(QDialog* sheet) { sheet->setProperty(kShownPlace, sheet->pos()); }

// Sizes the sheet to its texts within the available area of its screen, frame included (an
// allowance for one until the window manager has framed the sheet), and, once it is shown, keeps
// it within that area at the place it was shown at: while the window manager frames it, where Qt
// hears it is can be a passing place, such as the screen's corner.
void fit(const SheetTexts& parts)
{
    QDialog* sheet = parts.sheet;
    QScrollArea* scroll = scrollAreaOf(parts.message ? parts.message : parts.title);
    QWidget* content = scroll ? scroll->widget() : nullptr;
    if (!sheet || !content || !sheet->layout())
        return;
    const QSize most = roomOnScreen(sheet);
    if (most.isEmpty())
        return;

    // What the sheet takes beside the texts' view: its margins, icon and buttons, as laid out in
    // the largest sheet.
    sheet->layout()->setGeometry(QRect(QPoint(), most));
    const int besideWidth = most.width() - scroll->width() + 2 * scroll->frameWidth();
    const int besideHeight = most.height() - scroll->height() + 2 * scroll->frameWidth();

    const QMargins inner = content->layout() ? content->layout()->contentsMargins() : QMargins();
    const int wanted = std::max(longestLine(parts.title), longestLine(parts.message)) + inner.left() + inner.right();
    const int widest = std::max(0, most.width() - besideWidth);
    const int narrowest = std::clamp(sheet->minimumWidth() - besideWidth, 0, widest);
    int view = std::clamp(wanted, narrowest, widest);
    QSize size(view + besideWidth, content->heightForWidth(view) + besideHeight);
    if (size.height() > most.height()) {
        // The texts scroll: the scroll bar takes its room beside them.
        const int bar = scroll->verticalScrollBar()->sizeHint().width();
        view = std::clamp(wanted + bar, narrowest, widest) - bar;
        size = QSize(view + bar + besideWidth, most.height());
    }
    sheet->resize(size);
    sheet->layout()->setGeometry(sheet->rect());
    if (!sheet->isVisible())
        return;
    const QVariant shownAt = sheet->property(kShownPlace);
    if (shownAt.isValid())
        placeOnScreen(sheet, shownAt.toPoint());
    else
        keepOnScreen(sheet);
}

}  // namespace

AnswerSheet::AnswerSheet(QWidget* window)
    : QDialog(window ? window->window() : nullptr)
    , m_icon(new QLabel)
    , m_buttonRow(new QWidget)
{
    auto* content = new QWidget;
    m_parts = {this, new QLabel, new QLabel};
    for (QLabel* label : {m_parts.title, m_parts.message}) {
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
    }
    m_parts.title->setObjectName(QStringLiteral("answerTitle"));
    m_parts.message->setObjectName(QStringLiteral("answerMessage"));
    m_parts.title->setStyleSheet(QStringLiteral("font-weight: 600; font-size: 11pt;"));
    m_parts.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* texts = new QVBoxLayout(content);
    texts->setContentsMargins(QMargins());
    texts->setSpacing(kSpacing);
    texts->addWidget(m_parts.title);
    texts->addWidget(m_parts.message);
    texts->addStretch();

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("answerText"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);

    m_icon->setAlignment(Qt::AlignTop);
    auto* row = new QHBoxLayout;
    row->setSpacing(kSpacing + 6);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    row->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout(m_buttonRow);
    buttons->setContentsMargins(QMargins());
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kSheetMargins);
    layout->setSpacing(kSpacing);
    layout->addLayout(row, 1);
    layout->addWidget(m_buttonRow);
    setKind(AlertKind::Warning);
}

void AnswerSheet::setKind(AlertKind kind)
{
    m_kind = kind;
    const QStyle::StandardPixmap icon = kind == AlertKind::Information ? QStyle::SP_MessageBoxInformation
                                                                       : QStyle::SP_MessageBoxWarning;
    m_icon->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(kIconSide, kIconSide));
}

void AnswerSheet::setTexts(const QString& title, const QString& message)
{
    m_title = title;
    m_message = message;
    setWindowTitle(title);
    write(m_parts, title, message);
}

QPushButton* AnswerSheet::addButton(const QString& text, bool isDefault)
{
    auto* button = new QPushButton(text);
    // Return answers the default whichever button has the focus.
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    m_buttonRow->layout()->addWidget(button);
    m_buttons << button;
    connect(button, &QPushButton::clicked, this, [this, button] {
        m_clicked = button;
        accept();
    });
    return button;
}

void AnswerSheet::write(const SheetTexts& parts, const QString& title, const QString& message)
{
    if (parts.title)
        parts.title->setText(breakableText(labelLines(bounded(title)), LongRuns::Whole));
    if (parts.message)
        parts.message->setText(breakableText(labelLines(bounded(message)), LongRuns::Whole));
    fit(parts);
    // Framed by the window manager, the sheet fits itself again within the screen with its frame.
    placeAgainWhenFramed(parts.sheet, [parts] { fit(parts); });
}

void AnswerSheet::show(const SheetTexts& parts, QWidget* window, const QString& title, const QString& message,
                       Sheets::Completion completion)
{
    const auto showNow = [parts, window = QPointer<QWidget>(window), title, message, completion] {
        write(parts, title, message);
        if (Sheets::begin(parts.sheet, window, completion)) {
            noteShownPlace(parts.sheet);
            fit(parts);
        }
    };
    if (AnswerQueue* queue = AnswerQueue::of(window ? window : parts.sheet))
        queue->add(parts.sheet, showNow);
}

void AnswerSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    noteShownPlace(this);
    fit(m_parts);
}

}  // namespace korv::platform

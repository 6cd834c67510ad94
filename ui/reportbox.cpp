/*
 * Decides when a message needs a scrolling report instead of a message box, and builds that
 * report. The report holds a read-only, unwrapped text, an optional warning icon beside it, and an
 * OK button. It is sized to the text and centred on the parent's screen, or on the primary screen.
 * The need test allows eight tenths of the screen height, while the box itself may grow to nine
 * tenths.
 */
#include "ui/reportbox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A box of this many lines or more always scrolls, whatever the screen.
constexpr int kMostBoxLines = 30;

QRect ScreenArea(const QWidget* near)
{
    const QScreen* screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    // Without any screen the area falls back to 800 by 600.
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

} // namespace

bool NeedsReportBox(const QString& text, const QWidget* parent)
{
    // The line count is the newlines plus one, so a text without a newline counts as one line.
    const int lines = int(text.count(u'\n')) + 1;
    if (lines >= kMostBoxLines)
        return true;
    const QFontMetrics metrics(parent ? parent->font() : QApplication::font());
    // The box's own frame, buttons and margins.
    constexpr int kBoxChrome = 140;
    // For example, 20 lines at 16 pixels of spacing need 320 + 140 = 460 pixels. That is more than
    // 432, eight tenths of a 540-pixel area, so a report box is needed.
    return lines * metrics.lineSpacing() + kBoxChrome > ScreenArea(parent).height() * 8 / 10;
}

ReportBox::ReportBox(const QString& caption, const QString& text, bool warning, QWidget* parent)
    : QDialog(parent), m_text(new QPlainTextEdit(this)), m_warning(warning)
{
    setObjectName(QStringLiteral("ReportBox"));
    setWindowTitle(caption);
    setModal(true);
    m_text->setReadOnly(true);
    // Without wrapping each line stays whole; long lines widen the box and scroll sideways.
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setPlainText(text);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    if (warning) {
        auto* row = new QHBoxLayout;
        auto* icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(side, side));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon);
        row->addWidget(m_text, 1);
        layout->addLayout(row, 1);
    } else {
        layout->addWidget(m_text, 1);
    }
    layout->addWidget(buttons);

    // As wide as the longest lines need, as tall as the text, within nine tenths of the screen.
    const QRect area = ScreenArea(parent);
    const QFontMetrics metrics(m_text->font());
    int widest = 0;
    int lines = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        widest = std::max(widest, metrics.horizontalAdvance(line.toString()));
        ++lines;
    }
    // The widest line plus 80 for frame and margins, at least 360; a 300-pixel line gives 380.
    const int width = std::clamp(widest + 80, 360, area.width() * 9 / 10);
    const int height = std::clamp(lines * metrics.lineSpacing() + 110, 160, area.height() * 9 / 10);
    resize(width, height);
    // The user cannot resize the box beyond the screen's available area.
    setMaximumSize(area.size());
    // Centring uses the rect after resizing, so the box lands in the middle of the screen area.
    move(area.center() - rect().center());
    m_text->setFocus();
}

QString ReportBox::text() const
{
    return m_text->toPlainText();
}

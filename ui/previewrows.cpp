#include "ui/previewrows.h"

#include "ui/previewlistview.h"

#include <QTreeWidget>
#include <algorithm>

namespace {
// Rows appear at least this often while a pass runs.
constexpr int kMinIntervalMs = 50;
// One millisecond more between batches for every this many rows already listed.
constexpr int kRowsPerMs = 40;
} // namespace

PreviewRows::PreviewRows(QTreeWidget& list) : m_list(list)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_list, [this] { flush(); });
}

PreviewRows::~PreviewRows()
{
    qDeleteAll(m_pending);
}

int PreviewRows::intervalMs() const
{
    return std::max(kMinIntervalMs, m_list.topLevelItemCount() / kRowsPerMs);
}

void PreviewRows::add(const QString& from, const QString& to)
{
    m_pending.append(new QTreeWidgetItem(QStringList{from, to}));
    if (!m_lastFlush.isValid())
        m_lastFlush.start();
    const qint64 left = intervalMs() - m_lastFlush.elapsed();
    if (left <= 0)
        flush();
    else if (!m_timer.isActive())
        m_timer.start(int(left));
}

void PreviewRows::noteTitleSource(const QString& words)
{
    QTreeWidgetItem* item = m_pending.isEmpty() ? m_list.topLevelItem(m_list.topLevelItemCount() - 1)
                                                : m_pending.last();
    if (!item)
        return;
    item->setData(1, kTitleSourceRole, words);
    item->setToolTip(1, item->text(1) + u'\n' + words);
}

void PreviewRows::noteTextSource(const QString& words)
{
    QTreeWidgetItem* item = m_pending.isEmpty() ? m_list.topLevelItem(m_list.topLevelItemCount() - 1)
                                                : m_pending.last();
    if (!item)
        return;
    const QString shown = item->toolTip(1).isEmpty() ? item->text(1) : item->toolTip(1);
    item->setToolTip(1, shown + u'\n' + words);
}

void PreviewRows::flush()
{
    m_timer.stop();
    m_lastFlush.start();
    if (m_pending.isEmpty())
        return;
    m_list.addTopLevelItems(m_pending);
    m_pending.clear();
}

void PreviewRows::clear()
{
    m_timer.stop();
    qDeleteAll(m_pending);
    m_pending.clear();
    m_list.clear();
    m_lastFlush.invalidate();
}

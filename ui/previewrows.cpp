/*
 * Buffers preview rows as From/To pairs and appends them to the list model in batches. A batch
 * goes in when a single-shot timer fires or when the rows are flushed. The wait between batches
 * grows with the list's length. Notes go to the last row added, counting rows still pending.
 */
#include "ui/previewrows.h"

#include "ui/pathrowsmodel.h"

#include <algorithm>
#include <utility>

namespace {
// Rows appear at least this often while a pass runs.
constexpr int kMinIntervalMs = 50;
// One millisecond more between batches for every this many rows already listed.
constexpr int kRowsPerMs = 40;
} // namespace

PreviewRows::PreviewRows(PathRowsModel& list) : m_list(list)
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, &m_list, [this] { flush(); });
}

int PreviewRows::intervalMs() const
{
    // For example, 2,000 listed rows give 50 ms and 4,000 rows give 100 ms.
    return std::max(kMinIntervalMs, m_list.rowCount() / kRowsPerMs);
}

void PreviewRows::add(const QString& from, const QString& to)
{
    m_pending.append(from);
    m_pending.append(to);
    // The clock starts with the first row after a clear, so the first batch waits a full interval.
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
    // The last added row is the listed rows plus the pending pairs, less one. With nothing added
    // yet this is -1, and the note is dropped.
    const int row = m_list.rowCount() + int(m_pending.size() / 2) - 1;
    if (row >= 0)
        m_list.addNote(row, words);
}

void PreviewRows::noteTextSource(const QString& words)
{
    const int row = m_list.rowCount() + int(m_pending.size() / 2) - 1;
    if (row >= 0)
        m_list.addNote(row, words);
}

void PreviewRows::flush()
{
    m_timer.stop();
    // The clock restarts even when nothing is pending, so the next row waits a full interval after
    // any flush.
    m_lastFlush.start();
    if (m_pending.isEmpty())
        return;
    m_list.appendRows(std::exchange(m_pending, {}));
}

void PreviewRows::clear()
{
    m_timer.stop();
    m_pending.clear();
    m_list.clear();
    m_lastFlush.invalidate();
}

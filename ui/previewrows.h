#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>

class PathRowsModel;

// The preview list's new rows, handed to the list in batches: every insertion makes the list lay
// out all its rows again, so with one insertion per file a long list would cost more per row
// the longer it grew. A batch goes in when its time is up (longer for a longer list, so the
// laying out stays a small share of the work), before anyone reads the list, and when the pass
// comes to rest.
class PreviewRows
{
public:
    explicit PreviewRows(PathRowsModel& list);

    void add(const QString& from, const QString& to);
    // Tells on the row last added where its title came from, as its To cell's tooltip.
    void noteTitleSource(const QString& words);
    // Adds to that tooltip where the row's text came from.
    void noteTextSource(const QString& words);
    void flush();
    void clear();

    PreviewRows(const PreviewRows&) = delete;
    PreviewRows& operator=(const PreviewRows&) = delete;

private:
    int intervalMs() const;

    PathRowsModel& m_list;
    QList<QString> m_pending; // From, To, From, To, ...
    QElapsedTimer m_lastFlush;
    QTimer m_timer;
};

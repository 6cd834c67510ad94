#pragma once

#include "common/events.h"
#include "common/messenger.h"
#include "common/progress.h"
#include "engine/passes/passcontext.h"
#include "engine/passes/passhost.h"
#include "engine/tools/resultcache.h"
#include "engine/tools/toolfetch.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

using namespace Qt::StringLiterals;

// The results the tool runs of every test of the process share, as the program's passes share one.
inline ResultCache& TestResultCache()
{
    static ResultCache cache;
    return cache;
}

// A pass host that writes down everything the pass does to it, in order, as short lines:
// "message: ...", "pointer: 11", "value: 33", "text: ...", "clear", "row: FROM -> TO", "service".
// It is the pass's messenger and event pump as well (see context). Everything the pass reads can
// be changed while it runs, through onService.
class FakeHost : public PassHost, public Messenger, public EventPump, public ProgressBar
{
public:
    // What the passes run with: this host for messages and events, and the settings below.
    PassContext context()
    {
        PassContext c;
        c.messenger = this;
        c.events = this;
        c.starter = starter;
        c.cache = cache;
        c.jobs = jobs;
        c.runTimeLimitMs = runTimeLimitMs;
        c.freeSpace = freeSpace;
        c.journalLockWaitMs = journalLockWaitMs;
        return c;
    }
    ProcessStarter* starter = &ShellStarter();
    ResultCache* cache = &TestResultCache();
    int jobs = DefaultJobs();
    int runTimeLimitMs = kDefaultRunTimeLimitMs;
    int journalLockWaitMs = kJournalLockWaitMs;
    FreeSpaceProbe freeSpace;

    QStringList files;
    QString choice;
    QString nameTemplate;
    QString position;
    QString length;
    QList<std::pair<QString, QString>> rows;
    bool numberDuplicates = false;

    QStringList log;
    QStringList messages; // texts only, in order
    int services = 0;
    bool quit = false;
    std::function<void(int)> onService; // called with the number of services so far
    // Called at the event service that ends a preview file (the one right after the bar moved),
    // with the number of files done.
    std::function<void(int)> afterFile;
    std::function<void(int)> onRead; // called before a preview row is read, with its number

    void showMessage(const QString& text, const QString& caption, MessageIcon icon) override
    {
        messages.append(text);
        log.append(u"message: "_s + text);
        captions.append(caption);
        icons.append(icon);
    }
    bool askYesNo(const QString& text, const QString&) override
    {
        log.append(u"question: "_s + text);
        return answer;
    }
    bool answer = false; // to every question

    // A scratch folder for the undo records; the isolated user's state folder when empty.
    QString journalDir;
    QString journalFolder() override { return journalDir.isEmpty() ? PassHost::journalFolder() : journalDir; }
    QList<RowOutcome> outcomes;
    void setPreviewOutcomes(const QList<RowOutcome>& predicted) override { outcomes = predicted; }

    int fileCount() override { return int(files.size()); }
    QString fileAt(int i) override { return files.at(i - 1); }
    QString namingChoice() override { return choice; }
    QString templateText() override { return nameTemplate; }
    QString positionText() override { return position; }
    QString lengthText() override { return length; }

    void clearPreview() override
    {
        rows.clear();
        log.append(u"clear"_s);
    }
    void addPreviewRow(const QString& from, const QString& to) override
    {
        rows.append({from, to});
        log.append(u"row: "_s + from + u" -> "_s + to);
    }
    int previewCount() override { return int(rows.size()); }
    QString previewFrom(int i) override
    {
        if (onRead)
            onRead(i);
        return rows.at(i - 1).first;
    }
    QString previewTo(int i) override { return rows.at(i - 1).second; }
    void setPreviewTo(int i, const QString& to) override { rows[i - 1].second = to; }
    bool numbersDuplicates() override { return numberDuplicates; }

    ProgressBar& progressBar() override { return *this; }
    // Logged as the window's pointer values: 11 the hourglass, 0 at rest.
    void setBusy(bool b) override
    {
        busy = b;
        log.append(u"pointer: "_s + QString::number(b ? 11 : 0));
    }
    void service() override
    {
        ++services;
        log.append(u"service"_s);
        if (onService)
            onService(services);
        if (afterFile && log.size() >= 2 && log.at(log.size() - 2).startsWith(u"value: "_s))
            afterFile(++m_filesDone);
    }
    // Tool waits service the program's own queue, unrecorded, as they always did here.
    void serviceWhileWaiting() override { ServiceEvents(); }
    bool quitRequested() override { return quit; }

    int value() const override { return m_value; }
    void setValue(int v) override
    {
        m_value = v;
        log.append(u"value: "_s + QString::number(v));
    }
    QString text() const override { return m_text; }
    void setText(const QString& t) override
    {
        m_text = t;
        log.append(u"text: "_s + t);
    }

    // The log without the lines that start with any of the given prefixes.
    QStringList logWithout(const QStringList& prefixes) const
    {
        QStringList out;
        for (const QString& line : log) {
            bool drop = false;
            for (const QString& p : prefixes)
                drop = drop || line.startsWith(p);
            if (!drop)
                out.append(line);
        }
        return out;
    }
    QStringList logOnly(const QString& prefix) const
    {
        QStringList out;
        for (const QString& line : log)
            if (line.startsWith(prefix))
                out.append(line);
        return out;
    }

    QStringList captions;
    QList<MessageIcon> icons;
    bool busy = false;

private:
    int m_value = 0;
    int m_filesDone = 0;
    QString m_text = kProgressRestText;
};

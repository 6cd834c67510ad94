#pragma once

#include "common/messenger.h"
#include "engine/passes/passhost.h"
#include "ui/previewrows.h"
#include "ui/textprogressbar.h"

class Form1;

// The passes' host in the window: it lends them the window's lists, naming controls, progress
// bar and busy pointer, and it is their messenger, so a message follows the rows before it and
// nothing is said once the user is leaving.
class WindowPassHost : public PassHost, public Messenger
{
public:
    // Messages reach the user through the messenger the program installed.
    explicit WindowPassHost(Form1& form);

    // A pass installs its messenger, this host, process-wide while it runs: the user is reached
    // through the one installed when the pass began.
    void passStarting();
    // Hands the pending preview rows to the list.
    void flushRows() { m_rows.flush(); }

    // The messages of a pass are held back and come as one report when it ends: a pass over
    // many missing files says so once, not in a box per file the user must close one by one.
    void holdMessages();
    void showHeldMessages();

    void showMessage(const QString& text, const QString& caption, MessageIcon icon) override;
    bool askYesNo(const QString& text, const QString& caption) override;
    bool askYesNoDefaultNo(const QString& text, const QString& caption) override;

    int fileCount() override;
    QString fileAt(int i) override;
    QString namingChoice() override;
    QString templateText() override;
    QString positionText() override;
    QString lengthText() override;
    void clearPreview() override;
    void addPreviewRow(const QString& from, const QString& to) override;
    void notePreviewTitleSource(TitleSource source) override;
    void notePreviewTextFromOcr() override;
    int previewCount() override;
    QString previewFrom(int i) override;
    QString previewTo(int i) override;
    void setPreviewTo(int i, const QString& to) override;
    bool numbersDuplicates() override;
    ProgressBar& progressBar() override { return m_progress; }
    void setBusy(bool busy) override;
    void setPreviewOutcomes(const QList<RowOutcome>& outcomes) override;
    void passAt(int i, int n) override;
    // The report scrolls, so it names every kept file.
    int keptLinesShown() override { return 0; }

private:
    Messenger& user();

    Form1& m_form;
    Messenger* m_installedBeforePass;
    PreviewRows m_rows;
    ProgressBarAdapter m_progress;
    struct Held
    {
        QString text;
        QString caption;
        MessageIcon icon;
    };
    bool m_holding = false;
    QList<Held> m_held;
};

#pragma once

#include "common/busystate.h"
#include "engine/passes/passcontext.h"
#include "engine/tools/resultcache.h"
#include "ui/numericboxcheck.h"
#include "ui/pointer.h"
#include "ui/previewfreshness.h"
#include "ui/previewlistview.h"
#include "ui/textprogressbar.h"
#include "ui/windowpointer.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class DesktopShell;
class FileDialogs;
class DuplicateNumbering;
class FileListView;
class CancellableEvents;
class OcrControls;
class Messenger;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QTreeWidget;
class SettingsStore;
class StatusLine;
class WindowLayout;
class WindowSizeMemory;
struct RenameResult;
class WindowPassHost;

// What the window reaches outside itself. Empty members take the real thing: the program's
// folder, the Qt dialogs, the desktop, a clock-seeded random source and the application's quit.
struct Form1Services
{
    QString programFolder;
    // What the passes run with, as the program's main builds it; the window's pass host is their
    // messenger. By default: a result cache of the window's own and the jobs PENDREL_JOBS asks for.
    std::optional<PassContext> passes;
    FileDialogs* dialogs = nullptr;
    DesktopShell* shell = nullptr;
    // A uniform number in [0, 1).
    std::function<double()> random;
    std::function<void()> quit;
};

// The one window. Its passes run with a host of its own, which lends them the window's controls.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(SettingsStore& settings, Form1Services services = {});
    ~Form1() override;

    // The start-up sequence; runs once, before the window is first shown.
    void Form_Load();
    WindowPassHost& passHost() { return *m_host; }

    void setPointer(Pointer pointer);
    Pointer pointer() const { return m_pointer->setting(); }
    bool busy() const { return m_busy.busy(); }
    BusyState& busyState() { return m_busy; }
    bool hasHandPointer() const { return m_pointer->hasHand(); }

    // The preview pass is about to fill the preview list from what the controls say now.
    void previewStarting();
    bool previewOutOfDate() const { return m_freshness.outOfDate(); }
    // Stops the running pass between two files (Escape, Cancel).
    void cancelPass();

    // The controls, under their form names.
    QPushButton* PushButton1 = nullptr;
    QPushButton* PushButton2 = nullptr;
    QPushButton* PushButton3 = nullptr;
    QPushButton* PushButton4 = nullptr;
    QPushButton* PushButton5 = nullptr;
    QPushButton* PushButton6 = nullptr;
    QPushButton* PushButton7 = nullptr;
    QPushButton* PushButton8 = nullptr;
    FileListView* ListView1 = nullptr;
    PreviewListView* ListView2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QComboBox* Combo1 = nullptr;
    QCheckBox* Check1 = nullptr; // number rows whose new name is held
    TextProgressBar* ProgressBar1 = nullptr;
    // Not in the form's design: what the last preview or pass came to, and a way out of a pass.
    StatusLine* StatusLine1 = nullptr;
    QPushButton* CancelButton = nullptr;
    // Added under the designed controls: OCR for scanned PDFs.
    OcrControls* Ocr = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();

    void Form_MouseMove();
    void Frame1_MouseMove();
    void PushButton_MouseMove();
    void Combo1_Click();
    void Text1_Change();
    void TextBox_LostFocus(QLineEdit* box, Qt::FocusReason reason);
    void ListView1_OLEDragOver(QDragMoveEvent* event);
    void ListView1_OLEDragDrop(QDropEvent* event);
    void ListView1_KeyDown(QKeyEvent* event);
    void ListView1_DblClick();
    void ListView1_MouseDown();
    void ListView1_ItemClick(const QModelIndex& index);
    void ListView1_MouseMove(QMouseEvent* event);
    void ListView1_MouseUp();
    void ListView2_MouseMove();
    void RemoveSelectedRow();
    void UndoLastRenames();
    void runPass(const char* handler, const std::function<void()>& pass);
    void renamePassEnded(const RenameResult& result);
    NamingInputs namingInputs() const;
    void namingChanged();
    void layOut();

    void PushButton1_Click();
    void PushButton2_Click();
    void PushButton3_Click();
    void PushButton4_Click();
    void PushButton5_Click();
    void PushButton6_Click();
    void PushButton7_Click();
    void PushButton8_Click();

    SettingsStore& m_settings;
    QString m_programFolder;
    std::unique_ptr<FileDialogs> m_ownDialogs;
    std::unique_ptr<DesktopShell> m_ownShell;
    FileDialogs* m_dialogs;
    DesktopShell* m_shell;
    std::function<double()> m_random;
    std::function<void()> m_quit;

    BusyState m_busy;
    std::optional<WindowPointer> m_pointer;
    NumericBoxCheck m_numericCheck;
    DuplicateNumbering* m_duplicates = nullptr; // owned by Frame1
    QString m_lastFolder;
    std::unique_ptr<WindowPassHost> m_host;
    ResultCache m_ownCache;
    PassContext m_passes;
    std::unique_ptr<CancellableEvents> m_events;
    PreviewFreshness m_freshness;
    std::unique_ptr<WindowLayout> m_layout;
    std::unique_ptr<WindowSizeMemory> m_size;
    QSize m_listWidths;
    QShortcut* m_escape = nullptr;
};

#pragma once

#include "common/settings.h"
#include "tests/support/qstringprint.h"
#include "ui/form1.h"
#include "ui/windowpasshost.h"
#include "ui/windowseams.h"

#include <QList>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <memory>
#include <ostream>

class QWidget;

// Stands in for the file dialog and the folder picker: answers with what the test chose and
// remembers how it was asked.
class ChosenDialogs : public FileDialogs
{
public:
    QStringList chooseFiles(QWidget*, const QString& title, const QString& filter) override
    {
        fileTitles.append(title);
        filters.append(filter);
        return files;
    }
    QString chooseFolder(QWidget*, const QString& title, const QString& start) override
    {
        folderTitles.append(title);
        startFolders.append(start);
        if (onChooseFolder)
            onChooseFolder();
        return folder;
    }

    QStringList files;
    QString folder;
    std::function<void()> onChooseFolder;
    QStringList fileTitles, filters, folderTitles, startFolders;
};

class RecordingShell : public DesktopShell
{
public:
    void openFolder(const QString& path) override { folders.append(path); }
    bool openUrl(const QUrl& url) override
    {
        urls.append(url);
        return opens;
    }
    bool opens = true;
    QStringList folders;
    QList<QUrl> urls;
};

// A window as the program makes it, with the outside world replaced by recorders. The random
// source never draws the one-in-a-hundred visit unless a test sets it.
struct WindowUnderTest
{
    explicit WindowUnderTest(SettingsStore& settings, QString programFolder = {}, double random = 0.5);
    ~WindowUnderTest();
    Form1& operator*() { return *form; }
    Form1* operator->() { return form.get(); }

    ChosenDialogs dialogs;
    RecordingShell shell;
    int quitCalls = 0;
    std::unique_ptr<Form1> form;
};

// Answers every real message box that opens, recording what it showed.
class BoxAnswerer : public QObject
{
public:
    struct Seen
    {
        QString text;
        QString title;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        Qt::TextFormat format;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        bool report = false; // the report that scrolls, not a message box
        QRect geometry;      // where it opened, frame left out
    };
    BoxAnswerer();
    // Answers in this order; OK or No once the list is used up.
    QList<QMessageBox::StandardButton> answers;
    QList<Seen> seen;

private:
    void look();
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

// Pointer movement, presses and releases as the window system delivers them to a widget.
void MoveOver(QWidget* widget, QPoint pos = {2, 2}, Qt::MouseButtons buttons = Qt::NoButton,
              QPoint globalPos = {-1, -1});
void Press(QWidget* widget, QPoint pos);
void Release(QWidget* widget, QPoint pos);
void DoubleClick(QWidget* widget, QPoint pos);

// Readable failures.

// The folder holding the shipped data files in the build tree.
QString ShippedDataFolder();

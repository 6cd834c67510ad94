#pragma once

#include "filelist/samples.h"

#include <QString>
#include <QStringList>
#include <QUrl>

class QWidget;

// The dialogs the window opens, behind a seam so tests choose files and folders themselves.
class FileDialogs
{
public:
    virtual ~FileDialogs() = default;
    // The chosen files as full paths, in the dialog's order; empty when cancelled.
    virtual QStringList chooseFiles(QWidget* parent, const QString& title, const QString& filter) = 0;
    // The chosen folder, or empty when cancelled.
    virtual QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder) = 0;
};

class QtFileDialogs : public FileDialogs
{
public:
    QStringList chooseFiles(QWidget* parent, const QString& title, const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& title, const QString& startFolder) override;
};

// The desktop: opens folders and pages in the user's own programs.
class DesktopShell : public DesktopOpener
{
public:
    // False when the desktop could not open the address.
    virtual bool openUrl(const QUrl& url) = 0;
};

class QtDesktopShell : public DesktopShell
{
public:
    void openFolder(const QString& path) override;
    bool openUrl(const QUrl& url) override;
};

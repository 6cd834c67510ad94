/*
 * Qt implementations for choosing files or a folder, and for opening a folder or a URL through the
 * desktop.
 */
#include "ui/windowseams.h"

#include <QDesktopServices>
#include <QFileDialog>

QStringList QtFileDialogs::chooseFiles(QWidget* parent, const QString& title, const QString& filter)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A cancelled dialog yields an empty list.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString QtFileDialogs::chooseFolder(QWidget* parent, const QString& title, const QString& startFolder)
{
    return QFileDialog::getExistingDirectory(parent, title, startFolder);
}

void QtDesktopShell::openFolder(const QString& path)
{
    // The result of opening the folder is not returned, unlike openUrl below.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool QtDesktopShell::openUrl(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

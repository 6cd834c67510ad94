/*
 * Gives each test a temporary folder that QTemporaryDir removes, with everything in it, when the
 * Scratch object is destroyed. The member functions turn relative names into paths below that
 * folder and create files and folders there.
 */
#include "tests/support/scratch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

Scratch::Scratch()
{
    m_dir.setAutoRemove(true);
}

QString Scratch::file(const QString& relative) const
{
    return m_dir.path() + u'/' + relative;
}

QString Scratch::write(const QString& relative, const QByteArray& bytes) const
{
    const QString full = file(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    // A short write counts the same as a failed open, and either one ends the whole test program
    // through qFatal.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write scratch file");
    return full;
}

QString Scratch::mkdir(const QString& relative) const
{
    const QString full = file(relative);
    QDir().mkpath(full);
    return full;
}

QString BuildBinDir()
{
    return QCoreApplication::applicationDirPath();
}

QByteArray FileContents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

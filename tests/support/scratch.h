#pragma once

#include <QString>
#include <QTemporaryDir>

// A scratch folder that disappears with the test.
class Scratch
{
public:
    Scratch();
    QString path() const { return m_dir.path(); }
    // path() + "/" + relative
    QString file(const QString& relative) const;
    // Writes a file (creating folders) and returns its full path.
    QString write(const QString& relative, const QByteArray& bytes = {}) const;
    QString mkdir(const QString& relative) const;

private:
    QTemporaryDir m_dir;
};

// The folder holding the test programs and the program's data files in the build tree.
QString BuildBinDir();

// The file's bytes, or "<absent>" when it cannot be read.
QByteArray FileContents(const QString& path);

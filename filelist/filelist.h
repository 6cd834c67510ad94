#pragma once

#include <QString>
#include <QStringList>

// The user's list of files to rename. Rows are texts, numbered from 1; duplicates are allowed.
class FileList
{
public:
    virtual ~FileList() = default;
    virtual void append(const QString& text) = 0;
    virtual int count() const = 0;
    virtual QString at(int i) const = 0;
};

// A file list without a window: the command line's and the tests'.
class VectorFileList : public FileList
{
public:
    void append(const QString& text) override { m_rows.append(text); }
    int count() const override { return int(m_rows.size()); }
    QString at(int i) const override { return m_rows.at(i - 1); }
    const QStringList& rows() const { return m_rows; }

private:
    QStringList m_rows;
};

#pragma once

#include <QObject>
#include <QString>

// The naming choice as a preview reads it.
struct NamingInputs
{
    QString choice;
    QString templateText;
    QString position;
    QString length;

    // The same naming: template mode compares the template, content mode the position and length.
    bool sameNaming(const NamingInputs& other) const;
};

// What the preview rows were made from, so that the window can tell when they no longer show what
// the files would get: after a change of the file list or of the naming, after a pass that renamed
// files, or after a preview that was stopped before the end.
class PreviewFreshness : public QObject
{
    Q_OBJECT

public:
    // A preview pass starts from these inputs; its rows are fresh until something changes.
    void previewStarted(const NamingInputs& inputs);
    void listChanged();
    void namingChanged(const NamingInputs& now);
    // Files were renamed (or a preview stopped): the rows no longer match the disk or the list.
    void markOutOfDate();

    bool hasPreview() const { return m_hasPreview; }
    bool outOfDate() const { return m_hasPreview && m_outOfDate; }

Q_SIGNALS:
    void changed();

private:
    void setOutOfDate(bool outOfDate);

    bool m_hasPreview = false;
    bool m_outOfDate = false;
    bool m_sticky = false; // out of date whatever the naming says
    NamingInputs m_madeFrom;
};

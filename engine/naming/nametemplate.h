#pragma once

#include "engine/naming/documentinfo.h"

#include <QString>
#include <QtGlobal>

struct PathParts
{
    QString folderPath;   // up to and including the last separator
    QString filename;     // last component without its last four characters
    QString foldername;   // the component before the file name
    QString filefullname; // the entry unchanged
    // Set when the last component is too short to lose four characters; filename is then empty
    // and the caller reports this through its trap.
    QString filenameError;
};

PathParts PathFields(const QString& entry);

struct NameFields
{
    PathParts path;
    DocumentInfo info;
    int number = 0;
};

inline const QString kBestTitle = QStringLiteral("%BestTitle%");
// Whether the template asks for the best title, which may take more reading than the Info title.
bool HoldsBestTitle(const QString& nameTemplate);
// Whether the template asks for no fact of the document but its best title.
bool AsksOnlyBestTitle(const QString& nameTemplate);

// The cleaned new base name, possibly empty.
QString ExpandTemplate(const QString& nameTemplate, const NameFields& fields);
QString CleanName(const QString& text);
QString TargetPath(const QString& folderPath, const QString& baseName);
QString RepeatZeros(qint16 n);

#pragma once

#include "engine/naming/besttitle.h"
#include "engine/naming/documentinfo.h"

#include <QList>
#include <QString>
#include <QStringList>

// The title the XMP packet ("pdfinfo -meta") gives in dc:title, the default language's first;
// empty when there is none.
QString XmpTitle(const QString& xmp);

// Page 1 as "pdftotext -bbox-layout" describes it.
struct PageLayout
{
    double width = 0;
    double height = 0;
    QList<PageLine> lines;
};
PageLayout ParsePageLayout(const QString& xhtml);

// The creation and modification dates as yyyy-mm-dd and the page count, from the information
// tool's lines.
void ReadDatesAndPages(const QStringList& lines, DocumentInfo& info);

// The commands that read the XMP packet and page 1's layout of the PDF into the folder's result
// file, with the tool copies in the folder.
QString XmpCommand(const QString& folder, const QString& pdfPath);
QString LayoutCommand(const QString& folder, const QString& pdfPath);

// What the result file of each tells, put into info.
void TakeXmpResult(const QString& resultFile, DocumentInfo& info);
void TakeLayoutResult(const QString& resultFile, DocumentInfo& info);

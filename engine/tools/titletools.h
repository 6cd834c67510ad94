#pragma once

#include "engine/naming/besttitle.h"
#include "engine/naming/documentinfo.h"
#include "engine/tools/tooltypes.h"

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

// The commands that read the XMP packet and page 1's layout of the PDF into a file of the folder,
// with the tool copies in the folder. With withPage the XMP run reads page 1 too, into the layout
// file; both tool copies must be there for it.
QString XmpCommand(const QString& folder, const QString& pdfPath, bool withPage);
QString LayoutCommand(const QString& folder, const QString& pdfPath, const QString& resultFile);

// The Info run of a file whose best title is asked for goes on, in the same run, as the XMP and
// page runs would: "pdfinfo -meta" into the XMP file when the Info title is empty (and so fails
// whatever else the file says) unless the tool said "Metadata Stream: no", then page 1 into the
// layout file. Its status stays the information tool's; either file is there only once that tool
// ended well. Both tool copies must be in the folder.
QString InfoAheadCommand(const QString& folder, const QString& pdfPath);
// Page 1's layout first, which names the document's Info title, author, creator and producer in
// its head; the XMP packet ("pdfinfo -meta") then when that title is empty. A PDF the text tool
// cannot read goes on to the Info run as InfoAheadCommand makes it, which alone writes the result
// file, and whose status is the run's. Both tool copies must be in the folder.
// Without packet the file is known to hold none, and the packet is not asked for.
QString TitleFirstCommand(const QString& folder, const QString& pdfPath, bool packet = true);
// False when the PDF's bytes show it holds no XMP packet; true when it may, or cannot be told.
bool MayHoldXmpPacket(const QString& pdfPath);
// The document information the head of page 1's layout gives, read as the information tool's
// lines would be: the same fields, the same dates.
DocumentInfo InfoFromLayoutHead(const QString& xhtml);

// The batch line of an information run that goes as read says.
QString InfoCommand(InfoRead read, const QString& folder, const QString& pdfPath);

// Whether such a run got past the information tool (which then ended well).
bool RanAhead(const QString& folder);

// What the result file of each tells, put into info.
void TakeXmpResult(const QString& resultFile, DocumentInfo& info);
void TakeLayoutResult(const QString& resultFile, DocumentInfo& info);
void TakePageLayout(const QString& xhtml, DocumentInfo& info);

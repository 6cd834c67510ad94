#pragma once

#include <QString>

// What the information tool tells about one PDF; every field empty until set.
struct DocumentInfo
{
    QString title;
    QString subject;
    QString keywords;
    QString author;
    QString creator;
    QString producer;
    QString date; // "mm/dd/yyyy"
    QString time; // "hh:nn:ss tt"
    QString fileSize;
    QString created;  // "yyyy-mm-dd"
    QString modified; // "yyyy-mm-dd"
    QString pages;

    // Read only for the best title: the XMP packet when the Info title fails, page 1 always.
    enum class TitleRead
    {
        InfoOnly,
        Xmp,  // the XMP packet was read
        Page, // page 1 was read (and the packet, if the title needed it, before or after)
    } titleRead = TitleRead::InfoOnly;
    bool xmpRead = false;
    // False only when the Info run said the file holds no XMP packet, so there is none to read.
    bool metadataStream = true;
    QString xmpTitle;
    QString pageHeading;
    QString pageLine;
    // False when page 1 was read and does not bear out the Info or XMP title that passed: metadata
    // left over from another document, or from the template it was made from.
    bool pageBearsTitle = true;
};

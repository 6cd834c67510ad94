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
};

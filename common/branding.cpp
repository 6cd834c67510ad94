#include "common/branding.h"

QString ShortenedTitle(const QString& productName)
{
    QString title = productName;
    do {
        const qsizetype blank = title.lastIndexOf(u' ');
        if (blank < 0)
            break;
        title.truncate(blank);
    } while (title.size() > 40);
    return title;
}

QString ApplicationTitle()
{
    static const QString title = ShortenedTitle(kProductName);
    return title;
}

/*
 * Supplies the support contacts fixed at build time, the closing support sentence of error
 * reports, and the message-box caption. The caption is worked out from the product name once and
 * then cached.
 */
#include "common/branding.h"

#include "common/helppages.h"

using namespace Qt::StringLiterals;

#ifndef PENDREL_SUPPORT_EMAIL
// A build that defines no contact gets an empty one, which SupportSentence skips in favour of the
// next choice.
#define PENDREL_SUPPORT_EMAIL ""
#endif
#ifndef PENDREL_SUPPORT_WEBSITE
#define PENDREL_SUPPORT_WEBSITE ""
#endif

QString SupportEmail()
{
    return QStringLiteral(PENDREL_SUPPORT_EMAIL);
}

QString SupportWebSite()
{
    return QStringLiteral(PENDREL_SUPPORT_WEBSITE);
}

QString SupportSentence(const QString& email, const QString& webSite, const QString& reportingPage)
{
    if (!email.isEmpty())
        return u"Please email screenshot of this message to "_s + email;
    if (!webSite.isEmpty())
        return u"Please report this problem with a screenshot of this message at "_s + webSite;
    return u"Please report this problem with a screenshot of this message as described in "_s + reportingPage;
}

QString SupportSentence()
{
    return SupportSentence(SupportEmail(), SupportWebSite(), HelpPagePath(kHelpReportingPage));
}

QString ShortenedTitle(const QString& productName)
{
    QString title = productName;
    // The do-while always drops the last word once when a blank exists. For example, "Alpha Beta
    // Gamma" becomes "Alpha Beta", which is 10 characters, so the loop stops.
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

#pragma once

#include <QString>

// The product's own names, in one place.
inline const QString kProductName = QStringLiteral("Pendrel");

// The support mailbox and web site this build was given; empty when the build names none.
QString SupportEmail();
QString SupportWebSite();

// The last sentence of an error report: the mailbox to write to, else the web site, else the
// program's own page on reporting a problem.
QString SupportSentence(const QString& email, const QString& webSite, const QString& reportingPage);
// The same for this build.
QString SupportSentence();

// The product name shortened for message captions: the last word goes, and more words go while
// the rest is longer than 40 characters. A name without a blank stays whole.
QString ShortenedTitle(const QString& productName);

// The caption of every message box that names none of its own.
QString ApplicationTitle();

#pragma once

#include <QString>

// The product's own names and addresses, in one place.
inline const QString kProductName = QStringLiteral("Pendrel");
inline const QString kSupportEmail = QStringLiteral("support@pendrel.org");
inline const QString kWebSite = QStringLiteral("https://pendrel.org/");
inline const QString kContactPage = QStringLiteral("https://pendrel.org/contact");
inline const QString kContentNamingPage = QStringLiteral("https://pendrel.org/content-naming");

// The product name shortened for message captions: the last word goes, and more words go while
// the rest is longer than 40 characters. A name without a blank stays whole.
QString ShortenedTitle(const QString& productName);

// The caption of every message box that names none of its own.
QString ApplicationTitle();

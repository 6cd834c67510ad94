#include "engine/naming/namefit.h"

#include "common/filehelpers.h"
#include "common/renamecheck.h"

#include <QFile>
#include <QTextBoundaryFinder>

using namespace Qt::StringLiterals;

namespace {
const QString kExtension = u".pdf"_s;

// UTF-8 bytes of one UTF-16 unit; the two halves of a surrogate pair make four together.
int unitBytes(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return 1;
    if (u < 0x800)
        return 2;
    return QChar::isSurrogate(u) ? 2 : 3;
}
} // namespace

namespace {
// The base cut to at most budget bytes (see FitName).
QString fitBase(const QString& base, qsizetype budget)
{
    // The last character boundary (a letter stays with its accents) within the budget.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, base);
    qsizetype cut = 0;
    qsizetype bytes = 0;
    qsizetype counted = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        for (; counted < at; ++counted)
            bytes += unitBytes(base.at(counted));
        if (bytes > budget)
            break;
        cut = at;
    }
    QString kept = base.left(cut);
    // Between two words when the cut fell inside one and a space lies near enough to the end.
    if (cut < base.size() && !base.at(cut).isSpace()) {
        for (qsizetype i = kept.size() - 1; i > 0 && i * 5 >= kept.size() * 4; --i) {
            if (kept.at(i).isSpace()) {
                kept.truncate(i);
                break;
            }
        }
    }
    while (!kept.isEmpty() && (kept.back().isSpace() || kept.back() == u'.'))
        kept.chop(1);
    if (kept.isEmpty())
        kept = u"No_Name"_s;
    return kept;
}
} // namespace

QString FitName(const QString& name, qsizetype maxBytes)
{
    if (maxBytes <= 0 || QFile::encodeName(name).size() <= maxBytes)
        return name;
    const bool hasExtension = name.endsWith(kExtension);
    const QString extension = hasExtension ? kExtension : QString();
    const QString base = hasExtension ? name.chopped(kExtension.size()) : name;
    const qsizetype budget = maxBytes - QFile::encodeName(extension).size();
    if (budget <= 0)
        return name;
    return fitBase(base, budget) + extension;
}

QString NumberedName(const QString& name, int n, qsizetype maxBytes)
{
    const bool hasExtension = name.endsWith(kExtension);
    const QString base = hasExtension ? name.chopped(kExtension.size()) : name;
    const QString tail = u" ("_s + QString::number(n) + u')' + (hasExtension ? kExtension : QString());
    const qsizetype budget = maxBytes - QFile::encodeName(tail).size();
    if (maxBytes <= 0 || QFile::encodeName(base).size() <= budget || budget <= 0)
        return base + tail;
    return fitBase(base, budget) + tail;
}

QString FitToFolder(const QString& target, NameLimits& limits)
{
    const QString folder = FolderOfPath(target);
    const QString name = FileNameOfPath(target);
    const QString fitted = FitName(name, limits.bytes(folder));
    return fitted == name ? target : folder + fitted;
}

QString NumberedInFolder(const QString& target, int n, NameLimits& limits)
{
    const QString folder = FolderOfPath(target);
    return folder + NumberedName(FileNameOfPath(target), n, limits.bytes(folder));
}

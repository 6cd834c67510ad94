/*
 * Builds and shows error reports and turns any caught exception into report text. Trap ties a
 * fixed qualified name, style and file pair to each report, so its callers give only a location
 * number and the description that DescribeException draws from the exception in flight.
 */
#include "common/errorreport.h"

#include "common/branding.h"
#include "common/messenger.h"

using namespace Qt::StringLiterals;

// The description is kept as a QString as well, so description() returns it without a round trip
// through std::string.
AppError::AppError(const QString& description)
    : std::runtime_error(description.toStdString()), m_description(description)
{}

QString ErrorReportText(const QString& description, const QString& qualifiedName, int line, ReportStyle style,
                        const QString& file1, const QString& file2)
{
    QString text = description + u"\nin "_s + qualifiedName + u" at line "_s + QString::number(line);
    if (style == ReportStyle::NoSupportLine)
        return text;
    text += u"\n\n"_s + SupportSentence();
    if (style == ReportStyle::WithFiles)
        text += u"\nfile1: "_s + file1 + u"\nfile2: "_s + file2;
    return text;
}

void ReportError(const QString& description, const QString& qualifiedName, int line, ReportStyle style,
                 const QString& file1, const QString& file2)
{
    messenger().showMessage(ErrorReportText(description, qualifiedName, line, style, file1, file2),
                            QString::fromUtf16(kErrorReportCaption), MessageIcon::Warning);
}

QString DescribeException(const std::exception_ptr& e)
{
    // Catch order matters: AppError and bad_alloc both derive from std::exception, so their
    // handlers must come before the generic one.
    try {
        std::rethrow_exception(e);
    } catch (const AppError& error) {
        return error.description();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

Trap::Trap(QString qualifiedName, ReportStyle style)
    : m_qualifiedName(std::move(qualifiedName)), m_style(style)
{}

void Trap::setFiles(const QString& file1, const QString& file2)
{
    m_file1 = file1;
    m_file2 = file2;
}

void Trap::report(int line, const QString& description) const
{
    ReportError(description, m_qualifiedName, line, m_style, m_file1, m_file2);
}

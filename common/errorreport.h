#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// An unexpected error, carrying the description the report shows.
class AppError : public std::runtime_error
{
public:
    explicit AppError(const QString& description);
    QString description() const { return m_description; }

private:
    QString m_description;
};

enum class ReportStyle
{
    Standard,      // description, place, support line
    NoSupportLine, // ends after the line number
    WithFiles,     // standard plus the two paths of the rename in hand
};

QString ErrorReportText(const QString& description, const QString& qualifiedName, int line,
                        ReportStyle style = ReportStyle::Standard, const QString& file1 = {},
                        const QString& file2 = {});

// The caption of every error report, by which front ends tell reports from other messages.
inline constexpr char16_t kErrorReportCaption[] = u"Application Error";

// Shows the "Application Error" box through the installed messenger.
void ReportError(const QString& description, const QString& qualifiedName, int line,
                 ReportStyle style = ReportStyle::Standard, const QString& file1 = {},
                 const QString& file2 = {});

QString DescribeException(const std::exception_ptr& e);

// Trap, report, carry on: each step runs under the trap; a failing step is reported with its
// location number and the procedure goes on with the next one. A trapped error never ends the
// program.
class Trap
{
public:
    explicit Trap(QString qualifiedName, ReportStyle style = ReportStyle::Standard);

    template <typename F> bool step(int line, F&& f)
    {
        try {
            f();
            return true;
        } catch (...) {
            report(line, DescribeException(std::current_exception()));
            return false;
        }
    }

    // The paths a WithFiles report names.
    void setFiles(const QString& file1, const QString& file2);
    void report(int line, const QString& description) const;
    const QString& qualifiedName() const { return m_qualifiedName; }

private:
    QString m_qualifiedName;
    ReportStyle m_style;
    QString m_file1;
    QString m_file2;
};

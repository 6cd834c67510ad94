#pragma once

#include <QString>
#include <optional>

// How many tool runs a preview keeps going at once when the user names no number
// (pendrel-cli --jobs): PENDREL_JOBS, else the number of processors, at most kDefaultJobsCap.
// A PENDREL_JOBS that is no jobs count is ignored with IgnoredJobsNote on standard error, once
// per process.
int DefaultJobs();
QString IgnoredJobsNote(const QString& value);
inline constexpr int kDefaultJobsCap = 8;
inline constexpr int kMaxJobs = 64;
// A jobs count as the user writes it, or nothing when it is not a whole number 1 to kMaxJobs.
std::optional<int> ParseJobs(const QString& text);

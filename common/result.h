#pragma once

#include <QString>
#include <optional>
#include <utility>

// An expected failure: the reason in the user's words, and the system's error number when one
// caused it. Unexpected failures are no Failure: they raise AppError and reach the error report.
struct Failure
{
    QString reason;
    int error = 0;
};

// A value, or the failure that kept it from being made.
template <typename T> class Result
{
public:
    Result(T value) : m_value(std::move(value)) {}
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return m_value.has_value(); }
    explicit operator bool() const { return ok(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const T& operator*() const { return *m_value; }
    const T* operator->() const { return &*m_value; }
    // Only for a result that is not ok.
    const Failure& failure() const { return *m_failure; }

private:
    std::optional<T> m_value;
    std::optional<Failure> m_failure;
};

// Done, or the failure.
template <> class Result<void>
{
public:
    Result() = default;
    Result(Failure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    const Failure& failure() const { return *m_failure; }

private:
    std::optional<Failure> m_failure;
};

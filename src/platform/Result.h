#pragma once

#include <QString>

// The outcome of an operation that can fail in an expected way: on failure it carries the
// Norwegian message for the user and the technical detail (SQL text, server error) for the
// log. The detail may hold SQL and is never shown to the user as is.
class Result
{
public:
    Result() = default;

    static Result success() { return Result(); }
    static Result failure(const QString &message, const QString &detail = QString())
    {
        Result r;
        r.m_ok = false;
        r.m_message = message;
        r.m_detail = detail;
        return r;
    }
    // A failure that is a refusal (a right, a rule, a value or a file not taken), shown as
    // refusals are; with an empty message it has been told already.
    static Result refusal(const QString &message)
    {
        Result r = failure(message);
        r.m_refusal = true;
        return r;
    }

    bool ok() const { return m_ok; }
    explicit operator bool() const { return m_ok; }
    const QString &message() const { return m_message; }
    const QString &detail() const { return m_detail; }
    bool isRefusal() const { return m_refusal; }

private:
    bool m_ok = true;
    QString m_message;
    QString m_detail;
    bool m_refusal = false;
};

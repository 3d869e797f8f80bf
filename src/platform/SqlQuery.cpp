/*
 * Both exec overloads ask StatementGate::allow with the connection, the statement text and any
 * exemption before sending. A refusal sets m_refused and sends nothing, and lastError then reports
 * a statement error coded BV_GATE.
 */
#include "platform/SqlQuery.h"

SqlQuery::SqlQuery(const QSqlDatabase &db, const StatementGate::Exemption *exemption)
    : QSqlQuery(db), m_db(db), m_exemption(exemption)
{ }

SqlQuery::~SqlQuery() = default;

bool SqlQuery::exec(const QString &text)
{
    m_refused = !StatementGate::allow(m_db, text, m_exemption);
    if (m_refused)
        return false;
    return QSqlQuery::exec(text);
}

bool SqlQuery::exec()
{
    // The gate judges the text that prepare stored, read back through lastQuery.
    m_refused = !StatementGate::allow(m_db, lastQuery(), m_exemption);
    if (m_refused)
        return false;
    return QSqlQuery::exec();
}

bool SqlQuery::prepare(const QString &text)
{
    return QSqlQuery::prepare(text);
}

QSqlError SqlQuery::lastError() const
{
    if (m_refused)
        return QSqlError(StatementGate::refusedText(), QString(), QSqlError::StatementError,
                         QStringLiteral("BV_GATE"));
    return QSqlQuery::lastError();
}

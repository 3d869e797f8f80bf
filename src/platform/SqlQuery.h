#pragma once

#include "platform/StatementGate.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// A statement and its result, sent only through the statement gate (StatementGate.h): the
// program's one way to send SQL outside the datasets. It is QSqlQuery without the ways around
// the gate: exec() asks the gate first, and a statement refused is not sent (false, and
// lastError() says it was refused). An exemption, when given, is the reason a statement is the
// program's own work and passes without the user's rights.
class SqlQuery : private QSqlQuery
{
public:
    explicit SqlQuery(const QSqlDatabase &db = QSqlDatabase(),
                      const StatementGate::Exemption *exemption = nullptr);
    SqlQuery(const SqlQuery &) = default;
    SqlQuery &operator=(const SqlQuery &) = default;
    ~SqlQuery();

    bool exec(const QString &text);
    // The statement prepare() was given, with the values bound since.
    bool exec();
    // Hands the statement to the server to be parsed; nothing runs until exec(), which asks
    // the gate. Out of line, so that the send stays in the gate's own files.
    bool prepare(const QString &text);
    QSqlError lastError() const;
    // Whether the last exec() was refused by the gate (nothing was sent).
    bool wasRefused() const { return m_refused; }
    void setExemption(const StatementGate::Exemption *exemption) { m_exemption = exemption; }

    using QSqlQuery::addBindValue;
    using QSqlQuery::at;
    using QSqlQuery::bindValue;
    using QSqlQuery::boundValue;
    using QSqlQuery::boundValues;
    using QSqlQuery::clear;
    using QSqlQuery::executedQuery;
    using QSqlQuery::finish;
    using QSqlQuery::first;
    using QSqlQuery::isActive;
    using QSqlQuery::isForwardOnly;
    using QSqlQuery::isNull;
    using QSqlQuery::isSelect;
    using QSqlQuery::isValid;
    using QSqlQuery::last;
    using QSqlQuery::lastInsertId;
    using QSqlQuery::lastQuery;
    using QSqlQuery::next;
    using QSqlQuery::nextResult;
    using QSqlQuery::numRowsAffected;
    using QSqlQuery::previous;
    using QSqlQuery::record;
    using QSqlQuery::seek;
    using QSqlQuery::setForwardOnly;
    using QSqlQuery::setNumericalPrecisionPolicy;
    using QSqlQuery::size;
    using QSqlQuery::value;

private:
    QSqlDatabase m_db;
    const StatementGate::Exemption *m_exemption;
    bool m_refused = false;
};

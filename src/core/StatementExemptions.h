#pragma once

#include "platform/StatementGate.h"

// Every reason a statement passes the statement gate without the rights of the user logged on
// (platform/StatementGate.h): work the program does for itself, not for the user. A statement
// or dataset names its reason where it is made; this file is the whole list, and a reader
// reviews the program's ways past the user's rights here. Besides these, the gate lets pass
// without a reason, by the statement's text:
// - statements that touch no table's rows: SET (but not of how text is read: an sql_mode with
//   ANSI_QUOTES or NO_BACKSLASH_ESCAPES, or one the text does not show, a character set in
//   which a backslash may end a character), SHOW, DESCRIBE, the transaction's own statements,
//   a SELECT of no table (LAST_INSERT_ID(), GET_LOCK(), VERSION());
// - the tables of another database than the business's own (information_schema, mysql);
// - `itemsums`, the sums of item lines kept between totals runs: the program's own cache of
//   what the lines hold, read only by a totals run that reads those lines under the user's
//   right on them, and emptied by the triggers of `items`;
// - tables whose name begins with "bv_": the program's own work tables (the price-list
//   import's temporary table, a restore's tables before they are swapped in);
// - statements on the two connections the program opens to another's database, known by their
//   names: the central server's (CentralServer::ConnectionName), whose own accounts guard it,
//   and the set-up's (FirstUseSetup::SetupConnection), which runs as the database server's
//   administrator. Every other connection is checked, however it was opened.
// Every other table is a business table and needs its letter: R to read, W to change, I to
// add, D to delete; a table outside the business schema is a stock location's and goes by the
// rights of "product"; changing the delivered or moved counts of item lines takes the stock
// right (W on "product") as well.
// Each names what it lets pass (StatementGate::Exemption: the kinds of rows, the tables, the
// columns an UPDATE assigns, the schema changes, a change of how text is read); a statement sent
// under it that goes beyond that is the user's own, judged by the user's rights like any other.
namespace Exempt {

// The log-on and the change of user read the user's own row before the user's rights are
// known (the rights are what they read), count the log-on in it, and list the names one may
// change to ("Bytt bruker" offers them to whoever may change user, as the log-on does).
// Reads `users` and changes its logoncount; nothing else.
extern const StatementGate::Exemption LogOn;
// A new document's, entry's or cash sale's number is taken from the highest one stored, under a
// lock, whether the user may read the other documents or not: numbers stay unique. Reads the
// numbered tables (orders, offer, po, invoice, entries, and items for the sale numbers); writes
// nothing.
extern const StatementGate::Exemption Numbering;
// "Kjør SQL" and "Kjør SQL fra fil": the user administrator's own statements, whatever they
// are: any table, any change of the schema or of the session. This one and those below that
// say so pass only for a user who administers users ("A" on users); anyone else is refused.
extern const StatementGate::Exemption UserAdministratorSql;
// The database tools' backup of every table and account, and the restore of such a backup
// (into a database of its own, swapped in whole): the user administrator's. Reads every table;
// makes and drops the database the backup is filled into, makes the tables there (drops only
// the program's own bv_ work tables), swaps them in (RENAME TABLE), makes the views and the
// accounts with their rights again, and sets back the backup's session modes.
extern const StatementGate::Exemption BackupAndRestore;
// Making a server account for an employee ("Opprett bruker på server"): the user
// administrator's. CREATE USER, GRANT and DROP USER; no table's rows.
extern const StatementGate::Exemption ServerAccounts;
// The set-up of a database by the set-up program, as the database's administrator before
// anyone logs on: the business tables, the stock-location tables, their indexes, the accounts'
// rights, the sample data, the users' stored passwords taken out, "I ordre" counted again, the
// session's modes set back. Any table's rows; CREATE DATABASE, CREATE and ALTER TABLE, the
// triggers, CREATE and ALTER USER, GRANT; DROP TABLE only of the program's own work tables (the
// tables a failed first creation made are taken away again where no user's check stands).
extern const StatementGate::Exemption Setup;
// The table and triggers that keep the sums of item lines, and their account, made by the set-up
// and again by a restore that replaced `items`: the user administrator's in this program.
// CREATE TABLE of `itemsums`, CREATE TRIGGER on `items`, DROP TRIGGER, CREATE USER, GRANT on
// `items` and `itemsums`; no business table's rows.
extern const StatementGate::Exemption ItemSums;

} // namespace Exempt

// The rights area of a table a statement names (a stock location's table is "product"); empty
// for one the gate does not guard.
QString RightsAreaOfTable(const QString &table);

// Whether the connection is one of the two the program opens to another's database than the
// business's, known by their names: the central server's and the set-up's. The rights of the
// user logged on apply on every other connection.
bool IsOthersConnection(const QSqlDatabase &db);

// Installs the check of the rights of the user logged on now as the statement gate's check
// (TDatabaseModule does, for its connection's database).
void InstallStatementRights();
void RemoveStatementRights();

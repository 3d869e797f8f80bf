#pragma once

// The dataset layer: a table or query whose rows are cached on the client, with a current
// row, edit states, typed fields and events, over a QtSql connection.
//
// Usage, as the data module and the windows write it:
//
//     OrderTable = new Dataset(Dataset::Kind::Table, this);
//     OrderTable->setObjectName(QStringLiteral("OrderTable"));
//     OrderTable->setDatabase(MyConnection);
//     OrderTable->setTableName(QStringLiteral("orders"));
//     OrderTable->setFilterSql(QStringLiteral("status<>'Ferdig'"));    // WHERE fragment
//     OrderTable->setOrderFields(QStringLiteral("id"));
//     OrderTable->addLookupField(QStringLiteral("companyname"), QStringLiteral("companyid"),
//                                CompanyQS, QStringLiteral("id"),
//                                QStringLiteral("companyname"), 80);
//     OrderTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
//         ds.fieldByName(QStringLiteral("status")).setAsString(QStringLiteral("Ikke startet"));
//     });
//     OrderTable->setHandler(Dataset::BeforeDelete, [](Dataset &) {
//         if (!Prompt::askYesNo(QStringLiteral("Vil du slette denne posten?"), false))
//             Dataset::abort(); // stops the delete, shows nothing
//     });
//     OrderTable->open();
//
//     OrderTable->edit();                                      // Edit; set field; Post
//     OrderTable->fieldByName(QStringLiteral("status")).setAsString(QStringLiteral("Utsatt"));
//     if (!OrderTable->post()) return; // the message has been shown, the row is still in Edit
//
//     ItemsQuery->setSql(QStringLiteral("SELECT * FROM items WHERE orderid=:id"));
//     ItemsQuery->setParam(QStringLiteral("id"), CurrentOrderId);
//     ItemsQuery->open();
//
// Tables are read as "SELECT * FROM `table` WHERE (filter) ORDER BY orderFields"; a query
// writes to its updating table (by default the first table after FROM). Writes are keyed on
// the `id` column: only the columns assigned since Insert, or changed since Edit, are
// written (so server defaults apply), every value is bound, and the written row is read
// back (new id, defaults, timestamps). Failures of open, refresh, post and delete are shown
// through Prompt (unless setReportErrors(false)) and returned as a Result; the row keeps
// its state and everything typed.
//
// Before-handlers stop their operation silently with Dataset::abort() (the operation
// returns false or a failed Result with an empty message). Other exceptions a handler throws
// leave the dataset consistent and pass on to the caller.
//
// Rows are fetched in batches as they are needed (navigation, grids through DatasetModel);
// last(), recordCount(), locate() and look-ups fetch the rest.

#include "platform/Field.h"
#include "platform/Result.h"
#include "platform/StatementGate.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

class Dataset : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Table, Query };
    enum class State { Inactive, Browse, Edit, Insert };
    enum Event {
        BeforeOpen,
        AfterOpen,
        BeforeClose,
        AfterClose,
        BeforeInsert,
        OnNewRecord,
        AfterInsert,
        BeforeEdit,
        AfterEdit,
        BeforePost,
        AfterPost,
        BeforeCancel,
        AfterCancel,
        BeforeDelete,
        AfterDelete,
        BeforeScroll,
        AfterScroll,
        BeforeRefresh,
        AfterRefresh,
        OnCalcFields,
        // After a post that BeforePost let through failed to write (the row is still being
        // edited): work a BeforePost handler began for the write can be undone here.
        OnPostError,
        EventCount
    };
    using Handler = std::function<void(Dataset &)>;

    explicit Dataset(Kind kind, QObject *parent = nullptr);
    ~Dataset() override;

    Kind kind() const;
    // The connection; by default Qt's default connection.
    void setDatabase(const QSqlDatabase &db);
    QSqlDatabase database() const;

    // Table kind. The table name can only change while the dataset is closed. Setting the
    // filter or the order fields on an open table reads its rows again from the first; when
    // that read fails the table is closed, and one a lost connection closed so is opened
    // again by the next filter or order. An order the server refuses (told as any failed
    // read) is not taken: the rows, their order and the table's state stay as they were.
    void setTableName(const QString &name);
    QString tableName() const;
    void setFilterSql(const QString &whereFragment);
    QString filterSql() const;
    // A text of the dataset's view that names what the program may change under it (the user
    // logged on, his initials, a switch): how the window that set it works it out. Filter is
    // a table's filter; Selection the selection a query of the data module is built from (or
    // the table's extra condition its filter follows). The work-out holds while the text is
    // the one it last gave (gave); any other text set meanwhile is another window's, and
    // workOut then answers none. Whoever puts the view back after a state change works the
    // text out again, rather than setting the one noted before the change. A work-out that
    // answers a null text has no owner any more.
    enum class WorkedOut { Filter, Selection };
    void setWorkOut(WorkedOut what, std::function<QString()> workOut, const QString &gave);
    std::function<QString()> workOut(WorkedOut what, const QString &now) const;
    // setFilterSql with the filter workOut gives now, which holds as the filter's work-out.
    void setFilterWorkedOut(std::function<QString()> workOut);
    void setOrderFields(const QString &orderBy);
    QString orderFields() const;

    // Query kind. New SQL closes an open query (reopen it); parameters are ":name"
    // placeholders, always bound.
    void setSql(const QString &sql);
    QString sql() const;
    // Takes new SQL for the rows held now, as if they had been read with it, without reading
    // them again: a query that read its rows with the locking form of its own SELECT inside a
    // transaction keeps them once that has ended. Only when every row is held, the query is
    // browsing and the new SQL has the same select list and tables (the SQL before its WHERE);
    // false otherwise, and nothing changes.
    bool adoptSql(const QString &sql);
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;
    void clearParams();
    // The table that posts and deletes write to; empty: the first table after FROM.
    void setUpdatingTable(const QString &table);
    QString updatingTable() const;

    // Opening and reading.
    Result open();
    // Opens on a SELECT the caller knows gives no rows now (the lines of a number it has just
    // taken and holds), without sending it. The fields stay those of the last read, whose
    // select list and tables (the SQL before its WHERE) must be the same; where they are not,
    // or nothing was read yet, the SELECT is sent as open() sends it.
    Result openEmpty();
    // As setSql(sql) followed by openEmpty(), but a query open in Browse whose fields were
    // read with the same select list and tables is not closed: its rows go in one reset, with
    // AfterScroll as after an open; one that shows no row already changes only its SQL, and
    // nothing is told.
    Result reopenEmpty(const QString &sql);
    void close();
    bool isActive() const;
    // Reads the rows again, keeping the current row (by id) and the read-only flag. A
    // pending edit is posted first. A closed dataset is opened.
    Result refresh();
    // The same, but the current row stays, at its place and current, also when the read no
    // longer selects it (a card's row that its own change took out of the list's filter), as
    // its table holds it now; the next refresh, filter or order shows only what the SELECT
    // selects. A row no longer in its table, or out of the row reach, is not kept: the dataset
    // stands at its place, and keptRowGone() tells so.
    Result refreshKeepingCurrent();
    // The row with this id made current whether or not the filter selects it (a card's row
    // that a list's filter leaves out): among the rows as seekBookmark finds it, else read from
    // the table by its id and put in at the current place, kept as refreshKeepingCurrent()
    // keeps a row. Outside the filter, only a row its table holds and that meets the row
    // reach; false otherwise (gone, out of reach, or a query that does not select it), the
    // rows as they were.
    bool holdRow(const QVariant &bookmark);
    // Whether the table holds the row with this id, within the row reach, as holdRow would find
    // it, without moving or reading the rows held: what a card asks of its own row while the
    // dataset shows another window's. True when the statement could not tell (it failed).
    bool holdsRowInReach(const QVariant &bookmark);
    // The condition (a WHERE fragment on the table) a row kept or held outside the filter must
    // meet: the user's access to single rows, where the filter carries it. Asked at every use;
    // none by default.
    void setRowReach(std::function<QString()> reach);
    // Reads the current row's columns again from the updating table, leaving the other rows,
    // the position and the filter alone: a card shows what another workstation wrote without
    // the whole list being read again. False (nothing changed) while editing, without a row,
    // or when the row is gone from the table or could not be read.
    bool refreshRecord();
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    bool canModify() const; // open, not read-only, and with a table to write to

    State state() const;
    bool isEditing() const; // Edit or Insert
    bool isModified() const; // a field was assigned since Edit or Insert began
    // Whether a post now would write the row: a new row, or a column changed since Edit.
    bool hasChangesToWrite() const;

    // Navigation. A pending edit is posted first (or cancelled when nothing was assigned);
    // when that post fails, the row stays where it is, in edit, and eof()/bof() become true
    // so that a loop over the rows ends.
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const;
    bool eof() const;
    bool isEmpty() const;
    int recNo() const; // 1-based from the first row held; 0 when there is no row
    void setRecNo(int recNo);
    int recordCount(); // every row (fetches the rest)

    // Whole value, case-insensitive. Several fields are separated by ";" with the values
    // given as a QVariantList. Moves to the first match; false leaves the row as it was.
    bool locate(const QString &fields, const QVariant &values);
    // The result field of the first matching row, without moving; null when none.
    QVariant lookup(const QString &keyFields, const QVariant &keyValues,
                    const QString &resultField);
    // Bookmarks are row ids.
    QVariant bookmark() const;
    bool gotoBookmark(const QVariant &bookmark);
    // As gotoBookmark, but a row not read yet is not reached by reading every row before it:
    // a table ordered by plain columns (text, whole numbers, dates) is read again from that
    // row on (its order values found by its id, the rest by one statement in the same order),
    // and the rows before it are read when wanted: moving before the first row held, first()
    // (which reads the list from its start), a search, recordCount(), fetchAll() and
    // fetchBefore(). A refresh then reads from the current row on. Other datasets, and rows
    // whose date order values read as no date, walk as gotoBookmark does. False, the rows as
    // they were, when the filter does not keep the row.
    // A caller that found the row by a SELECT of its own (within the dataset's filter) may read
    // seekColumns() with it and give their values: no SELECT is sent for them then.
    bool seekBookmark(const QVariant &bookmark, const QVariantList &orderValues = {});
    // The columns seekBookmark reads a row's place by: the order columns and the id last;
    // empty for a dataset it walks.
    QStringList seekColumns() const;

    // Editing. insert() adds the row before the current one, append() after the last one.
    bool insert();
    bool append();
    bool edit(); // on an empty dataset: insert()
    Result post();
    // Whether the last post sent its row to the server; a post that changed no column writes
    // nothing.
    bool postWroteRow() const;
    // For a writer that stores many new rows in one statement: what post() does for the row
    // being inserted (its BeforePost rule, the length check, its AfterPost rule with
    // postWroteRow() false) except the INSERT, whose columns (quoted) and values go to `take`;
    // the row then leaves the dataset without cancel events. A failure leaves it inserted.
    using RowSink = std::function<void(const QStringList &columns, const QVariantList &values)>;
    Result postInto(const RowSink &take);
    void cancel();
    Result deleteRecord();
    // Posts a pending edit that assigned something, cancels one that did not.
    bool checkBrowseMode();

    // Nested: data sources hear nothing while disabled; the last enableControls() tells
    // them about the state and rows as they are then.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const;

    // Fields. Columns of the rows come first, then calculated and look-up fields in the
    // order they were added. Added fields stay through reopening.
    int fieldCount() const;
    Field field(int index);
    Field fieldByName(const QString &name); // throws DatasetError when there is none
    Field findField(const QString &name); // an invalid Field when there is none
    QStringList fieldNames() const;
    void addCalculatedField(const QString &name, FieldType type, int size = 0);
    void addLookupField(const QString &name, const QString &keyField, Dataset *list,
                        const QString &listKeyField, const QString &listResultField, int size = 0);
    // How a look-up field is read: its key field here, the list, and the list's key and
    // result fields. False for any other name.
    struct LookupDefinition
    {
        QString keyField;
        Dataset *list = nullptr;
        QString listKeyField;
        QString listResultField;
    };
    bool lookupDefinition(const QString &name, LookupDefinition *definition) const;
    // Presentation, by field name, also before the dataset is opened.
    void setDisplayLabel(const QString &fieldName, const QString &label);
    void setDisplayDecimals(const QString &fieldName, int decimals);
    // Columns the row rules work out (a cost price from the purchase price, a document's
    // totals from its lines): shown, never typed. The windows' controls and grids leave them
    // alone; the rules themselves write them as any column. By name, also before opening.
    void setComputedField(const QString &fieldName);

    // What a control holds for a field that the field refused (a date that does not exist, an
    // amount that is no number): while any is held the row is not posted; post() refuses with
    // the message, naming the field by its display label, and the row stays in edit. Held
    // until the control lets go (its text read as a value, or shown from the field again) or
    // the row leaves edit (cancelled, closed).
    void holdRefusedInput(const QString &fieldName, const QString &message);
    void releaseRefusedInput(const QString &fieldName);
    // The refusal held for the field has been told to the user (its control was left with
    // it): a step it stops within the same event (a post, leaving the row) refuses without
    // telling it again. A later step it stops tells it again: a save the user asks for says
    // why nothing is stored, one box for the save.
    void noteRefusedInputTold(const QString &fieldName);
    // The message of the first refused input held that has not been told (else the first),
    // with its field's label; empty when none.
    QString refusedInput() const;
    // Whether refused input is held and all of it has been told.
    bool refusedInputTold() const;

    // Events. One handler per event; an empty function removes it.
    void setHandler(Event event, Handler handler);
    // Asked before a new row begins (ahead of BeforeInsert) and again before it is posted:
    // false stops it, the check having told the user why. For the right to add rows, which
    // no handler set later for the table's own rules may replace.
    void setInsertCheck(std::function<bool(Dataset &)> check);
    // Whether the last insert() or append() was stopped by that check or by a BeforeInsert or
    // OnNewRecord rule (Dataset::abort()), which tell the user why: the caller then has
    // nothing more to say.
    bool insertRefused() const;
    // Called by a Before-handler: stops the operation without a message.
    [[noreturn]] static void abort();
    // Asks the OnCalcFields handler again for every row (values it reads elsewhere changed).
    void invalidateCalculatedFields();

    // Failures of open, refresh, post and delete are shown through Prompt as well as
    // returned; switch off where the caller shows its own message.
    void setReportErrors(bool report);
    bool reportErrors() const;
    // Every statement of the dataset passes the statement gate; an exemption, when set, is
    // the reason this dataset's statements are the program's own work (StatementGate.h).
    void setStatementExemption(const StatementGate::Exemption *exemption);
    // Receives the message and technical detail of every failure (the program's log).
    static void setErrorLogger(void (*logger)(const QString &message, const QString &detail));
    // The name messages give a table ("Ordrer" for orders); an empty answer, or no function,
    // gives the table's own name.
    static void setTableCaptions(QString (*caption)(const QString &table));
    static QString tableCaption(const QString &table);
    // What a write of a row that another workstation deleted meanwhile is told, the table
    // named by its caption: nothing of the write was stored.
    static QString rowGoneText(const QString &table);

    // Incremental fetching, for grids.
    void setFetchRows(int rows); // rows per batch, 0: everything at once
    int fetchRows() const;
    int fetchedCount() const;
    // When reading connections run short, the connection of this dataset's half-read rows is
    // given up instead of the rows being read to their end; the SELECT is sent again when
    // more rows are wanted, and of its rows only those not held yet are taken (as after a
    // lost connection), so the rest shows the table as it is then. For lists opened ahead of
    // use, whose opening must not cost the whole table.
    void setRestOnDemand(bool onDemand);
    // rows > 0: the reads (open, refresh) take only the first so many rows (at most a batch),
    // by a LIMIT where the SELECT allows one: the server sends nothing more and no reading
    // connection stays busy; when more rows are wanted, the SELECT is sent again as above.
    // For lists opened ahead of use; 0 (the default) reads as usual.
    void setFirstPage(int rows);
    // For a caller about to open many datasets one after the other, each with
    // setFirstPage(rows) (the log-on's lists): their first pages asked of the server now, in
    // one round trip on the first one's connection, each taken by that dataset's open (see
    // DatasetCursors::pagesAhead). The SQL, filters and parameters must be as they will be at
    // the open; a dataset whose read differs then simply asks for its own page. What was not
    // taken is let go by dropFirstPagesAhead().
    static void askFirstPagesAhead(const QList<Dataset *> &datasets, int rows);
    static void dropFirstPagesAhead();
    bool canFetchMore() const;
    void fetchMore();
    // Every row, also those before the first held after seekBookmark.
    void fetchAll();
    // After seekBookmark: whether rows before the first held one are still to come, and a
    // batch of them, the nearest first, put in front (rowsAboutToBeInserted at 0). Rows and
    // recNo() count from the first row held.
    bool canFetchBefore() const;
    void fetchBefore();
    // Reading any fetched row without moving (0-based rows).
    int currentRow() const; // -1 when there is no row
    QVariant valueAt(int row, int fieldIndex);
    QString displayTextAt(int row, int fieldIndex);
    qint64 idAt(int row) const;

Q_SIGNALS:
    // For data sources (quiet while controls are disabled).
    void stateChanged();
    void dataChanged(int fieldIndex); // -1: the current row, or all rows, changed
    void rowChanged(int row);
    // For models (always sent, so a model's rows never disagree with the dataset's).
    void aboutToReset();
    void resetDone();
    void rowsAboutToBeInserted(int first, int last);
    void rowsInserted(int first, int last);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void fieldsChanged(); // the field list changed (reopened with other columns)
    // A window that shares the dataset with others is about to put its own filter or query on
    // it: a window showing one row of it notes that row and what selected it first.
    void viewAboutToChange();
    // refreshKeepingCurrent() found the row it kept gone from its table (deleted at another
    // workstation, put back from a backup) or out of the row reach: a window that showed it
    // shows another row now.
    void keptRowGone();

private:
    Result refreshRows(bool keepCurrent);

    friend class Field;
    struct Private;
    std::unique_ptr<Private> d;
};

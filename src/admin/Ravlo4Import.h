#pragma once

// Import of a version-4 business from its CSV export files: the line syntax, the conversions
// of its fields and one step per file, each replacing its table in one transaction.

#include "platform/Prompt.h"
#include "platform/Result.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

class Dataset;
class QIODevice;
class TDatabaseModule;

// Counters of the import (the status bar shows them): lines read and fields taken in the
// current file, failed lines since program start, the current line and field.
extern int ImportLineCount;
extern int ImportFieldCount;
extern int ImportFailedCount;
extern QString ImportCurrentLine;
extern QString ImportCurrentField;

// Takes the next field off a version-4 line: the text between the opening quote and the next
// "','", the line then starting at the next field's quote; the last field is the line without
// its two quotes and stays on the line, so it is returned again. Trailing blanks go.
QString NextCsvField(QString &line);

// A line the import does not take, with the reason named to the user.
class ImportLineError
{
public:
    explicit ImportLineError(const QString &reason) : m_reason(reason) { }
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

// The conversions of a field's text; the failing ones throw ImportLineError.
namespace V4Convert {
// Null for an empty text, else the whole number.
QVariant integerText(const QString &text);
// The whole number, 0 when the text is none.
int integer(const QString &text);
// The whole number; a text that is none fails.
int strictInteger(const QString &text);
// Through ParseNumber; a number no amount column holds fails.
double number(const QString &text);
// d.m.yyyy or d.m.yy (1950 to 2049), optionally with h:mm or h:mm:ss; an invalid QDateTime
// for an empty text.
QDateTime dateTime(const QString &text);
bool isTrue(const QString &text);
} // namespace V4Convert

// The import's steps, their order and their questions. The window drives it; tests too.
class TRavlo4Import
{
public:
    enum class Step {
        Employees,
        Contacts,
        Companies,
        Accounts,
        Assets,
        Projects,
        SubProjects,
        Entries,
        Times,
        PurchaseOrders,
        Orders,
        Offers,
        Invoices,
        ItemLines,
        Products,
    };

    explicit TRavlo4Import(TDatabaseModule *module);
    ~TRavlo4Import();

    // Where files without a folder are read; empty: the export folder.
    QString importFolder;
    // Product options of the window.
    bool emptyProducts = false;
    QString productFile; // a chosen file's full path; empty: "varer_.csv"
    bool usePrefix = false;
    QString prefix;
    bool useSuffix = false;
    QString suffix;
    // "Hurtig innlesing uten statusinje": no status after each line.
    bool quick = false;

    // Told when the counters or the file changed (not after each line when quick).
    std::function<void()> statusChanged;
    // Told of the lines of the current file stored so far (lines in all).
    std::function<void(qint64 done, qint64 total)> progress;
    // Lets tests put a device of their own between the file and the reading.
    std::function<std::unique_ptr<QIODevice>(std::unique_ptr<QIODevice>)> wrapDevice;

    QString currentFileName() const { return m_fileName; }

    // Reading. OpenImportFile reports its own failure; ReadCsvLine answers false at the end
    // of the file or on a read failure (readError() then says which).
    bool OpenImportFile(const QString &name);
    bool ReadCsvLine();
    QString readError() const { return m_readError; }
    void closeImportFile();

    // The steps. A failure has been shown (and logged) already.
    Result ImportEmployees();
    Result ImportContacts();
    Result ImportCompanies();
    Result ImportAccounts();
    Result ImportAssets();
    Result ImportProjects();
    Result ImportSubProjects();
    Result ImportEntries();
    Result ImportTimes();
    Result ImportProducts();
    Result ImportPurchaseOrders();
    Result ImportOrders();
    Result ImportOffers();
    Result ImportInvoices();
    // letter: 'i', 'o', 't' or 'f'. Without emptyFirst the lines of the documents the file
    // names are replaced, none other.
    Result ImportItemLines(QChar letter, bool emptyFirst);

    // The buttons: each asks once before replacing anything (default "Nei"); false when the
    // answer was no or a step failed.
    bool runEmployees();
    bool runSingle(Step step);
    bool runDocuments(QChar letter);
    bool runProducts();
    bool runDeleteItemLines();
    bool runImportAll();

    // The lines that refused the last step: line number and reason.
    struct Skipped
    {
        int line;
        QString reason;
    };
    const QList<Skipped> &skippedLines() const { return m_skipped; }

    // The rights "Importér Produkter" needs (emptying the table first or only adding to it),
    // asked before its file is chosen.
    bool productsAllowed(bool emptyFirst) const;

private:
    struct Line;
    struct StepSpec;
    // A data line read and checked, with its number in the file.
    struct ReadLine
    {
        int number;
        QString text;
        bool unfinished; // the last line, and the file stops in it
    };
    class StepDataset;
    using Fill = std::function<void(Dataset &, Line &)>;
    // A step's file read and checked before its question, which says what the step does with
    // its lines; the step then takes these lines instead of reading the file again.
    struct Prepared
    {
        QString file;
        QString shown; // the path read
        QList<ReadLine> lines;
    };

    class BulkRows;
    Result runStep(const StepSpec &step);
    // Runs the steps in one transaction: all of them are stored, or none (told when the
    // transaction itself fails; a step tells its own failure).
    bool runWhole(const QList<std::function<Result()>> &steps);
    // Posts the dataset's row: into the step's queue of rows while there is one, else at once.
    Result postRow(Dataset &ds);
    // The id the next contact person gets, as the server would give it; read once per step.
    Result readNextContactId();
    Result recountOnOrder();
    // The product table of the stock location in use: the products go there.
    QString productTable() const;
    // Posts the contact person being inserted with the next id, which it answers; a failure
    // fails the line.
    int postContact(Dataset &contacts);
    int lastInsertId() const;
    // linesReplacedNext: the item-line step that follows replaces every line of the table.
    Result runHeadStep(QChar letter, bool linesReplacedNext = false);
    Result openWithHeading(const QString &name);
    void skip(int line, const QString &reason, bool counted);
    QString skippedText() const;
    // The message of a file refused for its lines (those skipped), nothing stored.
    QString refusedText() const;
    // After reading a file: a read failure, or a line that cannot be taken, refuses the step
    // before its table is touched (the message shown); success otherwise.
    Result refusedUnread(const QString &shown) const;
    // Why a line is no version-4 line (empty when it is one); trailing blanks go.
    static QString lineProblem(QString *line);
    // The rest of the open file's lines, those that are no version-4 line skipped with their
    // reason; dataLines counts the lines that were not empty.
    QList<ReadLine> readAndCheckLines(bool counted, int *dataLines);
    void emitStatus(bool force);
    qint64 tableRows(const QString &table) const;
    // The rights of a run: the delete and insert rights on every table it empties and fills,
    // and what its steps need besides (mayRun).
    bool allowed(const QStringList &tables, const QList<Step> &steps) const;
    // Reads the file of a step before it is asked for: false when it cannot be opened or read
    // whole, or a line of it is no version-4 line (told, as the step itself would).
    bool prepareFile(const QString &file, bool counted);
    // Whether the file can be opened (told when not): the files a run of several steps needs
    // are checked before its question.
    bool fileReadable(const QString &file);
    // The question of a step whose file is prepared, saying what the step does: the rows of
    // the table that go, stay, are changed and are added. Asked with "Nei" as default; the
    // prepared lines go when the answer is no.
    bool askPrepared(const QString &question);
    QString tableName(const QString &table) const;
    // "Importen sletter alle … i … og legger inn … fra …." for the prepared file.
    QString replacingText(const QString &table, const QString &file) const;
    // The employees' step: what it deletes, keeps, updates and adds in the user table.
    QString employeesWork(const QString &fileName);
    // The companies' step: how many contact persons its lines add to the contacts.
    int newContactPersons();
    // "Importér Produkter" without emptying: the lines whose product number is there already
    // (or came on an earlier line), left out of the step.
    int productsLeftOut();
    // The product numbers of the product table in use, in lower case.
    QSet<QString> existingProductCodes() const;
    // A file name without a folder is read from the import folder.
    QString importPath(const QString &name) const;

    // What the steps need besides emptying and filling their tables: the rows they change or add
    // elsewhere, the tables their look-ups read, and for item lines, which say what is delivered,
    // the right to change stock. Refused once, before any file is read.
    bool mayRun(const QList<Step> &steps) const;

    // Look-ups as the data module's finders answer them, read once per step; contacts made
    // during the step are added.
    int lookup(const QString &table, const QString &column, const QString &text);
    int findUser(const QString &text);
    void rememberContact(const QString &name, int id);
    void clearLookups();

    void fillCompany(Dataset &ds, Line &l, Dataset &contacts);
    void fillHead(Dataset &ds, Line &l, QChar letter, Dataset &contacts);

    TDatabaseModule *m_module;
    bool m_open = false;
    QStringList m_lines; // the current file, decoded
    bool m_lastLineEnded = true;
    qsizetype m_nextLine = 0;
    QString m_fileName;
    QString m_readError;
    QList<Skipped> m_skipped;
    QList<std::pair<QString, MessageKind>> m_heldMessages;
    QHash<QString, QHash<QString, int>> m_lookups;
    BulkRows *m_bulk = nullptr; // the step's queue of rows, while it has one
    int m_nextContactId = 0;
    std::optional<Prepared> m_prepared;
};

/*
 * Reads a hand-held terminal's file of code-and-count lines and applies the counts either to the
 * stock location's product table or as new item lines of the open order, purchase order or
 * invoice. readIn checks the rights and hands the run to applyToStock or applyToDocument. Each of
 * these calls prepareRun, which loads the error file, reads and checks the terminal file, merges
 * it if so set and writes it back; it then reads every line with readLine and looks it up with
 * findProduct before anything is changed. All changes of a run go through one runWrite. Only after
 * that succeeds does finishRun delete the file (if so set) and write the unmatched readings to
 * FORM_ERROR.DAT, which rerunErrorList reads in again as the terminal file.
 */
#include "registers/ProductTerminal.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/ImportFile.h"
#include "core/SettingsStore.h"
#include "core/ValueRanges.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>

#include <algorithm>

// Defaults of the import window: stock as target and mode 2, which adds the counts
// (TerminalModeTexts gives the texts of modes 0 to 2). readIn stores each run's mode in
// TerminalMode.
int TerminalTarget = TerminalStock;
int TerminalMode = 2;

namespace {

// Keys of the settings store for the file's folder, the file's name, the separator, deleting the
// file after a run and merging equal codes.
const QString FolderKey = QStringLiteral("ProductTerminalFilePath");
const QString NameKey = QStringLiteral("ProductTerminalFilename");
const QString SeparatorKey = QStringLiteral("TerminalFileSeperator");
const QString DeleteKey = QStringLiteral("TerminalFileDeleteOnDone");
const QString MergeKey = QStringLiteral("MergeTerminalData");
// The error file always lies in the terminal file's folder under this fixed name.
const QString ErrorFileName = QStringLiteral("FORM_ERROR.DAT");

QString missingFileText(const QString &path)
{
    return QStringLiteral("Finner ikke filen ") + path;
}

QString lineErrorText(int lineNo, const QString &line, const QString &reason = QString())
{
    // NUL characters would end the shown text early.
    QString shown = line;
    shown.remove(QChar(u'\0'));
    return QStringLiteral("FEIL I LINJE: ") + QString::number(lineNo) + QStringLiteral(": ") +
            shown +
            (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')'));
}

const QString NoLineRead =
        QStringLiteral("Ingen linjer i filen kunne leses inn; ingenting er endret.");

// A file with a line that cannot be read is not read at all: the lines listed above the
// message name them, and what this run found missing is not remembered for the error file.
Result refusedRun(TerminalImport &run, const QStringList &rememberedBefore)
{
    // Only rememberedErrors goes back to its state before the run; errorList keeps the bad lines'
    // messages, and this text follows them.
    run.rememberedErrors = rememberedBefore;
    const QString text =
            QStringLiteral("Filen er ikke lest inn: rett linjene som er nevnt over og les den inn "
                           "på nytt. Ingenting er lagret.");
    run.errorList << text;
    run.errorPanelOpen = true;
    return Result::failure(text);
}

QString joinedPath(const QString &folder, const QString &name)
{
    // An empty folder setting leaves the bare file name, which is then resolved against the
    // process's working directory.
    if (folder.isEmpty())
        return name;
    return QDir(folder).filePath(name);
}

// The lines of a text with any line end; a last line end makes no empty line.
QStringList splitLines(const QString &text)
{
    // Example: "a\r\nb\rc\n" becomes "a\nb\nc\n" and then [a, b, c]. Only one trailing empty line
    // is dropped, so "a\n\n" gives [a, ""].
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The line end the file itself uses, taken from the raw bytes before decoding so that the file is
// written back the same way: "a\rb" gives \r, "a\r\nb" gives \r\n and "a\nb" gives \n.
QString firstLineEnd(const QByteArray &bytes)
{
    const qsizetype i = bytes.indexOf('\n');
    const qsizetype r = bytes.indexOf('\r');
    if (r >= 0 && (i < 0 || r < i))
        return r + 1 < bytes.size() && bytes.at(r + 1) == '\n' ? QStringLiteral("\r\n")
                                                               : QStringLiteral("\r");
    // A file with no line end at all is written back with \r\n.
    return i >= 0 ? QStringLiteral("\n") : QStringLiteral("\r\n");
}

bool writeLines(const QString &path, const QStringList &lines, EditedTextEncoding encoding,
                const QString &lineEnd)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file whole. Every line, the last one included, is followed by lineEnd.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const QString &line : lines)
        text += line + lineEnd;
    f.write(EncodeEditedText(text, encoding));
    return f.commit();
}

// The product a reading means on the location table: by product code, else by EAN.
struct FoundProduct
{
    int id = 0; // 0 when none; -1 when the server failed
    double price = 0;
    bool package = false;
};

FoundProduct findProduct(const QSqlDatabase &db, const QString &table, const QString &code,
                         const QString &ean)
{
    // The table name is spliced into the statement as a quoted identifier, while the code and the
    // EAN go in as bound values.
    const QString t = SqlText::quoteIdentifier(table);
    const QString columns = QStringLiteral("`id`, IFNULL(`price`,0), IFNULL(`recalc_id`,0), ");
    SqlQuery q(db);
    // One round trip: the first product with that code ranks 0 and the first with that EAN ranks
    // 1, so a product-code match wins over an EAN match when both exist.
    q.prepare(QStringLiteral("(SELECT ") + columns + QStringLiteral("0 AS o FROM ") + t +
              QStringLiteral(" WHERE `productcode`=? LIMIT 1) UNION ALL (SELECT ") + columns +
              QStringLiteral("1 AS o FROM ") + t +
              QStringLiteral(" WHERE `EAN`=? LIMIT 1) ORDER BY o LIMIT 1"));
    q.addBindValue(code);
    q.addBindValue(ean);
    FoundProduct found;
    if (!q.exec()) {
        found.id = -1;
        return found;
    }
    if (q.next()) {
        found.id = q.value(0).toInt();
        found.price = q.value(1).toDouble();
        // recalc_id 1 marks a package; applyToDocument then asks once whether packages are split
        // into lines.
        found.package = q.value(2).toInt() == 1;
    }
    return found;
}

} // namespace

void ApplyTerminalDefaults()
{
    // Only empty settings are filled, so a folder or a name the user chose is kept.
    if (RegReadString(NameKey).isEmpty())
        RegWriteString(NameKey, QStringLiteral("FORM.DAT"));
    if (RegReadString(FolderKey).isEmpty())
        RegWriteString(FolderKey, pluventopath(QStringLiteral("import")));
}

QString TerminalFolder()
{
    return RegReadString(FolderKey);
}

QString TerminalFilePath()
{
    return joinedPath(TerminalFolder(), RegReadString(NameKey));
}

QString TerminalErrorFilePath()
{
    return joinedPath(TerminalFolder(), ErrorFileName);
}

QString TerminalSeparator()
{
    QString s = RegReadString(SeparatorKey);
    // A missing separator is stored as "," on first use, so every later read returns the same
    // value.
    if (s.isEmpty()) {
        s = QStringLiteral(",");
        RegWriteString(SeparatorKey, s);
    }
    return s;
}

QStringList TerminalModeTexts(int target)
{
    // The three texts of a target are indexed by mode. Mode 0 uses the count as the value (for a
    // document, its old lines are deleted first), mode 1 subtracts and mode 2 adds. Any target
    // other than order, PO and invoice gets the stock texts.
    switch (target) {
    case TerminalOrder:
        return {QStringLiteral("Bruk som ordreantall"),
                QStringLiteral("Trekk antall i fra ordre (retur)"),
                QStringLiteral("Legg til antall i ordre")};
    case TerminalPO:
        return {QStringLiteral("Bruk som antall i bestilling"),
                QStringLiteral("Trekk antall i fra bestilling"),
                QStringLiteral("Legg til antall i bestilling")};
    case TerminalInvoice:
        return {QStringLiteral("Bruk som antall i faktura"),
                QStringLiteral("Trekk antall i fra faktura"),
                QStringLiteral("Legg til antall i faktura")};
    default:
        return {QStringLiteral("Bruk antall som lagerverdi"),
                QStringLiteral("Trekk antall i fra lager"),
                QStringLiteral("Legg til antall på lager")};
    }
}

// ---------------------------------------------------------------- one import window's runs

bool TerminalImport::splitLine(const QString &line, const QString &separator, QString *code,
                               QString *count)
{
    code->clear();
    count->clear();
    // Only the first separator splits the code from the count. Example with ",": "123,5,x" gives
    // code "123" and count "5"; anything after a second separator is ignored.
    const qsizetype i = line.indexOf(separator);
    if (i < 0) {
        errorList << QStringLiteral("Feil i importfil fra håndterminal ") + TerminalFilePath();
        return false;
    }
    *code = line.left(i);
    QString rest = line.mid(i + separator.size());
    rest.replace(QLatin1Char('\n'), QLatin1Char(','));
    const qsizetype j = rest.indexOf(separator);
    *count = j < 0 ? rest : rest.left(j);
    return true;
}

TerminalImport::LineRead TerminalImport::readLine(int lineNo, const QString &line,
                                                  const QString &separator, Reading *reading)
{
    *reading = Reading();
    reading->line = lineNo;
    // A line holding NUL is Bad whatever else it holds.
    if (TextEncoding::hasNul(line)) {
        errorList << lineErrorText(lineNo, line, QStringLiteral("NUL-tegn"));
        errorPanelOpen = true;
        return LineRead::Bad;
    }
    // A line without separator is no reading at all; one without code or count is empty.
    if (!splitLine(line, separator, &reading->code, &reading->countText)) {
        errorPanelOpen = true;
        return LineRead::Bad;
    }
    if (reading->code.isEmpty() || reading->countText.isEmpty())
        return LineRead::Empty;
    // The count must parse as a number and fit the amount range. Either failure makes the line
    // Bad, and a Bad line refuses the whole file in both apply methods.
    if (!TryParseNumber(reading->countText, &reading->count)) {
        errorList << lineErrorText(lineNo, line);
        errorPanelOpen = true;
        return LineRead::Bad;
    }
    if (!ValueRanges::fitsAmount(reading->count)) {
        errorList << lineErrorText(lineNo, line, QStringLiteral("antallet er utenfor tallområdet"));
        errorPanelOpen = true;
        return LineRead::Bad;
    }
    return LineRead::Ok;
}

QStringList TerminalImport::mergeLines(const QStringList &lines, const QString &separator)
{
    // Sorting whole lines puts all lines of one code next to each other, because they share the
    // prefix code plus separator. stable_sort keeps equal lines in their file order.
    QStringList sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const QString &a, const QString &b) { return a < b; });
    auto codeOf = [&separator](const QString &line) {
        const qsizetype i = line.indexOf(separator);
        return i < 0 ? line : line.left(i);
    };
    auto countOf = [&separator](const QString &line, double *value) {
        const qsizetype i = line.indexOf(separator);
        if (i < 0)
            return false;
        QString rest = line.mid(i + separator.size());
        const qsizetype j = rest.indexOf(separator);
        if (j >= 0)
            rest = rest.left(j);
        return TryParseNumber(rest.trimmed(), value);
    };
    // Walking backwards folds each line into the one before it, so a run of equal codes collapses
    // step by step: "A,1", "A,2", "A,3" becomes "A,1", "A,5" and then "A,6".
    for (qsizetype k = sorted.size() - 1; k >= 1; --k) {
        const QString code = codeOf(sorted[k]);
        double a = 0, b = 0;
        // Readings without a count that is a number keep their line, so the run reports them.
        if (code != codeOf(sorted[k - 1]) || !countOf(sorted[k], &a) || !countOf(sorted[k - 1], &b))
            continue;
        // The merged line holds only the code and the sum; any text after a second separator on
        // either line is dropped.
        sorted[k - 1] = code + separator + FormatNumberTrim(a + b, 100, 3);
        sorted.removeAt(k);
    }
    return sorted;
}

QStringList TerminalImport::fileLines() const
{
    return splitLines(fileText);
}

bool TerminalImport::prepareRun()
{
    // Each run starts with an empty message list. rememberedErrors is replaced by the error file's
    // lines when that file can be read, so finishRun writes back the old unmatched readings
    // together with this run's.
    errorList.clear();
    const QString errorPath = TerminalErrorFilePath();
    if (QFileInfo::exists(errorPath)) {
        QFile f(errorPath);
        if (f.open(QIODevice::ReadOnly)) {
            EditedTextEncoding enc;
            rememberedErrors = splitLines(DecodeEditedText(f.readAll(), &enc).text);
        }
    }
    const QString separator = TerminalSeparator();
    const QString path = TerminalFilePath();
    QFile f(path);
    if (!QFileInfo::exists(path) || !f.open(QIODevice::ReadOnly)) {
        errorList << missingFileText(path);
        errorPanelOpen = true;
        return false;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // The line end and the encoding are recorded here and reused by every later write of the
    // terminal file, saveFileText included.
    m_lineEnd = firstLineEnd(bytes);
    const TextEncoding::Decoded decoded = DecodeEditedText(bytes, &m_encoding);
    // A file the decoder refuses is neither read nor written back.
    if (decoded.refused()) {
        errorList << decoded.refusal(path);
        errorPanelOpen = true;
        return false;
    }
    fileText = decoded.text;
    QStringList lines = splitLines(fileText);
    // A file that stops in a last line without its count was cut off: it is neither read nor
    // written back (which would end that line).
    if (!fileText.endsWith(QLatin1Char('\n')) && !fileText.endsWith(QLatin1Char('\r')) &&
        !lines.isEmpty()) {
        // Example with ",": a last line "123,", ",5" or "123" without a line end after it counts
        // as cut off, because the separator must stand after position 0 and a count must follow
        // it. "123,5" passes.
        const QString last = lines.last().trimmed();
        const qsizetype at = last.indexOf(separator);
        const bool whole = at > 0 && !last.mid(at + separator.size()).trimmed().isEmpty();
        if (!whole || TextEncoding::hasNul(last)) {
            errorList << ImportRefusal(int(lines.size()),
                                       TextEncoding::hasNul(last) ? ImportNulProblem()
                                                                  : ImportCutProblem());
            errorPanelOpen = true;
            return false;
        }
    }
    // Merging follows the setting, and it reorders the lines even when no codes are equal, since
    // the lines are sorted.
    if (RegReadBool(MergeKey))
        lines = mergeLines(lines, separator);
    // The file is written back here, with one kind of line end and merged if so set, before any
    // reading is applied; a run that stops later leaves the file in this form.
    fileText = lines.join(m_lineEnd) + (lines.isEmpty() ? QString() : m_lineEnd);
    writeLines(path, lines, m_encoding, m_lineEnd);
    return true;
}

void TerminalImport::reportReading(const QString &code, const QString &count)
{
    // Each reading that matches no product is reported and kept for the error file as
    // "code,count", joined with a comma whatever the separator is.
    errorList << QStringLiteral("Finner ikke varenummer eller EAN-nummer ") + code +
                    QStringLiteral(", ") + count + QStringLiteral(" ENH");
    errorPanelOpen = true;
    rememberedErrors << code + QLatin1Char(',') + count;
}

void TerminalImport::finishRun()
{
    // The terminal file is deleted only after a stored run and only when the setting asks for it.
    // Otherwise it stays, and rerunErrorList refuses to run while it exists.
    if (RegReadBool(DeleteKey))
        QFile::remove(TerminalFilePath());
    const QString errorPath = TerminalErrorFilePath();
    // With no unmatched readings left, the error file is removed. Otherwise it is written as UTF-8
    // with \r\n line ends, whatever the terminal file's encoding.
    if (rememberedErrors.isEmpty())
        QFile::remove(errorPath);
    else if (!writeLines(errorPath, rememberedErrors, EditedTextEncoding::Utf8,
                         QStringLiteral("\r\n")))
        errorList << QStringLiteral("Kan ikke skrive feillisten ") + errorPath;
}

bool TerminalImport::saveFileText(const QString &text)
{
    // Writes the edited text with the encoding and the line end recorded by the last prepareRun.
    fileText = text;
    return writeLines(TerminalFilePath(), splitLines(text), m_encoding, m_lineEnd);
}

Result TerminalImport::targetAllowed(int target)
{
    // Every reading is looked up in the product register: a reading not looked up is neither
    // counted into stock nor made a line, so the read right counts before anything is asked.
    if (!RouteAllowed(QStringLiteral("product=R;")))
        return Result::failure(QString());
    // A stock run changes the product table, so it needs the stock change right and not the right
    // to insert item lines.
    if (target == TerminalStock)
        return TDatabaseModule::StockChangeAllowed();
    // The readings become new lines.
    if (!InsertAllowed(QStringLiteral("items")))
        return Result::failure(QString());
    return Result::success();
}

Result TerminalImport::runAllowed(int target, int mode)
{
    if (const Result r = targetAllowed(target); !r)
        return r;
    // Mode 0 deletes the document's lines first.
    if (target != TerminalStock && mode == 0 && !DeleteAllowed(QStringLiteral("items")))
        return Result::failure(QString());
    return Result::success();
}

Result TerminalImport::readIn(int target, int mode)
{
    // The run's rights before the file is looked at.
    if (const Result r = runAllowed(target, mode); !r)
        return r;
    const QString path = TerminalFilePath();
    if (!QFileInfo::exists(path)) {
        const Result r = Result::failure(missingFileText(path));
        Prompt::error(r.message());
        return r;
    }
    // The mode is stored only after the rights and the file's existence are confirmed.
    TerminalMode = mode;
    return target == TerminalStock ? applyToStock(mode) : applyToDocument(target, mode);
}

Result TerminalImport::rerunErrorList(int target, int mode)
{
    const QString path = TerminalFilePath();
    // QFile::rename does not overwrite an existing file, so the run is refused while the terminal
    // file is still there.
    if (QFileInfo::exists(path)) {
        const Result r = Result::refusal(QStringLiteral("Filen ") + path +
                                         QStringLiteral(" finnes fortsatt. Les den inn før "
                                                        "feillisten kjøres på nytt."));
        Prompt::refuse(r.message());
        return r;
    }
    // The errors become the readings of this run; what it cannot find is remembered anew.
    if (QFile::rename(TerminalErrorFilePath(), path))
        rememberedErrors.clear();
    return readIn(target, mode);
}

Result TerminalImport::applyToStock(int mode)
{
    DataUnitWrites::LostConnectionMessage lost(
            QStringLiteral("Lagerbeholdningen ble ikke oppdatert."));
    // A module given to this import is used first; otherwise the global DatabaseModule.
    TDatabaseModule *m = m_module ? m_module : DatabaseModule;
    if (!m)
        return Result::failure(QStringLiteral("Databasen er ikke tilkoblet."));
    Dataset *products = m->ProductTable;
    const QString table = products->tableName();
    if (const Result r = runAllowed(TerminalStock, mode); !r)
        return r;
    // The table name goes into the UPDATE text, so only a plain identifier is accepted.
    if (!SqlText::isPlainIdentifier(table))
        return Result::failure(QStringLiteral("Varetabellen er ugyldig."));
    if (!prepareRun())
        return Result::failure(QString());
    const QString separator = TerminalSeparator();
    const QStringList lines = fileLines();
    const QString t = SqlText::quoteIdentifier(table);
    QString update;
    // The bind order matches the placeholders: the count, then today for modes 1 and 2, then the
    // id. Example in mode 1 with instock 10 and count 3: instock becomes 7 and lastsale becomes
    // today. Mode 0 writes 3 and leaves the dates alone.
    switch (mode) {
    case 0:
        update = QStringLiteral("UPDATE ") + t + QStringLiteral(" SET `instock`=? WHERE `id`=?");
        break;
    case 1:
        update = QStringLiteral("UPDATE ") + t +
                QStringLiteral(" SET `instock`=`instock`-?, `lastsale`=? WHERE `id`=?");
        break;
    default:
        update = QStringLiteral("UPDATE ") + t +
                QStringLiteral(" SET `instock`=`instock`+?, `lastorder`=? WHERE `id`=?");
        break;
    }
    // Snapshots used to undo this run's messages and remembered readings when a lookup or the
    // write fails.
    const QStringList errorsBefore = errorList;
    const QStringList rememberedBefore = rememberedErrors;
    const QDate today = QDate::currentDate();
    WaitCursor wait(CursorShape::SqlWait);
    // Every line is read, checked and looked up before the stock is touched.
    QList<Reading> readings;
    bool anyLine = false;
    bool anyRead = false;
    bool refused = false;
    int lineNo = 0;
    for (const QString &line : lines) {
        ++lineNo;
        if (line.trimmed().isEmpty())
            continue;
        anyLine = true;
        Reading reading;
        const LineRead read = readLine(lineNo, line, separator, &reading);
        if (read == LineRead::Empty) {
            errorList << lineErrorText(lineNo, line);
            errorPanelOpen = true;
        }
        if (read != LineRead::Ok) {
            refused = true;
            continue;
        }
        anyRead = true;
        // The product code is compared with the reading without its last character, and the EAN
        // with the whole reading; readLine has already made sure the code is not empty.
        reading.productId =
                findProduct(m->MyConnection, table, reading.code.chopped(1), reading.code).id;
        if (reading.productId < 0) {
            errorList = errorsBefore;
            rememberedErrors = rememberedBefore;
            errorList << QStringLiteral("Kan ikke søke i vareregisteret.");
            errorPanelOpen = true;
            return Result::failure(QStringLiteral("Kan ikke søke i vareregisteret."));
        }
        // An unmatched reading does not stop the run: it is reported and goes to the error file,
        // while the matched readings are written.
        if (reading.productId == 0)
            reportReading(reading.code, reading.countText);
        else
            readings << reading;
    }
    // Any bad or empty line refuses the whole file before a single UPDATE runs.
    if (refused)
        return refusedRun(*this, rememberedBefore);
    if (anyLine && !anyRead) {
        errorList << NoLineRead;
        return Result::failure(NoLineRead);
    }
    // All UPDATEs run inside one runWrite; a failing statement ends the lambda with the server's
    // error text.
    const Result r = DataUnitWrites::runWrite(m->MyConnection, {}, [&]() -> Result {
        for (const Reading &reading : std::as_const(readings)) {
            SqlQuery q(m->MyConnection);
            q.prepare(update);
            q.addBindValue(reading.count);
            if (mode != 0)
                q.addBindValue(today);
            q.addBindValue(reading.productId);
            if (!q.exec())
                return Result::failure(QStringLiteral("Varelageret kunne ikke endres."),
                                       q.lastError().text());
        }
        return Result::success();
    });
    if (!r) {
        // Nothing was stored: the file stays and the error file is left as it was.
        errorList = errorsBefore;
        rememberedErrors = rememberedBefore;
        errorList << r.message();
        errorPanelOpen = true;
        return r;
    }
    finishRun();
    // The list is read again only when it is open, so that it shows the new stock.
    if (products->isActive())
        products->refresh();
    return Result::success();
}

Result TerminalImport::applyToDocument(int target, int mode)
{
    DataUnitWrites::LostConnectionMessage lost(QStringLiteral("Varelinjene ble ikke lagt inn."));
    TDatabaseModule *m = m_module ? m_module : DatabaseModule;
    if (!m)
        return Result::failure(QStringLiteral("Databasen er ikke tilkoblet."));
    // Asked only when "Ja" may be done.
    if (const Result r = runAllowed(target, mode); !r)
        return r;
    // The default answer is no. Declining ends the run with an empty message before the file is
    // read.
    if (mode == 0 && !Prompt::askYesNo(QStringLiteral("Slette eksisterende ordrelinjer?"), false))
        return Result::failure(QString());
    Dataset *products = m->ProductTable;
    const QString table = products->tableName();
    if (!SqlText::isPlainIdentifier(table))
        return Result::failure(QStringLiteral("Varetabellen er ugyldig."));
    // The product table's filter is saved because each reading below narrows it to one id; it is
    // set back after the write.
    const QString filter = products->filterSql();
    if (!prepareRun())
        return Result::failure(QString());
    WaitCursor wait;
    // Every line is read, checked and looked up before a line of the document is deleted or
    // added; the deletion and the new lines are one transaction.
    const QString separator = TerminalSeparator();
    QList<Reading> readings;
    bool anyLine = false;
    bool anyRead = false;
    bool anyPackage = false;
    bool refused = false;
    int lineNo = 0;
    const QStringList rememberedBefore = rememberedErrors;
    const QStringList lines = fileLines();
    for (const QString &raw : lines) {
        ++lineNo;
        // Lines are trimmed here, unlike in the stock run, so blanks at the start and end of a
        // line do not matter.
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        anyLine = true;
        Reading reading;
        const LineRead read = readLine(lineNo, line, separator, &reading);
        refused = refused || read == LineRead::Bad;
        if (read != LineRead::Ok)
            continue;
        // Here the whole reading is compared with both the product code and the EAN.
        const FoundProduct found = findProduct(m->MyConnection, table, reading.code, reading.code);
        if (found.id < 0) {
            errorList << QStringLiteral("Kan ikke søke i vareregisteret.");
            errorPanelOpen = true;
            return Result::failure(QStringLiteral("Kan ikke søke i vareregisteret."));
        }
        // Mode 1 turns the count negative, so the new lines subtract. The amount check uses the
        // signed count times the product's price; an unmatched reading has price 0 and always
        // passes.
        const double count = mode == 1 ? -reading.count : reading.count;
        if (!ValueRanges::fitsAmount(found.price * count)) {
            errorList << lineErrorText(lineNo, line,
                                       QStringLiteral("pris ganger antall er større enn en "
                                                      "ordre kan summere"));
            errorPanelOpen = true;
            refused = true;
            continue;
        }
        anyRead = true;
        // Unmatched readings count as read, so a file of only unknown codes still finishes and
        // fills the error file.
        if (found.id == 0) {
            reportReading(reading.code, reading.countText);
            continue;
        }
        reading.count = count;
        reading.productId = found.id;
        // One package among the readings is enough for the split question to be asked.
        anyPackage = anyPackage || found.package;
        readings << reading;
    }
    if (refused)
        return refusedRun(*this, rememberedBefore);
    // Reached when every non-blank line lacked a code or a count: such lines are skipped above
    // without a message, and the run stops here.
    if (anyLine && !anyRead) {
        errorList << NoLineRead;
        errorPanelOpen = true;
        return Result::failure(NoLineRead);
    }
    // One answer for every package of the file, given before anything is written.
    const bool split = anyPackage &&
            Prompt::askYesNo(QStringLiteral("Vil du splitte opp pakken i varelinjer"), false);
    Result r = Result::success();
    // The product table stands on each product read and keeps only its filter afterwards: a
    // product card open behind notes its own row first.
    AnnounceViewChange(products);
    {
        DataUnitWrites::ControlsOff frozen(m->ItemsQuery);
        DataUnitWrites::MessagesAfterWork held;
        r = DataUnitWrites::runWrite(m->MyConnection, {m->ItemsQuery, products}, [&]() -> Result {
            if (mode == 0) {
                const Result deleted = m->DeleteAllItems();
                if (!deleted)
                    return deleted;
            }
            // All order lines of one run share a single mark, the time at which the write began.
            if (target == TerminalOrder)
                CurrentItemMark = DateTimeText(QDateTime::currentDateTime());
            for (const Reading &reading : std::as_const(readings)) {
                // The table is narrowed to the reading's id and opened if it is not active, so
                // that the add methods below work on that product as the current row.
                products->setFilterSql(QStringLiteral("id=") + QString::number(reading.productId));
                if (!products->isActive())
                    m->TableOpen(products, false, false);
                // A product that can no longer be found is reported like an unmatched reading and
                // skipped.
                if (!products->locate(QStringLiteral("id"), reading.productId)) {
                    reportReading(reading.code, reading.countText);
                    continue;
                }
                Result added;
                // The package is split only when the user agreed and this product is a package;
                // otherwise the product is added as one line, with PackageExpansionActive set for
                // the call.
                if (split && products->fieldByName(QStringLiteral("recalc_id")).asInteger() == 1) {
                    added = m->AddPackageLinesToItems(reading.productId, reading.count);
                } else {
                    DataUnitWrites::FlagGuard noQuestion(PackageExpansionActive, true);
                    added = m->AddProductToItems(reading.count, true);
                }
                if (!added)
                    return added;
            }
            return Result::success();
        });
        // The saved filter goes back whether or not the write succeeded.
        products->setFilterSql(filter);
    }
    if (!r) {
        // Nothing was stored: the file stays for another try.
        if (!r.message().isEmpty()) {
            errorList << r.message();
            errorPanelOpen = true;
        }
        return r;
    }
    finishRun();
    // The head table of the target's document kind is refreshed when it is open, keeping its
    // current row, so that the new lines show.
    if (Dataset *head = m->HeadTable(target == TerminalPO                ? TradeKind::PO
                                             : target == TerminalInvoice ? TradeKind::Invoice
                                                                         : TradeKind::Order);
        head && head->isActive())
        head->refreshKeepingCurrent();
    return Result::success();
}

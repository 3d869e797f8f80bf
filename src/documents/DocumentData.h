#pragma once

// The document archive's rules: the vocabularies of a document row, the file import, storing
// and exporting a document's bytes (in table document, or in document_blob), opening a
// document, the list's filters and its XML list. The rows are those of the data module's
// DocumentQuery; the windows install the hooks below.

#include "platform/Result.h"

#include <QDateTime>
#include <QRgb>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class Dataset;

extern QString ImportCategory; // "Autodokument" at start
extern bool LinkToCurrentRecords;
extern bool ImportNeedsUpdate;
extern bool ScanBusy;
extern bool ScanStopRequested;

// The windows the rules show, installed by the archive's windows; unset ones are skipped.
struct DocumentWindowHooks
{
    std::function<void(bool modal)> showCard; // the card on the current row
    std::function<void()> showNote; // the note window on the current row
    std::function<void()> showFullView; // the current picture full screen
    std::function<void(bool fromPurchase)> showCertificateData;
    std::function<void()> closeList; // a picture taken into a news item or banner
    std::function<void()> lastOpenedChanged; // the "Sist åpnet" document label
    std::function<void()> reloadNewsPicture; // installed by the news and banner cards
    std::function<void()> reloadBannerPicture;
    std::function<void(const QString &)> scanStatus; // the list's status label during a scan
};
DocumentWindowHooks &DocumentHooks();

// ---- vocabularies
bool IsPictureFile(const QString &name);
int DetailTypeForFile(const QString &name);
QString DetailTypeName(int code);
QRgb DetailTypeColour(int code);
QString SubjectFromFileName(const QString &name);
// A stored name as a file name: its last component only; "", "." and ".." give
// "dokument-<id>".
QString DocumentFileName(const QString &name, int id);

// Certificate tags: the list's two texts, and the columns from the dialog's five values.
QString CertificateInfoText(const QString &department);
QString CertificateNumberText(const QString &reference);
// "Sertifikatdata kan ikke inneholde [ eller ]." when a value holds a bracket.
Result CertificateTags(const QString &man, const QString &ser, const QString &cid,
                       const QString &dat, const QString &cod, QString *department,
                       QString *reference);

// ---- program files: opened by no one
// Type 5, the execute bit, or a MIME type of programs and scripts.
bool IsProgramDocument(const QString &path, int documentType);
QString ProgramDocumentRefusal(const QString &name);
// Hands a file or an address to the desktop unless it is a program ("file:" links are
// checked as files); false after the refusal was shown.
bool OpenDocumentSafely(const QString &pathOrUrl, const QString &name, int documentType);
// A document's address for the browser: a file of this machine (a "file:" address, or the
// whole path of a file kept where it lies) is opened as OpenDocumentSafely does, any other
// address as a web page.
void OpenDocumentAddress(const QString &address, const QString &name, int documentType);

// ---- bytes
// The most bytes one statement may carry to the server: max_allowed_packet less 64 KiB.
qint64 MaxStorableBytes(const QSqlDatabase &db);
QString TooLargeForDatabaseText(const QString &name, qint64 size, qint64 limit);
// Writes the file's bytes (and a thumbnail when given) into the document's data row: table
// document, or document_blob in blob mode. Refused before anything is written when the
// server cannot take them. Joins an open transaction.
Result WriteDocumentBytes(const QSqlDatabase &db, int id, const QString &path,
                          const QByteArray &thumbnail, bool blobMode);
// The stored bytes (or thumbnail) of a document into a file, written whole and readable by
// the user only. "Dokumentet har ingen lagrede data." when there are none.
Result ReadDocumentBytes(const QSqlDatabase &db, int id, bool thumbnail, bool blobMode,
                         const QString &path);
// The user's own folder of temporary copies (made when missing, for the user only).
QString DocumentTempFolder();

// ---- the routines of the card
bool ImportDocumentFile(const QString &path, const QString &shortName, qint64 size,
                        const QDateTime &fileTime);
// What the import did with a file, for the folder watch that must know whether it may go.
enum class ImportOutcome {
    Imported, // committed (and deleted when stored with "AutoDocumentDeleteFiles")
    Unchanged, // already in the archive as it is
    UnchangedStored, // likewise, and its bytes are in the database
    Declined, // the user would not overwrite the changed document
    Refused, // too large, empty, in use, no temporary copy, or not the user's to add or change
             // (message shown)
    Failed, // outside the web folders, or the write failed: nothing written
};
ImportOutcome ImportDocumentFileOutcome(const QString &path, const QString &shortName, qint64 size,
                                        const QDateTime &fileTime);
// Fills the current row from the file and posts it. A file refused before anything is written
// (empty, too large, outside the web folders) gives false with the row as it was.
bool FillDocumentFromFile(const QString &path, bool store, bool show);
bool StoreDocumentData(int id, const QString &path);
bool SaveDocumentDataToFile(int id, const QString &path);
bool SaveDocumentDataAs(const QString &path);
QString ExportDocumentToTemp();
QString ExportThumbnailToTemp();
// Finds a document the user may see and opens it as the list does.
bool OpenDocumentById(int id);
// The list's double-click on the current row of DocumentQuery.
void OpenCurrentDocument();
// "Skriv ut dokument": a stored document through lp when it is a kind lp prints.
void PrintCurrentDocument();
// Makes the thumbnail of the current picture row (stored, or beside its file).
Result MakeCurrentThumbnail();
bool CurrentHasThumbnail();
// The pull address of the current row.
QString DocumentPullUrl();

// ---- the list's filters
struct DocumentFilter
{
    bool apply = true; // false: the item asked and the user said no
    QString where;
    QString order; // empty: unchanged
};
// The combo's fixed items (not 1, 16, 17, 18, which need input).
DocumentFilter DocumentComboFilter(int item);
// The search of "Filter ...": typed text through the LIKE helper, or one quoted AGAINST.
QString DocumentSearchWhere(const QString &text, bool wholeWords);
QString DocumentCategoryWhere(const QString &text);
// "Dato ...": document_created between the dates (dd.mm.yyyy).
QString DocumentDateWhere(const QDate &from, const QDate &to);
// The XML list of the rows of DocumentQuery.
Result WriteDocumentXmlList(const QString &path, bool onlyPublished, bool withDatabase);

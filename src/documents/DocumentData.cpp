/*
 * Imports files into the document archive, stores their bytes in the database and reads them back,
 * and opens, prints, thumbnails, filters and lists archive documents through DatabaseModule's
 * DocumentQuery dataset. An import runs from ImportDocumentFileOutcome through
 * FillDocumentFromFile to WriteDocumentBytes. The first checks the file, looks for an existing row
 * and positions DocumentQuery on it or on a new row. The second fills and posts the row, and the
 * third streams the bytes to the server once the row has an id. Module-wide state steers these
 * steps: ImportNeedsUpdate, LinkToCurrentRecords, the Current…Id globals, and DocumentHooks, which
 * lets windows react. The bytes live in document or in document_blob depending on
 * DocumentBlobMode, and are read back into a per-user temporary folder before they are opened or
 * printed.
 */
#include "documents/DocumentData.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/WebLinks.h"
#include "core/WindowUnit.h"
#include "core/XmlWriter.h"
#include "documents/ArchiveImages.h"
#include "platform/BlobStream.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QSqlError>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// The category given to every row the import creates. An existing row that is updated keeps its
// own category.
QString ImportCategory = QStringLiteral("Autodokument");
// When true, a newly imported document takes the links of the records open in other windows. An
// update of a document already in the archive is not relinked.
bool LinkToCurrentRecords = false;
// Set by the import's look-up when an existing row differs in time or size. It is reset at the
// start of each import and on refusal or decline. FillDocumentFromFile reads it to skip linking.
bool ImportNeedsUpdate = false;
bool ScanBusy = false;
bool ScanStopRequested = false;

DocumentWindowHooks &DocumentHooks()
{
    // There is one hook set for the whole program. Any hook may be empty, and each one is tested
    // before it is called, so this code runs without any window having registered.
    static DocumentWindowHooks hooks;
    return hooks;
}

namespace {

// Upper bound in bytes for an imported file, checked before the database's own limit. The messages
// call it 16MB.
constexpr qint64 ImportLimit = 16000000;
const QString NoStoredData = QStringLiteral("Dokumentet har ingen lagrede data.");

TDatabaseModule *module()
{
    return DatabaseModule;
}

Dataset *query()
{
    // Null while no database module exists, and every caller tests for that before use.
    return DatabaseModule ? DatabaseModule->DocumentQuery : nullptr;
}

QSqlDatabase documentDataDb()
{
    return DatabaseModule ? DatabaseModule->MyConnection : QSqlDatabase();
}

QString text(Dataset *ds, const char *name)
{
    // A field the dataset lacks reads as an empty string here, and as 0 in number, instead of
    // failing.
    const Field f = ds->findField(QString::fromLatin1(name));
    return f.isValid() ? f.asString() : QString();
}

int number(Dataset *ds, const char *name)
{
    const Field f = ds->findField(QString::fromLatin1(name));
    return f.isValid() ? f.value().toInt() : 0;
}

void set(Dataset *ds, const char *name, const QVariant &value)
{
    ds->fieldByName(QString::fromLatin1(name)).setValue(value);
}

QString documentDataExtensionOf(const QString &name)
{
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1).toUpper();
}

// A refusal of the import: shown unless errors are to be ignored, logged in any case.
void refuse(const QString &shown, const QString &logged)
{
    if (!RegReadBool(QStringLiteral("AutoDocument_IgnoreError")))
        Prompt::message(shown);
    LogLine(logged);
}

// Unreadable, or locked by another process.
bool sourceInUse(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // An open() that fails, for a missing or unreadable file, is reported as "in use" and ends the
    // import.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    // A shared lock is asked for without waiting. It fails only while another process holds an
    // exclusive flock lock, and a lock that was granted is released at once.
    const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

// A file time the TIMESTAMP column can hold, else the import's time (logged).
QDateTime storableTime(const QDateTime &fileTime)
{
    // Invalid times fall back as well. The fallback is logged on every call, and the import calls
    // this twice for a file it finds again.
    static const QDateTime first(QDate(1970, 1, 2), QTime(0, 0));
    static const QDateTime last(QDate(2038, 1, 18), QTime(0, 0));
    if (fileTime.isValid() && fileTime >= first && fileTime <= last)
        return fileTime;
    LogLine(QStringLiteral("DOCIMPORT: filtiden ") + DateTimeText(fileTime) +
            QStringLiteral(" kan ikke lagres, bruker importtiden."));
    return QDateTime::currentDateTime();
}

Result writeWhole(const QString &path, const QByteArray &bytes)
{
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed write never
    // leaves half a file under path. The finished file is readable and writable by its owner only.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(QStringLiteral("Kan ikke skrive filen ") + path + QLatin1Char('.'),
                               file.errorString());
    file.write(bytes);
    if (!file.commit())
        return Result::failure(QStringLiteral("Kan ikke skrive filen ") + path + QLatin1Char('.'),
                               file.errorString());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Result::success();
}

QString dataTable(bool blobMode)
{
    // In blob mode the bytes live in document_blob under the document's id. Otherwise they are in
    // the document row itself.
    return blobMode ? QStringLiteral("document_blob") : QStringLiteral("document");
}

// Values of the record open in another window, by one bound SELECT.
QSqlRecord recordOf(const QString &table, const QString &columns, int id)
{
    // A link the user may not read is left out, as a print leaves out what it may not read.
    if (!RouteHeld(table + QStringLiteral("=R;"), QStringLiteral("DOCUMENT LINK")))
        return {};
    SqlQuery q(documentDataDb());
    // Only table and column names given by this code are spliced in, and the id is bound. An empty
    // record, whether from no right, no row or a failed query, makes copyLinks do nothing.
    q.prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
              QStringLiteral(" WHERE id=?"));
    q.addBindValue(id);
    if (q.exec() && q.next())
        return q.record();
    return {};
}

void copyLinks(Dataset *ds, const QSqlRecord &r,
               const QList<std::pair<const char *, const char *>> &pairs)
{
    if (r.isEmpty())
        return;
    // Each target field takes the source column's value as it is, NULL included, and so overwrites
    // whatever an earlier step set.
    for (const auto &[target, source] : pairs)
        set(ds, target, r.value(QString::fromLatin1(source)));
}

// The links of a file dropped while records are open in other windows.
void linkToOpenRecords(Dataset *ds, int *entryId)
{
    // An open project wins over the list's project filter. System, asset and company are set from
    // the open records even when those ids are 0.
    if (CurrentProjectId != 0)
        set(ds, "projectid", CurrentProjectId);
    else if (ProjectFilterId > 0)
        set(ds, "projectid", ProjectFilterId);
    set(ds, "systemid", CurrentSubProjectId);
    set(ds, "assetid", CurrentAssetId);
    set(ds, "companyid", CurrentCompanyId);
    // An open product package makes the document its data sheet and replaces the company with the
    // product's vendor2, when that product can be read.
    if (CurrentPackageId > 0) {
        set(ds, "productid", CurrentPackageId);
        const QSqlRecord r =
                recordOf(QStringLiteral("product"), QStringLiteral("vendor2"), CurrentPackageId);
        if (!r.isEmpty())
            set(ds, "companyid", r.value(0));
        set(ds, "document_type", DocumentTypeCode::ProductDataSheet);
    }
    if (CurrentEntryId > 0) {
        set(ds, "entryid", CurrentEntryId);
        // The entry points back only for a user who may change entries; the document keeps
        // its own link either way.
        if (RouteHeld(QStringLiteral("entries=W;"), QStringLiteral("DOCUMENT LINK")))
            *entryId = CurrentEntryId;
    }
    // Records are read in a fixed order: calendar, order, offer, PO, deviation. Each one
    // overwrites the links set before it, so the last open record wins. With an order and a
    // deviation open, for example, the deviation's project is kept.
    if (CurrentCalendarId > 0) {
        set(ds, "calendarid", CurrentCalendarId);
        copyLinks(ds,
                  recordOf(QStringLiteral("calendar"),
                           QStringLiteral("projectid,systemid,external_company,assetid,orderid,"
                                          "job,persons,external_contact"),
                           CurrentCalendarId),
                  {{"projectid", "projectid"},
                   {"systemid", "systemid"},
                   {"companyid", "external_company"},
                   {"assetid", "assetid"},
                   {"orderid", "orderid"},
                   {"jobid", "job"},
                   {"persons", "persons"},
                   {"userid", "external_contact"}});
    }
    // Links shared by orders, offers and POs. The record's external contact becomes the document's
    // userid.
    const QList<std::pair<const char *, const char *>> common = {{"projectid", "projectid"},
                                                                 {"systemid", "systemid"},
                                                                 {"companyid", "companyid"},
                                                                 {"assetid", "assetid"},
                                                                 {"userid", "external_contact"}};
    if (CurrentOrderId != 0) {
        set(ds, "orderid", CurrentOrderId);
        auto pairs = common;
        pairs.append(std::make_pair("persons", "persons"));
        copyLinks(ds,
                  recordOf(QStringLiteral("orders"),
                           QStringLiteral("projectid,systemid,companyid,assetid,persons,"
                                          "external_contact"),
                           CurrentOrderId),
                  pairs);
    }
    if (CurrentOfferId != 0) {
        set(ds, "offerid", CurrentOfferId);
        copyLinks(ds,
                  recordOf(QStringLiteral("offer"),
                           QStringLiteral("projectid,systemid,companyid,assetid,external_contact"),
                           CurrentOfferId),
                  common);
    }
    if (CurrentPOId != 0) {
        set(ds, "poid", CurrentPOId);
        auto pairs = common;
        pairs.append(std::make_pair("orderid", "orderid"));
        copyLinks(ds,
                  recordOf(QStringLiteral("po"),
                           QStringLiteral("projectid,systemid,companyid,assetid,"
                                          "external_contact,orderid"),
                           CurrentPOId),
                  pairs);
    }
    if (CurrentDeviationId != 0) {
        set(ds, "otherid", CurrentDeviationId);
        copyLinks(ds,
                  recordOf(QStringLiteral("deviations"),
                           QStringLiteral("projectid,systemid,companyid,assetid"),
                           CurrentDeviationId),
                  {{"projectid", "projectid"},
                   {"systemid", "systemid"},
                   {"companyid", "companyid"},
                   {"assetid", "assetid"}});
    }
    if (CurrentNewsId != 0)
        set(ds, "newsid", CurrentNewsId);
    if (CurrentBannerId != 0)
        set(ds, "bannerid", CurrentBannerId);
}

// A news item or banner without a picture takes the new picture document (not for a user who
// may not change it: the document is stored all the same, without a box while it is taken in).
bool takeAsPicture(const QString &table, int recordId, int documentId)
{
    // Without the write right nothing is changed and false is returned, so the caller does not
    // reload the card.
    if (!RouteHeld(table + QStringLiteral("=W;"), QStringLiteral("DOCUMENT LINK")))
        return false;
    SqlQuery q(documentDataDb());
    // The test on object_tag keeps a picture already chosen. numRowsAffected tells whether this
    // document was the one taken.
    q.prepare(QStringLiteral("UPDATE ") + table +
              QStringLiteral(" SET object_tag=? WHERE id=? AND (object_tag=0 OR object_tag IS "
                             "NULL)"));
    q.addBindValue(documentId);
    q.addBindValue(recordId);
    return q.exec() && q.numRowsAffected() > 0;
}

int settingWidth(const QString &key, int fallback)
{
    const int width = RegReadInt(key);
    // Any stored value under 16 gives the fallback. A thumbnail width set to 10, for example,
    // becomes 200.
    return width < 16 ? fallback : width;
}

int pictureWidth()
{
    // An open news item replaces the general width with the news width, and an open banner then
    // replaces it with the banner width. Whatever value is read last, if it is under 16 it gives
    // 5000.
    int width = RegReadInt(QStringLiteral("AutoDocumentPictureWidth"));
    if (CurrentNewsId > 0)
        width = RegReadInt(QStringLiteral("DefaultNewsPictureWidth"));
    if (CurrentBannerId > 0)
        width = RegReadInt(QStringLiteral("DefaultBannerPictureWidth"));
    return width < 16 ? 5000 : width;
}

int thumbnailWidth()
{
    return settingWidth(QStringLiteral("AutoDocumentTumbWidth"), 200);
}

// The bytes to store for a file: a wide picture scaled down in a copy (the file itself is
// never changed), and the thumbnail of a picture when thumbnails are made.
struct PreparedBytes
{
    // The file whose bytes are stored: the picture itself, or its scaled copy.
    QString source;
    // Empty when thumbnails are off or could not be made; WriteDocumentBytes then stores NULL.
    QByteArray thumbnail;
    // The scaled copy's path when one was made, else empty. Callers remove it once the write is
    // done.
    QString scratch; // removed afterwards
};

PreparedBytes prepareBytes(const QString &path)
{
    PreparedBytes p {path, {}, {}};
    // Only picture names, judged by extension, are handled. Other files are stored exactly as they
    // are.
    if (!IsPictureFile(path))
        return p;
    const int width = pictureWidth();
    // PictureFileWidth is 0 for TIF, BMP, GIF and the other pictures that are not JPEG or PNG, so
    // those are never scaled.
    const int fileWidth = PictureFileWidth(path);
    if (fileWidth > width) {
        const QString copy =
                DocumentTempFolder() + QStringLiteral("Scaled_") + QFileInfo(path).fileName();
        // QFile::copy does not overwrite an existing file, so a copy left behind by an earlier
        // import is removed first.
        QFile::remove(copy);
        if (QFile::copy(path, copy)) {
            // Only the copy is scaled. If scaling fails, the copy is removed, the reason is logged
            // and the original is stored at full size.
            const Result r = ScalePictureToWidth(copy, width);
            if (r) {
                p.source = copy;
                p.scratch = copy;
            } else {
                QFile::remove(copy);
                LogLine(QStringLiteral("DOCIMPORT: ") + r.message());
            }
        }
    }
    if (RegReadBool(QStringLiteral("AutoDocumentCreateTumb"))) {
        QString error;
        // The thumbnail is made from the original file, not from the scaled copy. A failure is
        // shown but does not stop the import.
        p.thumbnail = ThumbnailBytes(path, thumbnailWidth(), &error);
        if (p.thumbnail.isEmpty())
            Prompt::message(error);
    }
    return p;
}

// The thumbnail beside a picture file, in its folder "tumbnails".
Result thumbnailBesideFile(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return Result::failure(QStringLiteral("Finner ikke filen ") + file + QLatin1Char('.'));
    QDir folder(info.absolutePath());
    folder.mkpath(QStringLiteral("tumbnails"));
    QString error;
    const QByteArray bytes = ThumbnailBytes(file, thumbnailWidth(), &error);
    if (bytes.isEmpty())
        return Result::failure(error);
    // The thumbnail keeps the picture's file name inside the tumbnails folder beside it, which is
    // where CurrentHasThumbnail looks.
    return writeWhole(folder.filePath(QStringLiteral("tumbnails/") + info.fileName()), bytes);
}

QString localFileOfCurrent(Dataset *ds, bool noDownload)
{
    // The stored folder and name are joined as they stand. noDownload is passed on unchanged:
    // CurrentHasThumbnail gives true, the other callers false.
    return DocumentLocalPath(text(ds, "document_path") + text(ds, "document_name"), noDownload);
}

// The stored bytes of the current row in the temporary folder; empty after the message.
QString exportCurrent(bool thumbnail)
{
    Dataset *ds = query();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    const int id = number(ds, "id");
    // The temporary name is the stored name's last path part, or "dokument-<id>" when that is
    // empty. Two documents with the same name therefore share one temporary file.
    const QString path = DocumentTempFolder() + DocumentFileName(text(ds, "document_name"), id);
    const Result r = ReadDocumentBytes(documentDataDb(), id, thumbnail, DocumentBlobMode, path);
    if (!r) {
        // A thumbnail that fails to export is only logged. A failed document export is also shown
        // to the user.
        if (!thumbnail)
            Prompt::message(r.message());
        LogLine(QStringLiteral("DOCEXPORT: ") + r.message() + QLatin1Char(' ') + r.detail());
        return {};
    }
    return path;
}

} // namespace

// ---------------------------------------------------------------- vocabularies

bool IsPictureFile(const QString &name)
{
    // Matched by extension alone, in any case: "Photo.jpg" is a picture, "photo" with no dot is
    // not.
    static const QStringList pictures = {"JPG", "JPEG", "PNG", "TIF", "TIFF",
                                         "BMP", "XCF",  "PSD", "GIF"};
    return pictures.contains(documentDataExtensionOf(name));
}

int DetailTypeForFile(const QString &name)
{
    return DocumentDetailType::codeForExtension(documentDataExtensionOf(UrlFileName(name)));
}

QString DetailTypeName(int code)
{
    return DocumentDetailType::name(code);
}

QRgb DetailTypeColour(int code)
{
    return DocumentDetailType::color(code);
}

QString SubjectFromFileName(const QString &name)
{
    QString subject = name;
    const QString prefix = RegReadString(QStringLiteral("AutoDocumentFilePrefix"));
    // For example, with the prefix "SCAN_", "SCAN_site_photo.jpg" becomes "site_photo.jpg", then
    // "site photo.jpg", then "site photo". A name whose only dot comes first, such as ".profile",
    // keeps its whole text.
    if (!prefix.isEmpty() && subject.startsWith(prefix))
        subject = subject.mid(prefix.size());
    subject.replace(QLatin1Char('_'), QLatin1Char(' '));
    const int dot = subject.lastIndexOf(QLatin1Char('.'));
    if (subject.size() > 1 && dot > 0)
        subject.truncate(dot);
    return subject;
}

QString DocumentFileName(const QString &name, int id)
{
    // Only the part after the last "/" is kept, and NUL characters are dropped. "a/b/report.pdf"
    // gives "report.pdf", while "dir/" gives "dokument-7" for id 7. The import passes id 0.
    QString last = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    last.remove(QChar(0));
    if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
        return QStringLiteral("dokument-") + QString::number(id);
    return last;
}

QString CertificateInfoText(const QString &department)
{
    // Reads back the groups written by CertificateTags. The text always starts with "#", even
    // without a MAN value, and SER follows after a space only when present.
    const QString man = GetTagValue(QStringLiteral("MAN"), department);
    const QString ser = GetTagValue(QStringLiteral("SER"), department);
    QString s = QStringLiteral("#") + man;
    if (!ser.isEmpty())
        s += QLatin1Char(' ') + ser;
    return s;
}

QString CertificateNumberText(const QString &reference)
{
    // COD and CID are joined by a space even when both are empty. DAT is added only when present.
    QString s = GetTagValue(QStringLiteral("COD"), reference) + QLatin1Char(' ') +
            GetTagValue(QStringLiteral("CID"), reference);
    const QString dat = GetTagValue(QStringLiteral("DAT"), reference);
    if (!dat.isEmpty())
        s += QLatin1Char(' ') + dat;
    return s;
}

Result CertificateTags(const QString &man, const QString &ser, const QString &cid,
                       const QString &dat, const QString &cod, QString *department,
                       QString *reference)
{
    // A bracket would close or open a group too early, so any value holding one is refused before
    // either output is touched.
    for (const QString &v : {man, ser, cid, dat, cod}) {
        if (v.contains(QLatin1Char('[')) || v.contains(QLatin1Char(']')))
            return Result::failure(QStringLiteral("Sertifikatdata kan ikke inneholde [ eller ]."));
    }
    // An empty value leaves out its whole group: man "X" with an empty ser gives the department
    // "[MAN=X]".
    auto group = [](const char *tag, const QString &value) {
        return value.isEmpty() ? QString()
                               : QLatin1Char('[') + QLatin1String(tag) + QLatin1Char('=') + value +
                        QLatin1Char(']');
    };
    *department = group("MAN", man) + group("SER", ser);
    *reference = group("CID", cid) + group("DAT", dat) + group("COD", cod);
    return Result::success();
}

// ---------------------------------------------------------------- program files

bool IsProgramDocument(const QString &path, int documentType)
{
    // A document marked as a program file is refused whatever its name or content.
    if (documentType == DocumentTypeCode::ProgramFile)
        return true;
    const QFileInfo info(path);
    // An existing file with an execute bit counts as a program, whatever its type.
    if (info.isFile() && info.isExecutable())
        return true;
    static const QStringList programs = {
            "application/x-executable",        "application/x-sharedlib",
            "application/x-shellscript",       "application/x-desktop",
            "application/x-ms-dos-executable", "application/x-msi",
            "application/x-java-archive"};
    QMimeDatabase mimes;
    // An existing file is typed by its content and name. A path with no file behind it is typed
    // only by its extension.
    const QMimeType type = info.isFile()
            ? mimes.mimeTypeForFile(path)
            : mimes.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    // The type and every type it inherits are tested, so a subtype of a shell script or executable
    // is caught too. Any text/x-…script type counts as well.
    QStringList names = type.allAncestors();
    names.prepend(type.name());
    for (const QString &name : names) {
        if (programs.contains(name))
            return true;
        if (name.startsWith(QLatin1String("text/x-")) && name.endsWith(QLatin1String("script")))
            return true;
    }
    return false;
}

QString ProgramDocumentRefusal(const QString &name)
{
    return QStringLiteral("Dokumentet ") + name +
            QStringLiteral(" er en programfil og åpnes ikke. Lagre det til disk for å bruke det.");
}

bool OpenDocumentSafely(const QString &pathOrUrl, const QString &name, int documentType)
{
    const QUrl url(pathOrUrl);
    // A scheme of one letter is taken as a drive letter, so "C:/x" counts as local. file: URLs are
    // local too.
    const bool web = url.scheme().size() > 1 && !url.isLocalFile();
    // Local paths are checked for programs before the shell opens them and report the shell's
    // result. Web addresses are opened without that check and always report true.
    if (!web) {
        const QString local = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
        if (IsProgramDocument(local, documentType)) {
            Prompt::message(ProgramDocumentRefusal(name));
            return false;
        }
        return Shell::openDocument(local);
    }
    Shell::openDocument(pathOrUrl);
    return true;
}

void OpenDocumentAddress(const QString &address, const QString &name, int documentType)
{
    // Only file: addresses and paths starting with "/" go through the program check. Everything
    // else is opened as a web page.
    if (address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1Char('/')))
        OpenDocumentSafely(address, name, documentType);
    else
        OpenWebPage(address);
}

// ---------------------------------------------------------------- bytes

qint64 MaxStorableBytes(const QSqlDatabase &database)
{
    const qint64 packet = BlobStream::maxPacket(database);
    // 64 KiB of the packet is left for the statement around the data. A 16 MiB packet allows
    // 16711680 bytes. An unknown packet size gives 0, so every non-empty file is too large.
    return packet > 0 ? packet - 64 * 1024 : 0;
}

QString TooLargeForDatabaseText(const QString &name, qint64 size, qint64 limit)
{
    const qint64 mb = 1024 * 1024;
    // The size is rounded up and the limit down: 20,000,000 bytes against 16711680 reads "20 MB"
    // against "15 MB".
    return QStringLiteral("Filen ") + name +
            QStringLiteral(" er for stor til å lagres i databasen (") +
            QString::number((size + mb - 1) / mb) +
            QStringLiteral(" MB). Databaseserveren tar imot høyst ") +
            QString::number(qMax<qint64>(0, limit) / mb) + QStringLiteral(" MB.");
}

Result WriteDocumentBytes(const QSqlDatabase &database, int id, const QString &path,
                          const QByteArray &thumbnail, bool blobMode)
{
    QFile file(path);
    const qint64 size = file.size();
    const qint64 limit = MaxStorableBytes(database);
    // Checked before the file is opened, with the thumbnail counted against the same packet.
    if (size + thumbnail.size() > limit)
        return Result::failure(TooLargeForDatabaseText(QFileInfo(path).fileName(), size, limit));
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("Kan ikke lese filen ") + path + QLatin1Char('.'),
                               file.errorString());
    // The file goes to the server in pieces, never whole in this process.
    const QVariant thumb =
            thumbnail.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(thumbnail);
    qint64 affected = 0;
    // An empty thumbnail is bound as a null byte-array value, so the column gets NULL. In each
    // value list the empty slot receives the file's bytes, and the number passed with it (1 for
    // the blob insert, 0 for the update) is that slot's position. Blob mode creates the row or
    // replaces both columns. The update needs the document row to exist already.
    const Result sent = blobMode
            ? BlobStream::execute(
                      database,
                      QStringLiteral("INSERT INTO document_blob (id,document_data,"
                                     "document_tumb_data) VALUES (?,?,?) ON DUPLICATE KEY UPDATE "
                                     "document_data=VALUES(document_data),"
                                     "document_tumb_data=VALUES(document_tumb_data)"),
                      {id, QVariant(), thumb}, 1, file, &affected)
            : BlobStream::execute(database,
                                  QStringLiteral("UPDATE document SET document_data=?,"
                                                 "document_tumb_data=? WHERE id=?"),
                                  {QVariant(), thumb, id}, 0, file, &affected);
    if (!sent)
        return Result::failure(QStringLiteral("Kan ikke lagre filen ") +
                                       QFileInfo(path).fileName() + QStringLiteral(" i databasen."),
                               sent.detail().isEmpty() ? sent.message() : sent.detail());
    if (!blobMode && affected < 1) {
        // Same bytes as before count as stored; a missing row does not.
        SqlQuery check(database);
        check.prepare(QStringLiteral("SELECT id FROM document WHERE id=?"));
        check.addBindValue(id);
        if (!check.exec() || !check.next())
            return Result::failure(QStringLiteral("Finner ingen dokument med ID=") +
                                   QString::number(id) + QLatin1Char('.'));
    }
    return Result::success();
}

Result ReadDocumentBytes(const QSqlDatabase &database, int id, bool thumbnail, bool blobMode,
                         const QString &path)
{
    // The target folder is made first, because QSaveFile does not create missing folders.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(QStringLiteral("Kan ikke skrive filen ") + path + QLatin1Char('.'),
                               file.errorString());
    // The pieces are read in one transaction, so they are all of the same stored value.
    bool found = false;
    qint64 written = 0;
    Result r;
    {
        TransactionScope tx(database);
        r = BlobStream::read(database, dataTable(blobMode),
                             thumbnail ? QStringLiteral("document_tumb_data")
                                       : QStringLiteral("document_data"),
                             id, file, &found, &written);
        // Committed only after a successful read. A failed read leaves the scope without a commit.
        if (r && tx.isActive())
            tx.commit();
    }
    if (!r) {
        // A failure is charged to the local file when that file reports its own error; otherwise
        // it is charged to the database. The message therefore names the side that failed.
        const bool writeFailed = file.error() != QFileDevice::NoError;
        file.cancelWriting();
        if (writeFailed)
            return Result::failure(
                    QStringLiteral("Kan ikke skrive filen ") + path + QLatin1Char('.'), r.detail());
        return Result::failure(QStringLiteral("Kan ikke lese dokumentet fra databasen."),
                               r.detail().isEmpty() ? r.message() : r.detail());
    }
    // A missing row or an empty value must not leave a file behind, so the partial file is dropped
    // and NoStoredData is returned.
    if (!found || written == 0) {
        file.cancelWriting();
        return Result::failure(NoStoredData);
    }
    if (!file.commit())
        return Result::failure(QStringLiteral("Kan ikke skrive filen ") + path + QLatin1Char('.'),
                               file.errorString());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return Result::success();
}

QString DocumentTempFolder()
{
    // Each user gets a folder of their own that only the owner may enter. It is made on every
    // call, so callers can write into it straight away.
    QString folder = pluventopath(QStringLiteral("tmp"));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    folder += QStringLiteral("dokumenter-") + CurrentUserName() + QLatin1Char('/');
    QDir().mkpath(folder);
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

// ---------------------------------------------------------------- import

bool ImportDocumentFile(const QString &path, const QString &shortName, qint64 size,
                        const QDateTime &fileTime)
{
    // Only Imported counts. A file that is already in the archive unchanged gives false.
    return ImportDocumentFileOutcome(path, shortName, size, fileTime) == ImportOutcome::Imported;
}

ImportOutcome ImportDocumentFileOutcome(const QString &path, const QString &shortName, qint64 size,
                                        const QDateTime &fileTime)
{
    // The size passed in is ignored. The file is measured again below, so the checks use its size
    // as it is now.
    Q_UNUSED(size);
    // Reset first, so a value left by the previous file cannot mark this one for update or stop it
    // being linked.
    ImportNeedsUpdate = false;
    TDatabaseModule *m = module();
    Dataset *ds = query();
    if (!m || !ds)
        return ImportOutcome::Failed;
    const qint64 fileSize = FileSizeOf(path);
    // Size, emptiness and the lock are all checked before anything is looked up or copied.
    if (fileSize > ImportLimit) {
        refuse(QStringLiteral("Filen ") + shortName +
                       QStringLiteral(" er større enn 16MB og kan ikke importeres"),
               QStringLiteral("DOCIMPORT: Filen ") + path +
                       QStringLiteral(" er større enn 16MB og kan ikke importeres"));
        return ImportOutcome::Refused;
    }
    if (fileSize == 0) {
        refuse(QStringLiteral("Filen ") + shortName + QStringLiteral(" er tom og importeres ikke."),
               QStringLiteral("DOCIMPORT: Filen ") + path + QStringLiteral(" er tom."));
        return ImportOutcome::Refused;
    }
    const bool store = RegReadBool(QStringLiteral("AutoDocumentInsertData"));
    LogLine(QStringLiteral("DOCIMPORT: Filnavn=") + path);
    LogLine(QStringLiteral("DOCIMPORT: Kort filnavn=") + shortName);
    if (sourceInUse(path)) {
        refuse(QStringLiteral("FILEN ") + path + QStringLiteral(" ER I BRUK"),
               QStringLiteral("DOCIMPORT: Filen er i bruk, avbryter import."));
        return ImportOutcome::Refused;
    }
    QString name = DocumentFileName(shortName, 0);
    QString folder;
    if (store) {
        // With the date prefix on and the picture-only setting on, only pictures get the date:
        // "photo.jpg" becomes the day in dd.MM.yyyy form, then "_", then the name. A PDF instead
        // takes the file prefix, if one is set.
        const bool datePrefix = RegReadBool(QStringLiteral("AutoDocument_UseDatePrefix")) &&
                (!RegReadBool(QStringLiteral("AutoDocument_UsePicturePrefix")) ||
                 IsPictureFile(name));
        const QString filePrefix = RegReadString(QStringLiteral("AutoDocumentFilePrefix"));
        if (datePrefix)
            name = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('_') +
                    name;
        else if (!filePrefix.isEmpty())
            name = filePrefix + name;
        LogLine(QStringLiteral("DOCIMPORT: sletter mappetilknytning"));
    } else {
        LogLine(QStringLiteral("DOCIMPORT: omformer mappennavn til URL."));
        // Without storing, the row points at the file through a URL. folder is the URL up to its
        // last part, and name is that last part.
        const QString url = DocumentWebUrl(path, false);
        if (url.isEmpty())
            return ImportOutcome::Failed;
        folder = url.left(url.size() - UrlFileName(url).size());
        name = UrlFileName(url);
    }
    LogLine(QStringLiteral("DOCIMPORT: URL=") + folder);

    // Is the file there already? Asked before any copy is made, so a folder of files that
    // are all in the archive costs one look-up each. The quoting helper keeps names with '
    // or \ found again.
    int existing = 0;
    bool existingStored = false;
    {
        // One round trip, where a server-side prepared statement costs more for each file of
        // a watched folder.
        SqlQuery q(documentDataDb());
        q.setForwardOnly(true);
        // A stored document has its path cleared, so a NULL path also matches. In store mode
        // folder is empty, which makes the look-up match by name.
        if (q.exec(QStringLiteral("SELECT id,document_created,document_size,dataincluded FROM "
                                  "document WHERE document_name=") +
                   SqlText::quote(name) + QStringLiteral(" AND (document_path=") +
                   SqlText::quote(folder) + QStringLiteral(" OR document_path IS NULL) LIMIT 1")) &&
            q.next()) {
            existing = q.value(0).toInt();
            existingStored = q.value(3).toInt() == 1;
            LogLine(QStringLiteral("DOCIMPORT: dokumentet finnes"));
            // The times are compared as DateTimeText of the stored value and of the file time as
            // storableTime would store it.
            const bool otherTime =
                    DateTimeText(q.value(1).toDateTime()) != DateTimeText(storableTime(fileTime));
            const bool otherSize = q.value(2).toLongLong() != fileSize;
            if (otherTime)
                LogLine(QStringLiteral("DOCIMPORT: forskjellig dato"));
            if (otherSize)
                LogLine(QStringLiteral("DOCIMPORT: størrelsen er ikke lik."));
            ImportNeedsUpdate = otherTime || otherSize;
            LogLine(ImportNeedsUpdate
                            ? QStringLiteral("DOCIMPORT: dokumentet må oppdateres")
                            : QStringLiteral(
                                      "DOCIMPORT: dokumentet er oppdatert og blir ikke lagt inn."));
        }
    }
    // The file was found unchanged, so nothing is written. The outcome tells whether its bytes are
    // already in the database.
    if (existing && !ImportNeedsUpdate)
        return existingStored ? ImportOutcome::UnchangedStored : ImportOutcome::Unchanged;
    // The file changes the document it is in, or becomes a new one: refused before the
    // question and before any copy is made.
    if (existing ? !WriteAllowed(QStringLiteral("document"))
                 : !InsertAllowed(QStringLiteral("document"))) {
        ImportNeedsUpdate = false;
        return ImportOutcome::Refused;
    }
    // The question is asked only for an existing file that changed, and only when
    // AutoDocumentConfirmOverwrite is set. Its default answer is no.
    if (ImportNeedsUpdate && RegReadBool(QStringLiteral("AutoDocumentConfirmOverwrite")) &&
        !Prompt::askYesNo(path + QStringLiteral(" finnes, vil du overskrive?"), false)) {
        LogLine(QStringLiteral("DOCIMPORT: avbryter overskriving av dokument"));
        ImportNeedsUpdate = false;
        return ImportOutcome::Declined;
    }

    QString working = path;
    QString copy;
    if (store) {
        // The copy carries the final name, prefixes included, because FillDocumentFromFile takes
        // document_name from the file name of the path it is given.
        copy = DocumentTempFolder() + name;
        LogLine(QStringLiteral("DOCIMPORT: Kopierer ") + path + QStringLiteral(" til ") + copy);
        QFile::remove(copy);
        if (!QFile::copy(path, copy)) {
            refuse(QStringLiteral("Kan ikke midlertidig kopiere filen ") + path +
                           QStringLiteral(" til ") + copy +
                           QStringLiteral(". Sjekk at du har tilgang midlertidig mappe."),
                   QStringLiteral("DOCIMPORT: Kan ikke kopiere filen til midlertidig område, "
                                  "avbryter import."));
            return ImportOutcome::Refused;
        }
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        working = copy;
    }
    // The documents are left on the file's row: a document card open behind keeps its own.
    AnnounceViewChange(ds);
    if (existing) {
        LogLine(QStringLiteral("DOCIMPORT: Oppdaterer ") + working);
        // The document query is reopened on the existing row alone, and that row is edited in
        // place.
        DocumentWhere = QStringLiteral("document.id=") + QString::number(existing);
        m->ReopenDocumentQuery();
        if (ds->isEmpty() || !ds->edit()) {
            if (!copy.isEmpty())
                QFile::remove(copy);
            return ImportOutcome::Failed;
        }
        LogLine(QStringLiteral("DOCIMPORT: ") + working + QStringLiteral(" har ID=") +
                QString::number(existing));
    } else {
        LogLine(QStringLiteral("DOCIMPORT: Importerer ") + working);
        if (!ds->isActive())
            m->ReopenDocumentQuery();
        // A new row goes into the open query, which is reopened only if it is closed. A failed
        // insert ends the import after the copy is removed.
        if (!ds->isActive() || !ds->insert()) {
            if (!copy.isEmpty())
                QFile::remove(copy);
            return ImportOutcome::Failed;
        }
        set(ds, "category", ImportCategory);
    }
    // Set before the fill, so the post writes the file's time together with the other fields.
    ds->fieldByName(QStringLiteral("document_created")).setAsDateTime(storableTime(fileTime));
    const bool done = FillDocumentFromFile(working, store,
                                           RegReadBool(QStringLiteral("AutodocumentShowForm")));
    // The row made for this file goes with it when the file was not taken.
    if (!done && ds->state() == Dataset::State::Insert)
        ds->cancel();
    if (!copy.isEmpty())
        QFile::remove(copy);
    // The bytes are committed once the fill returns true: only then may the file go.
    if (done && store && RegReadBool(QStringLiteral("AutoDocumentDeleteFiles"))) {
        // The source is deleted only when its bytes went into the database. A document that points
        // at the file still needs it.
        QFile::remove(path);
        LogLine(QStringLiteral("DOCIMPORT: Sletter ") + path);
    }
    return done ? ImportOutcome::Imported : ImportOutcome::Failed;
}

bool FillDocumentFromFile(const QString &path, bool store, bool show)
{
    Dataset *ds = query();
    if (!ds || !ds->isActive())
        return false;
    // A file that is refused before anything is written leaves the row as it was, with what
    // the user typed into it: the caller that made the row for the file takes it away.
    const qint64 size = FileSizeOf(path);
    // A size of 0 or less is refused before any field is set.
    if (size <= 0)
        return false;
    QString name;
    QString folder;
    PreparedBytes bytes;
    if (store) {
        name = DocumentFileName(QFileInfo(path).fileName(), 0);
        // The database limit is checked here as well, because callers other than the import do not
        // apply the 16MB check. The refusal is shown to the user.
        const qint64 limit = MaxStorableBytes(documentDataDb());
        if (size > limit) {
            Prompt::message(TooLargeForDatabaseText(name, size, limit));
            return false;
        }
        bytes = prepareBytes(path);
    } else {
        const QString url = DocumentWebUrl(path, false);
        if (url.isEmpty())
            return false;
        name = UrlFileName(url);
        folder = url.left(url.size() - name.size());
    }
    // A document already in the archive keeps its links. Only a new one takes the links of the
    // open records.
    const bool linking = LinkToCurrentRecords && !ImportNeedsUpdate;
    bool newsPicture = false;
    bool bannerPicture = false;
    // Field changes, post, byte upload, entry link and picture links run as one write through
    // DataUnitWrites::runWrite. The first step that fails returns its Result, and the steps after
    // it do not run.
    const Result r = DataUnitWrites::runWrite(documentDataDb(), {ds}, [&]() -> Result {
        // The import has already put the row into edit or insert state. Any other caller's row is
        // put into edit here.
        if (!ds->isEditing() && !ds->edit())
            return DataUnitWrites::failedStep(QStringLiteral("Kan ikke endre dokumentet."));
        set(ds, "document_size", size);
        set(ds, "document_type", DocumentTypeCode::Document);
        set(ds, "object_tag", DetailTypeForFile(path));
        set(ds, "document_name", name);
        if (store) {
            set(ds, "dataincluded", 1);
            set(ds, "document_path", QString());
        } else {
            set(ds, "document_path", folder);
        }
        // Document is the default type, replaced by the extension for PDF, e-mail, pictures and
        // the program extensions below. Those program extensions make the row a program file,
        // which IsProgramDocument then refuses to open.
        const QString ext = documentDataExtensionOf(name);
        if (ext == QLatin1String("PDF")) {
            set(ds, "document_type", DocumentTypeCode::MimeDocument);
            set(ds, "document_mime", QStringLiteral("application/pdf"));
        } else if (ext == QLatin1String("EML")) {
            set(ds, "document_type", DocumentTypeCode::MimeDocument);
            set(ds, "document_mime", QStringLiteral("message/rfc822"));
            if (RegReadBool(QStringLiteral("AutoDocument_PrivateEmail")))
                set(ds, "rwx_group", 0);
        } else if (IsPictureFile(name)) {
            set(ds, "document_type", DocumentTypeCode::Picture);
            set(ds, "document_mime", QString(QStringLiteral("image/") + ext.toLower()));
        } else if (QStringList {"EXE", "COM", "BAT", "CMD", "VBS", "JS", "JSE", "WSF", "WSH", "MSC",
                                "MSI"}
                           .contains(ext)) {
            set(ds, "document_type", DocumentTypeCode::ProgramFile);
            set(ds, "document_mime", QString(QStringLiteral("application/") + ext.toLower()));
        }
        // A subject the user already typed is kept.
        if (text(ds, "subject").isEmpty())
            set(ds, "subject", SubjectFromFileName(name));
        int entryId = 0;
        if (linking)
            linkToOpenRecords(ds, &entryId);
        Result posted = ds->post();
        if (!posted)
            return posted;
        // The id is read after the post, because that is when a new row gets it. The bytes and the
        // entry link both need it.
        const int id = number(ds, "id");
        if (store) {
            const Result written = WriteDocumentBytes(documentDataDb(), id, bytes.source,
                                                      bytes.thumbnail, DocumentBlobMode);
            if (!written)
                return written;
        }
        if (entryId > 0) {
            // The entry points at its document.
            SqlQuery q(documentDataDb());
            q.prepare(QStringLiteral("UPDATE entries SET documentid=? WHERE id=?"));
            q.addBindValue(id);
            q.addBindValue(entryId);
            if (!q.exec())
                return Result::failure(
                        QStringLiteral("Kan ikke knytte dokumentet til posteringen."),
                        q.lastError().text());
        }
        if (linking && IsPictureFile(name)) {
            if (CurrentNewsId > 0)
                newsPicture = takeAsPicture(QStringLiteral("news"), CurrentNewsId, id);
            if (CurrentBannerId > 0)
                bannerPicture = takeAsPicture(QStringLiteral("banner"), CurrentBannerId, id);
        }
        return Result::success();
    });
    // The scaled copy is removed whatever the outcome.
    if (!bytes.scratch.isEmpty())
        QFile::remove(bytes.scratch);
    if (!r) {
        // A failed new row is cancelled. A failed edit is left for the caller to handle.
        if (ds->state() == Dataset::State::Insert)
            ds->cancel();
        return false;
    }
    ds->refreshRecord();
    DocumentWindowHooks &hooks = DocumentHooks();
    if (show && hooks.showCard)
        hooks.showCard(true);
    // A stored picture already got its thumbnail in prepareBytes. A picture kept as a file gets
    // one in the tumbnails folder beside it.
    if (number(ds, "document_type") == DocumentTypeCode::Picture &&
        RegReadBool(QStringLiteral("AutoDocumentCreateTumb")) && !store)
        MakeCurrentThumbnail();
    // The certificate dialog is offered only while a PO is open and its item list has rows.
    if (CurrentPOId != 0 && RegReadBool(QStringLiteral("AutoDocument_CertificateDialog")) &&
        DatabaseModule && DatabaseModule->ItemsQuery->isActive() &&
        !DatabaseModule->ItemsQuery->isEmpty() && hooks.showCertificateData)
        hooks.showCertificateData(true);
    if (newsPicture && hooks.reloadNewsPicture)
        hooks.reloadNewsPicture();
    if (bannerPicture && hooks.reloadBannerPicture)
        hooks.reloadBannerPicture();
    return true;
}

bool StoreDocumentData(int id, const QString &path)
{
    // Scaling and the thumbnail are prepared before the write starts. Outside blob mode the
    // document row with this id must already exist, or WriteDocumentBytes reports that none is
    // found.
    const PreparedBytes bytes = prepareBytes(path);
    const Result r = DataUnitWrites::runWrite(documentDataDb(), {}, [&] {
        return WriteDocumentBytes(documentDataDb(), id, bytes.source, bytes.thumbnail,
                                  DocumentBlobMode);
    });
    if (!bytes.scratch.isEmpty())
        QFile::remove(bytes.scratch);
    return bool(r);
}

bool SaveDocumentDataToFile(int id, const QString &path)
{
    WaitCursor wait;
    // Shows the error to the user. SaveDocumentDataAs only logs it.
    const Result r = ReadDocumentBytes(documentDataDb(), id, false, DocumentBlobMode, path);
    if (!r)
        Prompt::message(r.message());
    return bool(r);
}

bool SaveDocumentDataAs(const QString &path)
{
    Dataset *ds = query();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return false;
    const Result r =
            ReadDocumentBytes(documentDataDb(), number(ds, "id"), false, DocumentBlobMode, path);
    if (!r)
        LogLine(QStringLiteral("DOCEXPORT: Feil under lagring av ") + path);
    return bool(r);
}

QString ExportDocumentToTemp()
{
    return exportCurrent(false);
}

QString ExportThumbnailToTemp()
{
    return exportCurrent(true);
}

// ---------------------------------------------------------------- opening

bool OpenDocumentById(int id)
{
    TDatabaseModule *m = module();
    // Id 0 is refused silently. A missing module is reported as a missing document.
    if (id == 0)
        return false;
    if (!m) {
        Prompt::message(QStringLiteral("Finner ingen dokument med ID=") + QString::number(id) +
                        QLatin1Char('.'));
        return false;
    }
    AnnounceViewChange(m->DocumentQuery);
    // RowAccessFilter narrows the reopened query, so a row the user may not read is simply not
    // found.
    DocumentWhere = QStringLiteral("document.id=") + QString::number(id) + QStringLiteral(" AND ") +
            RowAccessFilter(QStringLiteral("document"), true);
    // Without the read right the refusal has been shown.
    if (!m->ReopenDocumentQuery())
        return false;
    Dataset *ds = query();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        Prompt::message(QStringLiteral("Finner ingen dokument med ID=") + QString::number(id) +
                        QLatin1Char('.'));
        return false;
    }
    OpenCurrentDocument();
    return true;
}

void OpenCurrentDocument()
{
    Dataset *ds = query();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    DocumentWindowHooks &hooks = DocumentHooks();
    const int id = number(ds, "id");
    const int type = number(ds, "document_type");
    const bool picture = type == DocumentTypeCode::Picture;
    // While a news card is open, a picture chosen here becomes its picture; while a banner card is
    // open, any document does. The card's current picture is replaced and nothing is opened.
    if ((CurrentNewsId > 0 && picture) || CurrentBannerId > 0) {
        const bool news = CurrentNewsId > 0 && picture;
        // The user chose this document as the card's picture: refused as a change of the card.
        if (!WriteAllowed(news ? QStringLiteral("news") : QStringLiteral("banner")))
            return;
        SqlQuery q(documentDataDb());
        q.prepare(QStringLiteral("UPDATE ") +
                  (news ? QStringLiteral("news") : QStringLiteral("banner")) +
                  QStringLiteral(" SET object_tag=? WHERE id=?"));
        q.addBindValue(id);
        q.addBindValue(news ? CurrentNewsId : CurrentBannerId);
        q.exec();
        if (news && hooks.reloadNewsPicture)
            hooks.reloadNewsPicture();
        if (!news && hooks.reloadBannerPicture)
            hooks.reloadBannerPicture();
        if (hooks.closeList)
            hooks.closeList();
        return;
    }
    LastDocumentId = id;
    LastDocumentText = QStringLiteral("Dokument: ") + text(ds, "subject");
    if (hooks.lastOpenedChanged)
        hooks.lastOpenedChanged();
    if (!ds->isReadOnly()) {
        // Counted on the server, so two workstations opening at once both count.
        SqlQuery q(documentDataDb());
        q.prepare(QStringLiteral("UPDATE document SET regnumber=regnumber+1 WHERE id=?"));
        q.addBindValue(id);
        if (q.exec() && !ds->isEditing())
            ds->refreshRecord();
    }
    const QString name = text(ds, "document_name");
    const bool fullScreen = RegReadBool(QStringLiteral("AutoDocumentOpenPictureFullScreen"));
    // Stored bytes are opened from a temporary copy, unless the setting sends a picture to the
    // full view.
    if (number(ds, "dataincluded") == 1) {
        if (picture && fullScreen && hooks.showFullView) {
            hooks.showFullView();
            return;
        }
        const QString file = ExportDocumentToTemp();
        if (!file.isEmpty())
            OpenDocumentSafely(file, name, type);
        return;
    }
    const QString folder = text(ds, "document_path");
    // A link keeps its whole address in document_path. Only file: addresses go through the program
    // check.
    if (type == DocumentTypeCode::Link) {
        if (folder.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            OpenDocumentSafely(folder, folder, type);
            return;
        }
        OpenWebPage(folder);
        return;
    }
    if (type == DocumentTypeCode::Note) {
        if (hooks.showNote)
            hooks.showNote();
        return;
    }
    if (picture && fullScreen && hooks.showFullView) {
        hooks.showFullView();
        return;
    }
    // After that come the browser setting, then a local copy under DOC_URL_ACTIVE, and last the
    // stored folder and name as they are.
    if (RegReadBool(QStringLiteral("AutoDocument_UseBrowser"))) {
        OpenDocumentAddress(folder + name, name, type);
        return;
    }
    if (RegReadBool(QStringLiteral("DOC_URL_ACTIVE"))) {
        const QString local = localFileOfCurrent(ds, false);
        if (!local.isEmpty())
            OpenDocumentSafely(local, name, type);
        return;
    }
    OpenDocumentSafely(folder + name, name, type);
}

void PrintCurrentDocument()
{
    Dataset *ds = query();
    // Only documents with stored bytes can be printed from here.
    if (!ds || !ds->isActive() || ds->isEmpty() || number(ds, "dataincluded") != 1)
        return;
    // The file is read from the documents: refused (once) without their read right.
    if (!module()->MayReadTable(QStringLiteral("document")))
        return;
    const QString file = ExportDocumentToTemp();
    if (file.isEmpty())
        return;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    // inherits also accepts subtypes of these types, and every image/ type passes by its name.
    const bool printable = type.inherits(QStringLiteral("application/pdf")) ||
            type.inherits(QStringLiteral("application/postscript")) ||
            type.name().startsWith(QLatin1String("image/")) ||
            type.inherits(QStringLiteral("text/plain"));
    if (!printable) {
        Prompt::message(QStringLiteral("Dokumentet ") + text(ds, "document_name") +
                        QStringLiteral(" kan ikke skrives ut direkte. Åpne det og skriv det ut "
                                       "derfra."));
        return;
    }
    QString error;
    if (!Shell::printFile(file, &error))
        Prompt::message(error);
}

Result MakeCurrentThumbnail()
{
    Dataset *ds = query();
    // A document that is not a picture succeeds without anything being done, so this may be called
    // for any row.
    if (!ds || !ds->isActive() || ds->isEmpty() ||
        number(ds, "document_type") != DocumentTypeCode::Picture)
        return Result::success();
    const int id = number(ds, "id");
    if (number(ds, "dataincluded") != 0) {
        // Before the stored picture is read out: the thumbnail is written into the row.
        if (!WriteAllowed(QStringLiteral("document")))
            return Result::refusal(QString());
        const QString scratch = DocumentTempFolder() + QStringLiteral("tumb-") +
                DocumentFileName(text(ds, "document_name"), id);
        Result r = ReadDocumentBytes(documentDataDb(), id, false, DocumentBlobMode, scratch);
        if (!r)
            return r;
        QString error;
        const QByteArray thumb = ThumbnailBytes(scratch, thumbnailWidth(), &error);
        // The scratch copy is removed as soon as the thumbnail is made, before its result is
        // checked.
        QFile::remove(scratch);
        if (thumb.isEmpty())
            return Result::failure(error);
        SqlQuery q(documentDataDb());
        // The thumbnail goes into the same table as the bytes, chosen by DocumentBlobMode.
        q.prepare(QStringLiteral("UPDATE ") + dataTable(DocumentBlobMode) +
                  QStringLiteral(" SET document_tumb_data=? WHERE id=?"));
        q.addBindValue(thumb);
        q.addBindValue(id);
        if (!q.exec())
            return Result::failure(QStringLiteral("Kan ikke lagre miniatyrbildet."),
                                   q.lastError().text());
        return Result::success();
    }
    return thumbnailBesideFile(localFileOfCurrent(ds, false));
}

bool CurrentHasThumbnail()
{
    Dataset *ds = query();
    // When there is no current row, it counts as having a thumbnail.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return true;
    if (number(ds, "dataincluded") != 0) {
        SqlQuery q(documentDataDb());
        q.prepare(QStringLiteral("SELECT LENGTH(document_tumb_data) FROM ") +
                  dataTable(DocumentBlobMode) + QStringLiteral(" WHERE id=?"));
        q.addBindValue(number(ds, "id"));
        // A NULL or empty thumbnail reads as length 0, and so counts as none.
        return q.exec() && q.next() && q.value(0).toLongLong() > 0;
    }
    const QFileInfo file(localFileOfCurrent(ds, true));
    // A document kept as a file has a thumbnail when tumbnails/<name> exists beside its local
    // file.
    return QFileInfo::exists(file.absolutePath() + QStringLiteral("/tumbnails/") + file.fileName());
}

QString DocumentPullUrl()
{
    Dataset *ds = query();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return {};
    // Stored bytes are fetched through the DOC_URL_PULL address with the id. A link gives its
    // stored address, and any other document gives its folder and name.
    if (number(ds, "dataincluded") == 1)
        return RegReadString(QStringLiteral("DOC_URL_PULL")) + QStringLiteral("?id=") +
                text(ds, "id");
    if (number(ds, "document_type") == DocumentTypeCode::Link)
        return text(ds, "document_path");
    return text(ds, "document_path") + text(ds, "document_name");
}

// ---------------------------------------------------------------- filters

DocumentFilter DocumentComboFilter(int item)
{
    const QString newest = QStringLiteral("document_created DESC");
    const QString user = QString::number(CurrentUserId);
    // Every entry sorts newest first except the top-10 entry and declined ones. A LIMIT is
    // appended to the end of the order text.
    auto typed = [&newest](const QString &where) { return DocumentFilter {true, where, newest}; };
    switch (item) {
    case 0:
        // Showing everything asks first. A "no" returns a filter with false in its first field,
        // like the default case.
        if (!Prompt::askYesNo(QStringLiteral("Er du sikker på at du vil vise alle?"), false))
            return DocumentFilter {false, {}, {}};
        return typed(QString());
    case 2:
        return DocumentFilter {true, QString(), QStringLiteral("document_created DESC LIMIT 20")};
    case 3:
        return typed(QStringLiteral("document.user=") + user);
    case 4:
        return typed(QStringLiteral("document_type=6"));
    case 5:
        return typed(QStringLiteral("document_type=9 AND dataincluded=0"));
    case 6:
        return typed(QStringLiteral("document_type=1030"));
    case 7:
        return typed(QStringLiteral("document_type=1036"));
    case 8:
        return typed(QStringLiteral("document_type=5"));
    case 9:
        return typed(QStringLiteral("document_type=3"));
    case 10:
        return typed(QStringLiteral("document_type<3 or document_type=4"));
    case 11:
        return typed(QStringLiteral("document.rwx_all>0"));
    case 12:
        return DocumentFilter {true, QStringLiteral("document_type=3"),
                               QStringLiteral("document_created DESC LIMIT 20")};
    case 13:
        return typed(QStringLiteral("document_type=1037"));
    case 14:
        return typed(QStringLiteral("document_type=1037 and document.user=") + user);
    case 15:
        return typed(QStringLiteral("document_type=1031"));
    case 19:
        return typed(QStringLiteral("document_type=1038"));
    case 20:
        return typed(QStringLiteral("document_type=1039"));
    case 21:
        return typed(QStringLiteral("document_type=1040"));
    case 22:
        return DocumentFilter {true, QString(), QStringLiteral("regnumber DESC LIMIT 10")};
    // Positions without a case, 1 and 16 to 18 among them, get the same not-applied filter.
    default:
        return DocumentFilter {false, {}, {}};
    }
}

QString DocumentSearchWhere(const QString &typed, bool wholeWords)
{
    if (typed.isEmpty())
        return {};
    // Whole words use the server's full-text MATCH over four columns. Otherwise the text is
    // matched with LIKE in seven columns, including the creation time compared as text.
    if (wholeWords)
        return QStringLiteral("MATCH (document.category,document.subject,document.document_path,"
                              "document.document_name) AGAINST (") +
                SqlText::quote(typed) + QLatin1Char(')');
    const QString pattern = SqlText::likePattern(typed);
    QStringList parts;
    for (const char *column : {"category", "subject", "department", "document_created",
                               "object_text", "document_path", "document_name"})
        parts << QStringLiteral("document.") + QLatin1String(column) + QStringLiteral(" like ") +
                        pattern;
    return parts.join(QStringLiteral(" OR "));
}

QString DocumentCategoryWhere(const QString &typed)
{
    return QStringLiteral("document.category=") + SqlText::quote(typed);
}

QString DocumentDateWhere(const QDate &from, const QDate &to)
{
    // Both ends are inclusive, because to runs until 23:59:59. Equal from and to give that one
    // whole day.
    return QStringLiteral("document.document_created>='") +
            from.toString(QStringLiteral("yyyy-MM-dd")) +
            QStringLiteral("' AND document.document_created<='") +
            to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59'");
}

Result WriteDocumentXmlList(const QString &path, bool onlyPublished, bool withDatabase)
{
    Dataset *ds = query();
    if (!ds || !ds->isActive())
        return Result::failure(QStringLiteral("Dokumentlisten er ikke åpen."));
    if (!XmlOpen(path, QStringLiteral("dokumenter"), QStringLiteral("pluvento.css")))
        return Result::failure(QString());
    // fetchAll comes first, so rows not yet fetched are written too.
    ds->fetchAll();
    auto value = [ds](int row, const char *name) {
        const Field f = ds->findField(QString::fromLatin1(name));
        return f.isValid() ? ds->valueAt(row, f.index()) : QVariant();
    };
    for (int row = 0; row < ds->fetchedCount(); ++row) {
        const int included = value(row, "dataincluded").toInt();
        QString file = value(row, "document_name").toString();
        // A row kept as a file gives folder plus name. A stored one gives the name alone.
        if (included <= 0)
            file = value(row, "document_path").toString() + file;
        const bool published = value(row, "rwx_all").toInt() > 0;
        if ((onlyPublished && !published) || (!withDatabase && included > 0) || file.isEmpty())
            continue;
        XmlStartElement(QStringLiteral("document"));
        XmlWriteElement(QStringLiteral("document_id"), value(row, "id").toString());
        XmlWriteElement(QStringLiteral("document_filename"), file);
        XmlWriteElement(QStringLiteral("document_subject"), value(row, "subject").toString());
        XmlWriteElement(QStringLiteral("document_category"), value(row, "category").toString());
        XmlWriteElement(QStringLiteral("document_inside_database"),
                        included > 0 ? QStringLiteral("1") : QStringLiteral("0"));
        XmlEndElement(QStringLiteral("document"));
    }
    // The file is written only when it is closed, so a write failure is reported here.
    if (!XmlClose())
        return Result::failure(QStringLiteral("Kan ikke skrive filen ") + path + QLatin1Char('.'));
    return Result::success();
}

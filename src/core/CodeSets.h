#pragma once

#include <QList>
#include <QRgb>
#include <QString>

// The code sets stored in the calendar, project, document, deviation and equipment columns,
// with the captions their windows show.

struct CodeEntry
{
    int code;
    QString caption;
};

// calendar.timetype and jobs.timetype
namespace TimeType {
enum : int {
    Calendar = 0, // a calendar entry, not a time registration (the card's "Kalender" box)
    HourlyWork = 1,
    ProjectAndTender = 2,
    ProjectExtra = 3,
    WarrantyWork = 4,
    TimeOffInLieu = 7,
    Holiday = 9,
    Absence = 16 // the kind is in timetype2 (AbsenceType)
};
// The choice list "Timetype:" in its order (without 0, which the check box stands for).
const QList<CodeEntry> &entries();
QString caption(int code); // "Kalender" for 0, empty for an unknown code
} // namespace TimeType

// calendar.timetype2 while timetype is Absence; 0 otherwise
namespace AbsenceType {
enum : int {
    None = 0,
    SelfCertified = 16,
    SickLeave1To3Days = 17,
    SickLeave4To16Days = 18,
    SickLeaveOver16Days = 19,
    ChildsIllness = 20,
    CareLeave = 21,
    PaidLeave = 22,
    PaidHoliday = 23,
    UnpaidLeave = 24,
    UnauthorisedAbsence = 25,
    PaidHealthVisit = 26,
    UnpaidHealthVisit = 27
};
const QList<CodeEntry> &entries(); // the list "Type fråvær:"
QString caption(int code);
} // namespace AbsenceType

// calendar.status
namespace CalendarStatusCode {
enum : int { NotDone = 0, Done = 20 };
inline bool isOpen(int status)
{
    return status < Done;
}
} // namespace CalendarStatusCode

// calendar.event_type and jobs.event_type
namespace CalendarEventType {
enum : int {
    Calendar = 0,
    Appointment = 1,
    Meeting = 2,
    ExternalEvent = 3,
    ProjectHours = 4, // set by the calendar post rule for time types 2 and 3; never listed
    EquipmentEntry = 5,
    TimeOffInLieu = 16,
    Holiday = 20,
    Absence = 24,
    PublicHoliday = 32,
    ToDoTask = 1024,
    ProjectEntry = 1028,
    Event = 2048
};
// The choice list "Oppføringstype:" in the order of its list positions.
const QList<CodeEntry> &entries();
QString caption(int code);
int listPosition(int code); // -1 for a code the list does not offer
inline bool isTask(int code)
{
    return code >= 1024 && code <= 2047;
}
} // namespace CalendarEventType

// project.projectstatus and subproject.systemstatus
namespace ProjectStatusCode {
enum : int { NotStarted = 5, Running = 10, Paused = 15, Finished = 20 };
const QList<CodeEntry> &entries();
QString caption(int code);
} // namespace ProjectStatusCode

// document.document_type
namespace DocumentTypeCode {
enum : int {
    TextFile = 0,
    MimeDocument = 1,
    Picture = 3,
    Document = 4,
    ProgramFile = 5,
    Link = 6,
    Note = 9,
    Drawing = 1030,
    Standards = 1031,
    SafetyDataSheet = 1036,
    QualityAssurance = 1037,
    ProductDataSheet = 1038,
    OperationAndMaintenance = 1039,
    Certificate = 1040
};
const QList<CodeEntry> &entries(); // the radio group "Dokumenttype:" in its order
QString caption(int code);
} // namespace DocumentTypeCode

// document.object_tag: the detailed file type, taken from the file's extension.
namespace DocumentDetailType {
struct Row
{
    QString extension; // upper case, without the dot
    int code;
    QString name; // shown in the document list's type column
    QRgb color; // text colour of that column
};
// The 69 rows in their order; the first row whose extension matches wins.
const QList<Row> &rows();
int codeForExtension(const QString &extension); // 0 when no row matches
QString name(int code); // empty for a code found in no row
QRgb color(int code); // black for a code found in no row

// The groups that the document list's type switches show.
enum class Group { Source, Pdf, Mail, Office, Program, Video, Picture, Drawing, Other };
Group groupOf(int code);
} // namespace DocumentDetailType

// deviations.status
namespace DeviationStatusCode {
enum : int { Registered = 1, BeingHandled = 3, Finished = 5, Rejected = 10 };
const QList<CodeEntry> &entries();
QString caption(int code);
inline bool isOpen(int status)
{
    return status < Finished;
}
} // namespace DeviationStatusCode

// asset.status
namespace AssetStatusCode {
enum : int {
    New = 0,
    Reserved = 1,
    ReadyForUse = 2,
    Spare = 3,
    InUse = 4,
    LentOut = 5,
    OutOfService = 6,
    AtService = 7,
    UnderRepair = 8,
    Defective = 9,
    Scrapped = 10
};
const QList<CodeEntry> &entries(); // the card's status list in code order
QString caption(int code);
inline bool isAvailable(int status)
{
    return status < LentOut;
}
} // namespace AssetStatusCode

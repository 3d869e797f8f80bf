#pragma once

#include <QString>
#include <QStringList>

// Building-marking codes after the TFM system (PA 0802): "+" location "=" system "." running
// number "-" component, type number and identity, e.g. +B1=223.01-AB01T. The picking lists are
// text files the user keeps in pluventopath("data/tfm").

// The fields of the TFM window as typed or chosen: the drop-downs' whole texts and the edits.
struct TfmFields
{
    QString location; // "B1 BYGG 1"
    QString system; // "223 Bjelker"
    QString runningNumber; // Nr1
    QString product; // "AB Bjelker, Drager, Dip, Bæring"
    QString typeNumber; // Nr2
    QString identity; // IDNr
    bool typeUnique = false; // "TYPE-unikt": the identity is "T"
};

// The code a line of a list stands for: up to its first blank (the whole line without one).
QString TfmLocationCode(const QString &location);
// The component of a product line: its first two characters, one when the second is a blank.
QString TfmProductCode(const QString &product);
QString TfmCode(const TfmFields &fields);

// The "+" buttons: the number raised by one, zeros in front up to the text's former length
// ("09" gives "10", "099" "100"). An empty text, or one that is no whole number, is returned
// as it stands.
QString TfmRaiseNumber(const QString &text);

// A mark-list entry "code,text" taken apart the way "Hent fra liste" restores the fields.
// A separator that is missing leaves its part empty and the rest for the next part.
struct TfmListEntry
{
    QString code;
    QString text;
    QString location;
    QString system;
    QString runningNumber;
    QString product;
    QString typeNumber; // also holds the identity: what follows the component
};
TfmListEntry ParseTfmListEntry(const QString &entry);
QString TfmListEntryText(const QString &code, const QString &text);

// The five list files.
enum class TfmList { Location, SystemGroup, System, Product, Text };
QString TfmListFileName(TfmList list);
// What a missing file is written with.
QStringList TfmDefaultLines(TfmList list);
// The fixed narrowing lists: main system groups and component classes.
QStringList TfmMainSystemGroups();
QStringList TfmProductClasses();
// The folder of the list files and of the mark list, with a closing "/".
QString TfmFolder();
QString TfmListPath(TfmList list);

// The lines of a list file, blanks trimmed and empty lines left out, read by
// TextEncoding::readText with Windows-1252 as its code page. False when the file cannot be
// read or the decoder refuses it (the lines are then empty).
bool ReadTfmLines(const QString &path, QStringList *lines);
// Writes the lines as UTF-8, one a line; false when the file cannot be written.
bool WriteTfmLines(const QString &path, const QStringList &lines);
// Writes each missing list file from its default lines.
void WriteMissingTfmLists();

// The lines whose first n characters are the item's first n (n = 1 or 2): the narrowing.
QStringList TfmNarrow(const QStringList &lines, const QString &item, int n);
// The first entry after position from (-1: from the first) whose upper-cased text contains
// the upper-cased search text; -1 when none.
int TfmFind(const QStringList &entries, const QString &text, int from);
// The first item whose first n characters are text's first n; -1 when none or text is shorter.
int TfmAlignIndex(const QStringList &items, const QString &text, int n);

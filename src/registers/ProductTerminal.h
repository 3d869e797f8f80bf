#pragma once

// A hand-held barcode terminal's readings (a text file of product codes and counts, written
// by the terminal vendor's transfer program) applied to the stock of the current stock
// location or to the lines of the document being edited. The windows bind these steps.

#include "core/ProgramLog.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

class TDatabaseModule;

// Set by the opener before the window shows: 0 stock, 1 order, 2 purchase order, 3 invoice.
extern int TerminalTarget;
// The choice of "Data fra håndterminal:" when "Les inn" was pressed: 0 use the count as the
// value, 1 subtract it, 2 add it.
extern int TerminalMode;

enum TerminalTargetKind {
    TerminalStock = 0,
    TerminalOrder = 1,
    TerminalPO = 2,
    TerminalInvoice = 3
};

// Program start: an empty file name becomes "FORM.DAT" and an empty folder the import folder;
// both are written back.
void ApplyTerminalDefaults();

QString TerminalFolder();
// The folder joined with the file name.
QString TerminalFilePath();
QString TerminalErrorFilePath();
// "TerminalFileSeperator", set to "," and stored when empty.
QString TerminalSeparator();
// The three choices of "Data fra håndterminal:" for a target (the last one preselected).
QStringList TerminalModeTexts(int target);

// One import window's runs. The remembered error lines live as long as the object and go to
// the error file at the end of each run.
class TerminalImport
{
public:
    explicit TerminalImport(TDatabaseModule *module) : m_module(module) { }

    QStringList errorList; // what the error panel shows
    bool errorPanelOpen = false;
    QString fileText; // what the file panel shows
    QStringList rememberedErrors; // "code,count" lines for the error file

    // "Les inn" for TerminalTarget with the mode: a missing file is told by a message.
    Result readIn(int target, int mode);
    // Stock of the current location: one relative statement per reading, all in one
    // transaction. Needs the write right on the product area.
    Result applyToStock(int mode);
    // The open document's lines (ItemsQuery), one added line per reading.
    Result applyToDocument(int target, int mode);
    // "Kjør feillisten på nytt": the error file becomes the terminal file and is read in;
    // refused while a terminal file is still there.
    Result rerunErrorList(int target, int mode);
    // "Lagre filen": the file text back to the terminal file, in the encoding it was read in.
    bool saveFileText(const QString &text);

    // The rights every run into target needs, whatever its mode, refused once: asked before
    // the terminal's window opens.
    static Result targetAllowed(int target);

    // The code and count of a line; false (and an error line) when it has no separator.
    bool splitLine(const QString &line, const QString &separator, QString *code, QString *count);
    // Sorts the lines and merges neighbours with the same code (their counts summed).
    static QStringList mergeLines(const QStringList &lines, const QString &separator);

private:
    // The rights of a run, refused once: the right to change stock for the stock, the insert
    // right on the lines for a document (mode 0 the delete right too).
    static Result runAllowed(int target, int mode);

    // A reading of the terminal file, read and checked before anything is written.
    struct Reading
    {
        int line = 0;
        QString code;
        QString countText;
        double count = 0;
        int productId = 0; // a document run's product; 0: none found
    };
    enum class LineRead { Ok, Empty, Bad };
    // Empty: no code or no count; Bad (with an error line): a NUL character, or a count that
    // is no number or out of range.
    LineRead readLine(int lineNo, const QString &line, const QString &separator, Reading *reading);
    bool prepareRun();
    void reportReading(const QString &code, const QString &count);
    void finishRun();
    QStringList fileLines() const;

    TDatabaseModule *m_module;
    EditedTextEncoding m_encoding = EditedTextEncoding::Utf8;
    QString m_lineEnd = QStringLiteral("\r\n");
};

#pragma once

#include <QList>
#include <QString>

// The tape calculator's arithmetic, tape files and stored flags. Money is counted in whole
// øre in integers: binary fractions give wrong øre on amounts such as 2.675 or 25 % of 0.06.

namespace Kalkulator {

struct TapeEntry
{
    QString text;
    bool ticked = true;
};
using Tape = QList<TapeEntry>;

// The operations of the further calculation, in the order of the operation combo.
enum class Operation { Percent = 0, Divide = 1, Multiply = 2 };

// A typed number read exactly: mantissa × 10^-scale, at most 9 digits before the point and 8
// after it (later digits are dropped).
struct Exact
{
    qint64 mantissa = 0;
    int scale = 0;
};
enum class ReadResult { Number, NotANumber, TooBig };
ReadResult readExact(const QString &text, Exact *value);
// The text's amount in øre, halves away from zero; 0 when it is no number or too big.
qint64 oreOf(const QString &text);

// A tape entry: 2 decimals, blanks between thousands, right-aligned in 16 characters.
QString entryText(qint64 ore);
// An amount label's text: 14 characters, 2 decimals, blanks before the thousands and the
// millions.
QString amountText(qint64 ore);

enum class InputOutcome { Added, Zero, DivideByZero, TooBig };
struct InputResult
{
    InputOutcome outcome = InputOutcome::Zero;
    qint64 ore = 0;
};
// What the typed input adds to the tape, with the tape's current sum for a leading "*" or "/".
InputResult evaluateInput(const QString &input, qint64 sumOre);
QString inputMessage(InputOutcome outcome);

// What "K", "R", "P" and "S" make of the input's number.
QString squareText(const QString &input);
QString rootText(const QString &input);
QString piText();
QString sineText(const QString &input);
// A dropped label's text as an input: blanks out, trailing zeros of a fraction and a bare
// point dropped.
QString droppedText(const QString &labelText);

struct Totals
{
    qint64 sum = 0;
    int count = 0;
    qint64 average = 0;
    QString sumText, averageText, squareText, rootText; // the square's two empty for a negative sum
    QString calcText;
    QString vatText, vatAmountText; // the VAT, and the amount with or without it
    QString vatCaption; // "inkl. mva" or "eks. mva"
};
Totals computeTotals(const Tape &tape, Operation operation, const QString &calcNumber,
                     bool calcPanelShown, bool vatIncluded);

// "Merk min og max": the largest and the smallest entry are unticked.
void untickMinMax(Tape &tape);

// Tape files: the default one, or the one of a digit.
QString tapeFileName(int digit = -1);
// Written whole or not at all; false (after the message) when it cannot be written.
bool saveTape(const Tape &tape, const QString &fileName);
// A missing file leaves the tape alone and answers false; lines whose text is no number are
// left out and named in one message.
bool loadTape(Tape &tape, const QString &fileName);

// The flags stored with the window's placement.
struct Flags
{
    bool averagePanel = false;
    bool vatPanel = false;
    bool calcPanel = false;
    bool vatIncluded = false;
    bool keyboard = false;
    int operation = 0;
    bool microsoftMode = false;
    bool alwaysOnTop = false;
    QString calcNumber;
};
Flags parseFlags(const QString &text);
QString flagsText(const Flags &flags);

} // namespace Kalkulator

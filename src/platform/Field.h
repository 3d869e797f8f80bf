#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <stdexcept>

class Dataset;

// A value that cannot be read or written as the type asked for ("abc" as an integer, a
// date text that is no date). The text is Norwegian and meant for the user: like the
// conversion errors of the original platform it stops the routine that met it and reaches
// the program's exception handler, which shows it.
class ConvertError : public std::runtime_error
{
public:
    explicit ConvertError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Wrong use of a dataset (a field that does not exist, a write outside edit state, a table
// name changed while open). Norwegian text; reaches the program's exception handler.
class DatasetError : public std::runtime_error
{
public:
    explicit DatasetError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// A rule's refusal thrown out of work that holds a transaction: the work stops, and its
// message is told as refusals are (Prompt::refuse).
class RefusalError : public DatasetError
{
public:
    using DatasetError::DatasetError;
};

// Thrown by Dataset::abort() inside a Before-handler: the operation stops and nothing is
// shown. Anywhere else it ends the current event silently, like the original's Abort.
class OperationAborted
{
};

enum class FieldType {
    Unknown,
    String, // char/varchar
    Memo, // text columns
    Integer,
    LargeInt,
    Float, // float, double and decimal columns
    Date,
    DateTime, // datetime and timestamp
    Time,
    Blob // binary columns
};

enum class FieldKind {
    Data, // a column of the dataset's rows
    Calculated, // filled by the dataset's OnCalcFields handler
    Lookup // read from another dataset through a key column
};

// A handle on one field of a dataset's current row (the row being calculated while the
// OnCalcFields handler runs). Cheap to copy; it refers to the field by position, so take a
// fresh one after the dataset is reopened with other columns.
//
// Reading never fails on a null: a null reads as "", 0, 0.0, false or an invalid date.
// MySQL's zero dates read as null ("no date"). Writing needs the dataset in Edit or Insert
// state; typed setters convert to the field's own type and throw ConvertError when that
// is impossible.
class Field
{
public:
    Field() = default;

    bool isValid() const { return m_dataset && m_index >= 0; }
    Dataset *dataset() const { return m_dataset; }
    int index() const { return m_index; }
    QString name() const;
    FieldType type() const;
    FieldKind kind() const;
    // Characters a text column holds (varchar(40): 40), bytes a binary column holds (blob:
    // 65535); 0 for other types and for columns without a practical limit.
    int size() const;
    bool isRequired() const; // NOT NULL column
    // Lookup fields, and columns a query selects from another table than the one it
    // updates, cannot be written.
    bool isReadOnly() const;
    // A column the row rules work out (Dataset::setComputedField): not for typing.
    bool isComputed() const;
    QString displayLabel() const;

    QVariant value() const;
    void setValue(const QVariant &value);
    // The value the row had before the current edit began (the stored value).
    QVariant oldValue() const;
    bool isNull() const;
    void clear();

    QString asString() const;
    void setAsString(const QString &text);
    int asInteger() const; // throws ConvertError for text that is not a whole number
    void setAsInteger(int value);
    qint64 asLargeInt() const;
    void setAsLargeInt(qint64 value);
    double asFloat() const; // throws ConvertError for text that is not a number
    void setAsFloat(double value);
    QDateTime asDateTime() const; // invalid for "no date"
    void setAsDateTime(const QDateTime &value); // an invalid value clears the field
    QDate asDate() const;
    void setAsDate(const QDate &value);
    bool asBoolean() const;
    void setAsBoolean(bool value);
    QByteArray asBytes() const;
    void setAsBytes(const QByteArray &bytes);

    // The text a grid shows: dates as day.month.year, floats with the field's display
    // decimals when set.
    QString displayText() const;

    // Blob and memo fields: the whole file into the field (the dataset must be in edit
    // state), or the field's content into a file. Memo text is read as UTF-8 (Windows-1252
    // when it is not valid UTF-8) and written as UTF-8.
    Result loadFromFile(const QString &path);
    Result saveToFile(const QString &path) const;

private:
    friend class Dataset;
    Field(Dataset *dataset, int index) : m_dataset(dataset), m_index(index) { }

    Dataset *m_dataset = nullptr;
    int m_index = -1;
};

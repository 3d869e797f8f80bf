#pragma once

#include <QGroupBox>
#include <QList>
#include <QString>

#include <utility>

class DataSource;
class QButtonGroup;

// A code of a row as a group of radio buttons, one per code with its caption, bound to an
// integer field; a click puts the row into edit and writes the code (a project's status, a
// deviation's severity).
class CodeRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    CodeRadioGroup(DataSource *source, const QString &field, const QString &title,
                   const QList<std::pair<int, QString>> &choices, QWidget *parent);
    void refresh();
    QButtonGroup *buttons() const { return m_buttons; }

private:
    DataSource *m_source;
    QString m_field;
    QButtonGroup *m_buttons;
};

/*
 * Binds a group of radio buttons to an integer field. Each choice's code is its button's id, and a
 * click puts the row into edit and writes that code. refresh checks the button whose id equals the
 * stored code; it runs whenever the source's data or state changes.
 */
#include "core/ui/CodeRadioGroup.h"

#include "platform/DataSource.h"
#include "platform/Dataset.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

CodeRadioGroup::CodeRadioGroup(DataSource *source, const QString &field, const QString &title,
                               const QList<std::pair<int, QString>> &choices, QWidget *parent)
    : QGroupBox(title, parent), m_source(source), m_field(field)
{
    setObjectName(QStringLiteral("StatusGroup"));
    m_buttons = new QButtonGroup(this);
    auto *layout = new QVBoxLayout(this);
    for (const auto &[code, caption] : choices) {
        auto *b = new QRadioButton(caption, this);
        m_buttons->addButton(b, code);
        layout->addWidget(b);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int code) {
        Dataset *ds = m_source ? m_source->dataset() : nullptr;
        // When there is no row to write to, or the edit is refused, refresh puts the checks back
        // to the stored code, so the click leaves no false choice shown.
        if (!ds || !ds->isActive() || ds->isEmpty() || !ds->edit()) {
            refresh();
            return;
        }
        ds->fieldByName(m_field).setAsInteger(code);
    });
    if (source) {
        connect(source, &DataSource::dataChanged, this, [this] { refresh(); });
        connect(source, &DataSource::stateChanged, this, [this] { refresh(); });
    }
}

void CodeRadioGroup::refresh()
{
    Dataset *ds = m_source ? m_source->dataset() : nullptr;
    const int code =
            ds && ds->isActive() && !ds->isEmpty() ? ds->fieldByName(m_field).asInteger() : 0;
    // An exclusive group cannot uncheck its checked button, so exclusivity is off while a code
    // that no choice has (0 when there is no row) leaves every button unchecked.
    m_buttons->setExclusive(false);
    for (QAbstractButton *b : m_buttons->buttons())
        b->setChecked(m_buttons->id(b) == code);
    m_buttons->setExclusive(true);
}

/*
 * Lets the user tick active users for a persons field, using the shared SelectedPersons text as
 * both input and result. SelectPersons loads that text from the dataset, runs the picker modally
 * and writes the text back into the field. formShow lists the users under the active-user filter
 * and ticks those whose initials occur in the text. HentPersonerClick rebuilds the text from the
 * ticked rows, then closes. m_shown holds each listed row's initials in list order, so list row i
 * and m_shown entry i always describe the same user.
 */
#include "admin/ui/PersonsSelect.h"

#include "admin/UserList.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

QString SelectedPersons;

namespace {

const QString PersonsSelectPlacementName = QStringLiteral("PersonsSelectForm");

} // namespace

TPersonsSelectForm::TPersonsSelectForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("PersonsSelectForm"));
    setWindowTitle(QStringLiteral("Velg ansatte ..."));
    const ClosableFrame frame =
            buildClosableFrame(this, scaledPixels(3, this), QStringLiteral("Involverte"));
    MainPanel = frame.caption;
    auto *layout = new QVBoxLayout(frame.body);
    CheckList = new QListWidget(frame.body);
    CheckList->setObjectName(QStringLiteral("CheckListBox1"));
    layout->addWidget(CheckList, 1);
    HentButton = new QPushButton(QStringLiteral("Hent personer"), frame.body);
    HentButton->setObjectName(QStringLiteral("HentButton"));
    connect(HentButton, &QPushButton::clicked, this, &TPersonsSelectForm::HentPersonerClick);
    layout->addWidget(HentButton);
    resize(scaledPixels(300, this), scaledPixels(420, this));
}

void TPersonsSelectForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    paintPanel(this, DesktopColorFrame);
    RestoreWindowPlacement(this, PersonsSelectPlacementName, QStringLiteral("OnlyPos"));
    // The list and m_shown are emptied together so their indexes stay paired; the early returns
    // below leave both empty.
    CheckList->clear();
    m_shown.clear();
    Dataset *users = DatabaseModule ? DatabaseModule->UserTable : nullptr;
    if (!users)
        return;
    SetSharedFilter(users, UserActiveFilter());
    if (!OpenLookupList(*DatabaseModule, users))
        return;
    // SelectedPersons must be set before the form is shown, since the ticks are read from it here.
    const QStringList chosen = PersonsEntries(SelectedPersons);
    const Field initials = users->fieldByName(QStringLiteral("initials"));
    const Field name = users->fieldByName(QStringLiteral("realname"));
    const int count = users->recordCount();
    for (int row = 0; row < count; ++row) {
        const QString ini = users->valueAt(row, initials.index()).toString();
        auto *item = new QListWidgetItem(ini + QStringLiteral(", ") +
                                                 users->valueAt(row, name.index()).toString(),
                                         CheckList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Empty initials are never ticked, even when the persons text holds an empty entry.
        item->setCheckState(!ini.isEmpty() && chosen.contains(ini) ? Qt::Checked : Qt::Unchecked);
        // Appended for every row, empty initials included, so that m_shown stays the same length
        // as the list.
        m_shown << ini;
    }
}

void TPersonsSelectForm::formClose()
{
    SaveWindowPlacement(this, PersonsSelectPlacementName, QString());
}

void TPersonsSelectForm::HentPersonerClick()
{
    QStringList ticked;
    for (int i = 0; i < CheckList->count(); ++i) {
        // A ticked row with empty initials adds nothing to the result.
        if (CheckList->item(i)->checkState() == Qt::Checked && !m_shown.at(i).isEmpty())
            ticked << m_shown.at(i);
    }
    // The previous text and every shown initial go in with the ticks; what survives from the
    // previous text is PickedPersonsText's rule.
    SelectedPersons = PickedPersonsText(ticked, m_shown, SelectedPersons);
    close();
}

void SelectPersons(Dataset *dataset)
{
    if (!dataset || !dataset->isActive() || !DatabaseModule)
        return;
    // Read before the form exists, because the form's formShow ticks from SelectedPersons.
    SelectedPersons = dataset->fieldByName(QStringLiteral("persons")).asString();
    {
        // The form lives only in this block and is gone before the dataset is touched.
        TPersonsSelectForm form;
        form.showModal();
    }
    // Closing the picker without a choice leaves SelectedPersons as read, so the same text is
    // written back; when the row cannot enter edit, the field is left untouched.
    if (!dataset->isEditing() && !dataset->edit())
        return;
    dataset->fieldByName(QStringLiteral("persons")).setAsString(SelectedPersons);
}

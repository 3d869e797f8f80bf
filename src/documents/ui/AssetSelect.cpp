/*
 * Runs a modal picker over the shared AssetTable dataset, so that an equipment id can be chosen
 * and returned to the caller. The constructor builds a caption strip, a search strip and a
 * two-column grid bound to that dataset. Any edit to the search text, or a click on either
 * checkbox, filters the dataset again through SetSharedFilter. showEvent restores the last search
 * and applies it, and hideEvent stores the search and sets the shared filter back to "status<5".
 * The dialog's result code carries the choice. PickAsset checks read access first, then runs the
 * one instance EnsureAssetSelectForm keeps.
 */
#include "documents/ui/AssetSelect.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "documents/AssetList.h"
#include "platform/Dataset.h"
#include "trade/ui/TradeList.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TAssetSelectForm *AssetSelectForm = nullptr;

namespace {

Dataset *assetSelectAssetTable()
{
    // Null while DatabaseModule is absent, so every caller checks the result before touching it.
    return DatabaseModule ? DatabaseModule->AssetTable : nullptr;
}

} // namespace

TAssetSelectForm::TAssetSelectForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("AssetSelectForm"));
    setWindowTitle(QStringLiteral("Velg utstyr"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Velg utstyr"));
    MainPanel->menuButton()->hide();
    CloseImage = MainPanel->addCloseButton(QStringLiteral("CloseImage"));
    // done(0) makes exec return 0, which PickAsset reports as no choice.
    connect(CloseImage, &QToolButton::clicked, this, [this] { done(0); });
    layout->addWidget(MainPanel);

    SearchPanel = new QFrame(this);
    SearchPanel->setObjectName(QStringLiteral("SearchPanel"));
    auto *strip = new QHBoxLayout(SearchPanel);
    auto *label = new QLabel(QStringLiteral("Søk:"), SearchPanel);
    SearchEdit = new QLineEdit(SearchPanel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    label->setBuddy(SearchEdit);
    MineCheck = new QCheckBox(QStringLiteral("Mine"), SearchPanel);
    MineCheck->setObjectName(QStringLiteral("MineCheck"));
    InvolvedCheck = new QCheckBox(QStringLiteral("Involvert"), SearchPanel);
    InvolvedCheck->setObjectName(QStringLiteral("InvolvedCheck"));
    strip->addWidget(label);
    strip->addWidget(SearchEdit, 1);
    strip->addWidget(MineCheck);
    strip->addWidget(InvolvedCheck);
    layout->addWidget(SearchPanel);
    // textChanged fires on every keystroke, so the grid narrows while typing; the checkboxes use
    // clicked, which programmatic setChecked does not emit.
    connect(SearchEdit, &QLineEdit::textChanged, this, &TAssetSelectForm::applyFilter);
    connect(MineCheck, &QCheckBox::clicked, this, &TAssetSelectForm::applyFilter);
    connect(InvolvedCheck, &QCheckBox::clicked, this, &TAssetSelectForm::applyFilter);

    // The grid shows the same AssetTable dataset other lists use, which is why hideEvent restores
    // the shared filter.
    Grid = new TradeListGrid(
            assetSelectAssetTable(), QStringLiteral("DBGrid1"),
            {{"assetnumber", "Utstyrnummer", 160}, {"assetname", "Utstyrnavn", 260}}, this);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &TAssetSelectForm::ChooseCurrent);
    layout->addWidget(Grid, 1);
    resize(scaledPixels(480, this), scaledPixels(520, this));
}

TAssetSelectForm::~TAssetSelectForm()
{
    // Clears the global only when it still points at this instance.
    if (AssetSelectForm == this)
        AssetSelectForm = nullptr;
}

void TAssetSelectForm::applyFilter()
{
    Dataset *ds = assetSelectAssetTable();
    if (!ds || !DatabaseModule)
        return;
    SetSharedFilter(ds,
                    AssetSelectFilter(SearchEdit->text(), MineCheck->isChecked(),
                                      InvolvedCheck->isChecked(), CurrentUserId, UserInitials));
    // The filter is set before an inactive dataset is opened; an already active one is not
    // reopened.
    if (!ds->isActive())
        DatabaseModule->TableOpen(ds, false, false);
}

void TAssetSelectForm::ChooseCurrent()
{
    Dataset *ds = assetSelectAssetTable();
    // Without an active, non-empty dataset there is no current row, so the dialog stays open.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // The id becomes exec's return value; PickAsset counts only values above 0 as a choice.
    done(ds->fieldByName(QStringLiteral("id")).asInteger());
}

void TAssetSelectForm::showEvent(QShowEvent *event)
{
    {
        // Muting SearchEdit stops textChanged while the stored text is restored, so applyFilter
        // runs once below, after all three controls hold their stored values.
        const QSignalBlocker quiet(SearchEdit);
        MineCheck->setChecked(RegReadBool(QStringLiteral("AssetSelectMine")));
        InvolvedCheck->setChecked(RegReadBool(QStringLiteral("AssetSelectInvolved")));
        SearchEdit->setText(RegReadString(QStringLiteral("AssetSelectText")));
    }
    // Focusing and selecting the remembered text lets the user type over it at once.
    SearchEdit->setFocus();
    SearchEdit->selectAll();
    PaintCaptionPanel(MainPanel);
    paintPanel(SearchPanel, DesktopColorDetailPanel);
    applyFilter();
    QDialog::showEvent(event);
}

void TAssetSelectForm::hideEvent(QHideEvent *event)
{
    // The list shares the dataset: it shows available equipment again.
    if (Dataset *ds = assetSelectAssetTable())
        SetSharedFilter(ds, QStringLiteral("status<5"));
    // These are the keys showEvent reads, so the search carries over to the next pick.
    RegWriteBool(QStringLiteral("AssetSelectMine"), MineCheck->isChecked());
    RegWriteBool(QStringLiteral("AssetSelectInvolved"), InvolvedCheck->isChecked());
    RegWriteString(QStringLiteral("AssetSelectText"), SearchEdit->text());
    QDialog::hideEvent(event);
}

TAssetSelectForm *EnsureAssetSelectForm()
{
    if (!AssetSelectForm) {
        AssetSelectForm = new TAssetSelectForm;
        // The callback nulls the global alongside deletion at quit, as the destructor does.
        DeleteAtQuit(AssetSelectForm, [] { AssetSelectForm = nullptr; });
    }
    return AssetSelectForm;
}

int PickAsset()
{
    // Refused before the picker shows, as the lists are.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("asset")))
        return 0;
    // Any result of 0 or below, from the close button or a reject, becomes 0.
    const int id = EnsureAssetSelectForm()->exec();
    return id > 0 ? id : 0;
}

void PickAssetInto(Dataset *row, const QString &field)
{
    // edit() puts the row in edit mode first; a row that cannot be edited ends here before the
    // picker shows.
    if (!row || !row->isActive() || !row->edit())
        return;
    const int id = PickAsset();
    // edit() is called again after the modal picker returns, and the field is written only if that
    // succeeds and an id was chosen; a cancelled pick leaves the field unchanged.
    if (id != 0 && row->edit())
        row->fieldByName(field).setAsInteger(id);
}

/*
 * Builds the list and card windows that register screens share, plus two steps that work on any
 * register table. The list lays a read-only grid over a DatasetModel and keeps the grid's current
 * row and the dataset's current row in step both ways; m_syncing stops each side from echoing the
 * other's move back. The card puts its fields in a scrolling body under a caption with save and
 * cancel pictures. Its pop-up entries are fired by keys pressed anywhere in the card, through
 * keyPressEvent and an event filter on the fields. LocateRegisterRow and OpenRowWebAddress stand
 * apart from both windows.
 */
#include "registers/ui/RegisterWindows.h"

#include "core/DataUnit.h"
#include "core/MainUnit.h"
#include "core/PostalCodes.h"
#include "core/WebLinks.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/ListMenu.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/RowsOnReturn.h"
#include "registers/CompanyList.h"
#include "registers/CompanySelect.h"
#include "registers/ui/PostalCodes.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

// ---------------------------------------------------------------- the list

TRegisterListForm::TRegisterListForm(Dataset *dataset, const QString &objectName,
                                     const QString &caption, const QString &gotoField,
                                     QWidget *parent)
    : BvWindow(parent), m_dataset(dataset), m_gotoField(gotoField)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    layout->addWidget(MainPanel);

    SortPanel = new QFrame(this);
    SortPanel->setObjectName(QStringLiteral("SortPanel"));
    SortPanel->setAutoFillBackground(true);
    auto *strip = new QHBoxLayout(SortPanel);
    const int margin = scaledPixels(4, this);
    strip->setContentsMargins(margin, margin, margin, margin);
    GotoEdit = new QLineEdit(SortPanel);
    GotoEdit->setObjectName(QStringLiteral("GotoEdit"));
    GotoEdit->setMaximumWidth(scaledPixels(200, this));
    connect(GotoEdit, &QLineEdit::textEdited, this, &TRegisterListForm::GotoEditChange);
    connect(GotoEdit, &QLineEdit::returnPressed, this, &TRegisterListForm::GotoEditEnter);
    strip->addWidget(GotoEdit);
    InfoLabel = new QLabel(SortPanel);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    strip->addWidget(InfoLabel, 1);
    layout->addWidget(SortPanel);

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setWordWrap(false);
    Grid->verticalHeader()->hide();
    Grid->verticalHeader()->setDefaultSectionSize(scaledPixels(22, this));
    Grid->horizontalHeader()->setSectionsClickable(true);
    Grid->installEventFilter(this);
    connect(Grid, &QTableView::doubleClicked, this, [this] { OpenRowClick(); });
    layout->addWidget(Grid, 1);
    // Must come after Grid exists: setModel gives the grid its model and then connects to the
    // selection model that this creates.
    setModel(new DatasetModel(dataset, this));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));

    if (dataset) {
        // Only a change with a negative field index moves the grid's selection. A change to a
        // single field leaves the selection alone.
        connect(dataset, &Dataset::dataChanged, this, [this](int field) {
            if (field < 0)
                showCurrentRow();
        });
        connect(dataset, &Dataset::stateChanged, this, &TRegisterListForm::showCurrentRow);
        connect(dataset, &Dataset::resetDone, this, &TRegisterListForm::showCurrentRow);
    }
    resize(scaledPixels(900, this), scaledPixels(560, this));
}

// The model is made read-only, so grid edits never write through the model. setModel also connects
// to the selection model the grid makes for this model, because a new model brings a new selection
// model.
void TRegisterListForm::setModel(DatasetModel *model)
{
    m_model = model;
    m_model->setEditable(false);
    Grid->setModel(m_model);
    KeepRowsBeforeInReach(Grid);
    RereadRowsOnReturn(Grid);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    currentRowMoved(current.row());
            });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TRegisterListForm::showCurrentRow);
}

void TRegisterListForm::setColumns(const QList<RegisterColumn> &columns)
{
    // Column i of the model is entry i of the list: field names are taken as Latin-1, titles as
    // UTF-8, and each width goes to the same index.
    QStringList fields;
    for (const RegisterColumn &c : columns)
        fields << QString::fromLatin1(c.field);
    m_model->setColumns(fields);
    for (int i = 0; i < columns.size(); ++i) {
        m_model->setColumnTitle(i, QString::fromUtf8(columns.at(i).title));
        SetGridColumnWidth(Grid, i, columns.at(i).width);
    }
}

bool TRegisterListForm::hasRow() const
{
    return m_dataset && m_dataset->isActive() && !m_dataset->isEmpty();
}

QAction *TRegisterListForm::addEntry(QMenu *menu, const char *name, const char *text,
                                     const QKeySequence &keys, std::function<void()> handler)
{
    return addMenuEntry(this, menu, QString::fromLatin1(name), QString::fromUtf8(text), keys,
                        std::move(handler));
}

void TRegisterListForm::Ny1Click()
{
    // The card opens only when the list's rows could be opened and the insert was accepted; a
    // refusal at either step leaves the list as it was.
    if (!listRowsOpen(m_dataset, this) || !m_dataset->insert())
        return;
    openCard();
}

void TRegisterListForm::Rediger1Click()
{
    if (hasRow())
        openCard();
}

void TRegisterListForm::OpenRowClick()
{
    if (hasRow())
        openRow();
}

void TRegisterListForm::Slett1Click()
{
    if (hasRow())
        m_dataset->deleteRecord();
}

void TRegisterListForm::Oppdater1Click()
{
    refreshListRows(m_dataset, this);
}

void TRegisterListForm::GotoEditChange(const QString &text)
{
    if (!m_dataset || !m_dataset->isActive())
        return;
    // FindRowByPrefix counts rows from 0 while setRecNo counts from 1, so a match at row 3 makes
    // record 4 current. A result of -1 leaves the current row where it was.
    const int row = FindRowByPrefix(m_dataset, m_gotoField, text);
    if (row >= 0)
        m_dataset->setRecNo(row + 1);
}

void TRegisterListForm::GotoEditEnter()
{
    const QString text = GotoEdit->text();
    // Empty text skips the search and opens the row that is already current.
    const int row = text.isEmpty() ? -1 : GotoRow(m_dataset, m_gotoField, text);
    if (row >= 0 && m_dataset->currentRow() != row)
        m_dataset->setRecNo(row + 1);
    // A non-empty text with no matching row asks findOutsideList. This base version refuses and
    // returns false, so no card opens on whatever row happened to be current.
    if (!text.isEmpty() && row < 0 && !findOutsideList(text))
        return;
    OpenRowClick();
}

bool TRegisterListForm::findOutsideList(const QString &text)
{
    Prompt::refuse(NothingFoundInListText(text));
    return false;
}

void TRegisterListForm::showCurrentRow()
{
    // Runs in the dataset-to-grid direction, and returns at once while currentRowMoved is pushing
    // the grid's row into the dataset.
    if (m_syncing || !m_dataset || !m_dataset->isActive())
        return;
    const int row = m_dataset->currentRow();
    // Returns when the row is not in the model yet, or the grid already stands on it, so no
    // selection signal fires needlessly.
    if (row < 0 || row >= m_model->rowCount() || Grid->currentIndex().row() == row)
        return;
    // Set around setCurrentIndex so that the resulting currentRowChanged does not call setRecNo on
    // the dataset again.
    m_syncing = true;
    // Keeps the grid's current column, falling back to column 0 when the grid has none.
    const QModelIndex index = m_model->index(row, qMax(0, Grid->currentIndex().column()));
    Grid->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Grid->scrollTo(index);
    m_syncing = false;
}

void TRegisterListForm::postGridEdit()
{
    if (!m_dataset || !m_dataset->isEditing())
        return;
    const Result r = m_dataset->post();
    // The Result from post is shown only when the dataset did not report the error itself, so a
    // refusal is never shown twice.
    if (!m_dataset->reportErrors())
        Prompt::failure(r);
}

void TRegisterListForm::currentRowMoved(int row)
{
    // Runs in the grid-to-dataset direction. It ignores moves made by showCurrentRow and moves to
    // the row the dataset already stands on.
    if (m_syncing || !m_dataset || !m_dataset->isActive() || m_dataset->currentRow() == row)
        return;
    // A new row belongs to its card until saved or cancelled: the grid's selection moving while
    // the row is dropped must not cancel it a second time.
    if (m_dataset->state() == Dataset::State::Insert)
        return;
    m_syncing = true;
    m_dataset->setRecNo(row + 1);
    m_syncing = false;
    // The dataset may refuse the move. The grid is then put back on the dataset's row, queued so
    // that it runs after the selection change in progress has finished.
    if (m_dataset->currentRow() != row)
        QMetaObject::invokeMethod(this, &TRegisterListForm::showCurrentRow, Qt::QueuedConnection);
}

void TRegisterListForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

bool TRegisterListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only a bare Return or Enter opens the row and is consumed; with a modifier held the key
        // reaches the grid as usual.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            OpenRowClick();
            return true;
        }
    }
    return BvWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- the card

TRegisterCardForm::TRegisterCardForm(Dataset *dataset, DataSource *source,
                                     const QString &objectName, const QString &caption,
                                     QWidget *parent)
    : BvWindow(parent), m_dataset(dataset), m_source(source)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CardCaption(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    connect(MainPanel->saveButton(), &QToolButton::clicked, this, &TRegisterCardForm::Lagre1Click);
    connect(MainPanel->cancelButton(), &QToolButton::clicked, this,
            &TRegisterCardForm::Avbryt1Click);
    layout->addWidget(MainPanel);
    // The fields scroll where the screen is too small for them.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("BodyScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    m_body = new QWidget(scroll);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each shortcut is limited to the menu widget itself. Keys typed in the card reach these
    // actions through TriggerMenuShortcut in keyPressEvent and eventFilter instead.
    auto add = [this](const char *name, const char *text, const QKeySequence &keys,
                      void (TRegisterCardForm::*handler)()) {
        QAction *a = PopupMenu1->addAction(QString::fromUtf8(text));
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, handler);
    };
    add("Lagre1", "Lagre", QKeySequence(Qt::CTRL | Qt::Key_S), &TRegisterCardForm::Lagre1Click);
    add("Avbryt1", "Avbryt", QKeySequence(Qt::CTRL | Qt::Key_Z), &TRegisterCardForm::Avbryt1Click);
    add("NyPost1", "Ny post", QKeySequence(Qt::CTRL | Qt::Key_N), &TRegisterCardForm::NyPost1Click);
    add("ForrigePost1", "Forrige post", QKeySequence(Qt::Key_PageUp),
        &TRegisterCardForm::ForrigePost1Click);
    add("NestePost1", "Neste post", QKeySequence(Qt::Key_PageDown),
        &TRegisterCardForm::NestePost1Click);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TRegisterCardForm::updatePopupEntries);
    if (source) {
        connect(source, &DataSource::stateChanged, this, &TRegisterCardForm::UpdateButtons);
        // An invalid field stands for a change of the whole row; that, or a change of "id",
        // refreshes the caption.
        connect(source, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid() || field.name() == QLatin1String("id"))
                updateCaption();
        });
    }
}

bool TRegisterCardForm::hasRow() const
{
    return m_dataset && m_dataset->isActive() && !m_dataset->isEmpty();
}

int TRegisterCardForm::currentId() const
{
    // 0 stands for no row; the "id" field is not read then.
    if (!hasRow())
        return 0;
    return m_dataset->fieldByName(QStringLiteral("id")).asInteger();
}

void TRegisterCardForm::UpdateButtons()
{
    MainPanel->showEditButtons(m_dataset && m_dataset->isEditing());
    updateCaption();
}

void TRegisterCardForm::updatePopupEntries()
{
    const bool editing = m_dataset && m_dataset->isEditing();
    // Finds actions by the object names given in the constructor: saving and cancelling only while
    // editing, a new row only while not.
    for (const char *name : {"Lagre1", "Avbryt1"})
        PopupMenu1->findChild<QAction *>(QString::fromLatin1(name))->setEnabled(editing);
    PopupMenu1->findChild<QAction *>(QStringLiteral("NyPost1"))->setEnabled(!editing);
}

void TRegisterCardForm::Lagre1Click()
{
    if (m_dataset && m_dataset->isEditing())
        m_dataset->post();
}

void TRegisterCardForm::Avbryt1Click()
{
    if (!m_dataset || !m_dataset->isEditing())
        return;
    // Read before cancel, which ends the edit. A cancelled new row leaves nothing for the card to
    // show, so the card closes.
    const bool inserting = m_dataset->state() == Dataset::State::Insert;
    m_dataset->cancel();
    if (inserting)
        close();
}

bool TRegisterCardForm::settleEdit()
{
    if (!m_dataset || !m_dataset->isEditing())
        return true;
    // A yes answer posts the row. A refused post leaves the dataset editing, and false then keeps
    // the card open. A no answer cancels, and for a new row that cancel already closes the card.
    if (Prompt::askYesNo(QStringLiteral("Vil du lagre endringene?"), true)) {
        Lagre1Click();
        return !m_dataset->isEditing();
    }
    Avbryt1Click();
    return true;
}

void TRegisterCardForm::escapeClose()
{
    // isVisible guards against a second close when settleEdit's cancel of a new row has already
    // closed the card.
    if (settleEdit() && isVisible())
        close();
}

bool TRegisterCardForm::formCloseQuery()
{
    // Asked only on Escape, a card closed by its close picture left its edit pending, and it
    // opened again on the unsaved row.
    return savesOnClose() || settleEdit();
}

void TRegisterCardForm::NyPost1Click()
{
    if (m_dataset && m_dataset->isActive())
        m_dataset->insert();
}

void TRegisterCardForm::ForrigePost1Click()
{
    if (hasRow())
        m_dataset->prior();
}

void TRegisterCardForm::NestePost1Click()
{
    if (hasRow())
        m_dataset->next();
}

void TRegisterCardForm::PostalCodeExit(DbEdit *postalCode)
{
    if (!m_dataset || !m_dataset->isEditing())
        return;
    const QString code = postalCode->text();
    // Only a code of exactly four characters is looked up; any other length leaves the city
    // untouched.
    if (code.size() != 4)
        return;
    bool fileRead = false;
    const QString place = PostalPlace(code, &fileRead);
    // The city is written only when the postal file could be read.
    if (fileRead)
        m_dataset->fieldByName(QStringLiteral("city")).setAsString(place);
}

CardFieldPanel *TRegisterCardForm::addFieldPanel()
{
    // The layout is set on the body and the panel gets all its stretch.
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new CardFieldPanel(QStringLiteral("FieldPanel"), 2, m_body);
    layout->addWidget(panel, 1);
    return panel;
}

void TRegisterCardForm::addPostalFields(CardFieldPanel *panel, int column)
{
    PostalCodeEdit = cardEdit(m_source, QStringLiteral("postalcode"),
                              QStringLiteral("PostalCodeEdit"), panel);
    connect(PostalCodeEdit, &QLineEdit::editingFinished, this,
            [this] { PostalCodeExit(PostalCodeEdit); });
    QToolButton *postal = cardTextButton(QStringLiteral("PostalCodeButton"), QStringLiteral("?"),
                                         QStringLiteral("Postnummer"), panel);
    connect(postal, &QToolButton::clicked, this,
            [this] { ShowPostnummerForm(PostalCodeEdit->text()); });
    panel->addField(column, QStringLiteral("Postnr.:"), PostalCodeEdit, {postal});
    CityEdit = cardEdit(m_source, QStringLiteral("city"), QStringLiteral("CityEdit"), panel);
    panel->addField(column, QStringLiteral("Poststed:"), CityEdit);
}

void TRegisterCardForm::watchKeys()
{
    // Only widgets in the body at the time of the call get the filter, so the card's fields must
    // already be built.
    const QList<QWidget *> fields = m_body->findChildren<QWidget *>();
    for (QWidget *field : fields)
        field->installEventFilter(this);
}

void TRegisterCardForm::keyPressEvent(QKeyEvent *event)
{
    // Brings the entries' enabled state up to date before the key is matched against the menu's
    // shortcuts.
    updatePopupEntries();
    if (TriggerMenuShortcut(PopupMenu1, event)) {
        event->accept();
        return;
    }
    BvWindow::keyPressEvent(event);
}

void TRegisterCardForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

bool TRegisterCardForm::eventFilter(QObject *watched, QEvent *event)
{
    // Handles key presses only from widgets inside this card's own window; a shortcut that fires
    // consumes the key.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        updatePopupEntries();
        if (TriggerMenuShortcut(PopupMenu1, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return BvWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- shared steps

bool LocateRegisterRow(Dataset *table, int id)
{
    // A missing table, no database module or an id that is 0 or below gives false without touching
    // any table.
    if (!table || !DatabaseModule || id <= 0)
        return false;
    // The card opened on the row forgets what it noted; another card on the dataset keeps its
    // own row.
    AnnounceViewChange(table);
    // The contact query is opened and reopened through the module, with its own where text; any
    // other table is opened with TableOpen and cleared through its filter.
    const bool contacts = table == DatabaseModule->ContactQuery;
    if (!table->isActive()) {
        if (contacts)
            DatabaseModule->ReopenContactQuery();
        else
            DatabaseModule->TableOpen(table, false, false);
    }
    // The first search keeps the table's current filter. Only when the id is hidden is the filter
    // emptied and the search run once more, so a row that does not exist at all ends in false with
    // the filter gone.
    if (table->locate(QStringLiteral("id"), id))
        return true;
    if (contacts) {
        ContactWhere.clear();
        DatabaseModule->ReopenContactQuery();
    } else {
        table->setFilterSql(QString());
    }
    return table->locate(QStringLiteral("id"), id);
}

void OpenRowWebAddress(const QString &address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return;
    // A bare host name is a web address, as the browser would take it.
    const QString url =
            trimmed.contains(QLatin1String("://")) ? trimmed : QStringLiteral("http://") + trimmed;
    // The check runs on the completed address, but the warning shows the text as the user typed
    // it.
    if (!IsWebAddress(url)) {
        Prompt::message(NotWebAddressText(trimmed), QString(), MessageKind::Warning);
        return;
    }
    OpenWebPage(url);
}

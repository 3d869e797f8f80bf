/*
 * Builds the card windows for trade documents of a TradeKind, plus a memo window bound to a
 * document's text. TTradeCardWindow stacks a caption, the standard and extended head panels made
 * by buildHead and buildExtended, a toolbar strip and an items grid over the module's shared item
 * query; the add*Field helpers create data-bound head fields on m_source. A head change goes
 * through followHead to sourceDataChanged and then to one queued runIdCheck. A saved or removed
 * line goes through queueTotals, which holds recalcTotals back while a modal dialog is open. While
 * another window's row occupies the shared head dataset, the card ignores head changes and keeps
 * m_shownId. The expected order of calls is constructor, buildCard, the subclass fields,
 * finishCard; a showing ends in finishShow and a close in closeCard.
 */
#include "trade/ui/TradeCard.h"

#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/HeldLines.h"
#include "core/ItemsReadInStep.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/Docking.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/ContactList.h"
#include "trade/ItemsMenu.h"
#include "trade/OrderData.h"
#include "trade/ui/IncoTerms.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsMenu.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

// ---------------------------------------------------------------- TTradeMemoWindow

TTradeMemoWindow::TTradeMemoWindow(const QString &objectName, const QString &caption,
                                   DataSource *source, QWidget *parent)
    : BvWindow(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    // The memo has no menu, and the caption is centred between two stretches, with the close
    // button at the right end.
    MainPanel->menuButton()->hide();
    MainPanel->contentLayout()->addStretch(1);
    MainPanel->setCaption(caption);
    MainPanel->captionLabel()->setAlignment(Qt::AlignCenter);
    MainPanel->contentLayout()->addStretch(1);
    BackButton = new QToolButton(MainPanel);
    BackButton->setObjectName(QStringLiteral("BackButton"));
    BackButton->setAutoRaise(true);
    BackButton->setToolTip(QStringLiteral("Lukk"));
    BackButton->setFocusPolicy(Qt::NoFocus);
    const int glyph = scaledPixels(24, this);
    BackButton->setIconSize(QSize(glyph, glyph));
    BackButton->setIcon(bvIcon(QStringLiteral("window-close")));
    MainPanel->contentLayout()->addWidget(BackButton);
    connect(BackButton, &QToolButton::clicked, this, &QWidget::close);
    // Double-clicking the caption docks the memo to the right side of the main window. The close
    // button is hidden while docked and shown again in formClose.
    connect(MainPanel, &CaptionPanel::doubleClicked, this, [this] {
        BackButton->hide();
        DockIntoMainWindow(this, DockSite::Right);
    });
    layout->addWidget(MainPanel);

    // Edits the source's object_text field. The scroll bar is always on, so the text width does
    // not shift when it fills up.
    Memo = new DbMemo(source, QStringLiteral("object_text"), this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo, 1);
    resize(scaledPixels(950, this), scaledPixels(400, this));
}

void TTradeMemoWindow::formShow()
{
    RestoreWindowPlacement(this, objectName(), WindowModeName);
    // After the placement is restored, the width is forced back to 950 scaled pixels; only the
    // saved height is kept.
    resize(scaledPixels(950, this), height());
    paintPanel(this, DesktopColorFormBackground);
    PaintCaptionPanel(MainPanel);
}

void TTradeMemoWindow::formClose()
{
    // Brings back the close button hidden by docking, so the next undocked showing has it.
    BackButton->show();
    SaveWindowPlacement(this, objectName(), WindowModeName);
}

// ---------------------------------------------------------------- TTradeCardWindow

TTradeCardWindow::TTradeCardWindow(TradeKind kind, DataSource *source, const QString &objectName,
                                   const QString &caption, QWidget *parent)
    : BvWindow(parent), m_source(source), m_kind(kind)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    MainPanel = new CardCaption(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    // The caption's menu, save and cancel buttons lead to Image4Click, Lagre1Click and
    // Avbryt1Click.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image4"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, [this] { Image4Click(); });
    connect(MainPanel->saveButton(), &QToolButton::clicked, this, [this] { Lagre1Click(); });
    connect(MainPanel->cancelButton(), &QToolButton::clicked, this, [this] { Avbryt1Click(); });
}

TTradeCardWindow::~TTradeCardWindow()
{
    // Removes this kind's closer, so nothing later calls close on a destroyed window. The shared
    // items menu is detached from the grid.
    SetTradeCardCloser(m_kind, nullptr);
    if (m_grid)
        ItemsPopupMenu()->detachFrom(m_grid);
}

// Called once after construction. buildHead and buildExtended must leave StdPanel and ExtPanel
// set, because they are added to the layout right after each call.
void TTradeCardWindow::buildCard(const QString &gridName, const QList<ItemsGridColumn> &columns,
                                 ItemsFrameHost host)
{
    TDatabaseModule *m = DatabaseModule;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MainPanel);
    buildHead();
    layout->addWidget(StdPanel);
    buildExtended();
    layout->addWidget(ExtPanel);

    ItemsButtonsPanel = new QWidget(this);
    ItemsButtonsPanel->setObjectName(QStringLiteral("ItemsButtonsFram1"));
    ItemsButtonsPanel->setAutoFillBackground(true);
    m_toolbarSlot = new QHBoxLayout(ItemsButtonsPanel);
    m_toolbarSlot->setContentsMargins(0, 0, 0, 0);
    m_toolbarSlot->setSpacing(0);
    // The minimum height keeps the toolbar strip visible as a band under the head panels.
    ItemsButtonsPanel->setMinimumHeight(scaledPixels(4, this));
    layout->addWidget(ItemsButtonsPanel);

    // Without a database module the grid gets no source.
    m_grid = new TItemsGrid(m ? m->ItemsSource : nullptr, gridName, this);
    m_grid->setGridColumns(columns);
    // The order's grid sorts a title click by line code and code; the other documents by the
    // clicked field itself.
    if (m_kind != TradeKind::Order)
        m_grid->setOrderForColumn(DocumentItemsOrderForColumn);
    // The grid's tender tag is read from the head's object_tag each time it is asked for, or 0
    // without a head.
    m_grid->setTenderTag([this] {
        return hasHead() ? head()->fieldByName(QStringLiteral("object_tag")).asInteger() : 0;
    });
    // The items popup menu is shared: it is attached here and detached in the destructor.
    ItemsPopupMenu()->attachTo(m_grid);
    layout->addWidget(m_grid, 1);

    ItemsButtons = new TItemsButtonsFram(ItemsButtonsPanel);
    m_toolbarSlot->addWidget(ItemsButtons);
    ItemsButtons->attach(m_grid, host);
    // The head's sums follow what the toolbar did to its lines.
    connect(ItemsButtons, &TItemsButtonsFram::linesChanged, this, [this] {
        // Recalculated only while a document of this kind with an id above 0 is current.
        if (*TradeKindOf(m_kind).currentId > 0)
            recalcTotals();
    });
    if (m) {
        // A line saved or deleted in the grid (or by a menu command) changes the sums.
        Dataset *items = m->ItemsQuery;
        // Totals are queued only when an active query leaves editing, which happens after a post
        // or a cancel. m_linesEditing holds the previous state: Edit to Browse queues once, Browse
        // to Browse does nothing.
        connect(items, &Dataset::stateChanged, this, [this, items] {
            const bool editing = items->isEditing();
            if (m_linesEditing && !editing && items->isActive())
                queueTotals();
            m_linesEditing = editing;
        });
        // A removed line also changes the sums, and it arrives without a state change.
        connect(items, &Dataset::rowRemoved, this, &TTradeCardWindow::queueTotals);
        // The grid shows the lines of the head on screen, whatever another window (a list, the
        // item list, a print, the project's withdrawals) has read into the shared item query
        // meanwhile: worked out from the head's id (checkLines) when the card comes to the
        // front, runs a line command or its head changes; only the sort and "Mine" are noted.
        auto *view = new SharedListView(this, items);
        // The first function tells whether the held lines are this card's: same kind, and the id
        // is the kind's current one. The second builds the filter, for example linkColumn plus
        // "=42" for id 42. With no id the filter is "id<1".
        view->setModuleQuery(
                [this] {
                    TradeKind kind = m_kind;
                    int id = 0;
                    return HeldLinesDocument(&kind, &id) && kind == m_kind &&
                            id == *TradeKindOf(m_kind).currentId;
                },
                [this] {
                    // Displaced, the head dataset shows another window's row: the card's own
                    // is the one it showed.
                    const int id = SharedCardView::displacedIn(this) ? m_shownId : headId();
                    return id > 0 ? TradeKindOf(m_kind).linkColumn + QLatin1Char('=') +
                                    QString::number(id)
                                  : QStringLiteral("id<1");
                });
    }
    buildPopupMenu();
}

// Called after buildCard and the subclass fields, because it walks every field of both panels.
void TTradeCardWindow::finishCard()
{
    // The head's fields take keys such as Ctrl+Z (undo) and Ctrl+Del for themselves; the
    // card's menu keys come first on the whole window.
    for (QWidget *panel : {static_cast<QWidget *>(StdPanel), static_cast<QWidget *>(ExtPanel)}) {
        // Every descendant of the two panels sends its events to eventFilter, so menu shortcuts
        // are matched before the field handles the key.
        const QList<QWidget *> fields = panel->findChildren<QWidget *>();
        for (QWidget *field : fields)
            field->installEventFilter(this);
    }
    SetCardTabOrder({StdPanel, ExtPanel}, m_grid);
    // The saved column layout is loaded only when the LoadDBGridValues setting is on.
    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        LoadGridLayout(m_grid);
    // Registers how this kind's card is closed from elsewhere; a hidden card is left alone. The
    // destructor clears it.
    SetTradeCardCloser(m_kind, [this] {
        if (isVisible())
            close();
    });
    resize(scaledPixels(1280, this), scaledPixels(800, this));
    UpdateButtons();
}

// A whole-record change (an invalid field), an id change or a status change goes to
// sourceDataChanged. Any other field goes to otherField when one is given. Labels are refreshed on
// every change. The module's stateChange signal updates the buttons and runs sourceDataChanged.
void TTradeCardWindow::followHead(void (TDatabaseModule::*stateChange)(),
                                  std::function<void(const QString &field)> otherField)
{
    if (m_source) {
        connect(m_source, &DataSource::dataChanged, this,
                [this, otherField = std::move(otherField)](const Field &field) {
                    if (!field.isValid() || field.name() == QLatin1String("id") ||
                        field.name() == QLatin1String("status"))
                        sourceDataChanged();
                    else if (otherField)
                        otherField(field.name());
                    updateLabels();
                });
    }
    if (TDatabaseModule *m = DatabaseModule) {
        connect(m, stateChange, this, &TTradeCardWindow::UpdateButtons);
        connect(m, stateChange, this, &TTradeCardWindow::sourceDataChanged);
    }
}

bool TTradeCardWindow::showAllowed()
{
    Dataset *ds = head();
    // No head dataset means nothing to check. A non-null head implies DatabaseModule is set, since
    // head() returns null otherwise.
    return !ds || DatabaseModule->MayReadTable(ds->tableName());
}

Dataset *TTradeCardWindow::head() const
{
    return DatabaseModule ? DatabaseModule->HeadTable(m_kind) : nullptr;
}

bool TTradeCardWindow::hasHead() const
{
    Dataset *ds = head();
    return ds && ds->isActive() && !ds->isEmpty();
}

int TTradeCardWindow::headId() const
{
    // A row being inserted has no id yet, so it counts as 0, the same as no head.
    if (!hasHead() || head()->state() == Dataset::State::Insert)
        return 0;
    return head()->fieldByName(QStringLiteral("id")).asInteger();
}

void TTradeCardWindow::clearField(const char *field)
{
    // Does nothing without a head or when the head cannot enter editing; otherwise the integer
    // field is set to 0.
    if (!hasHead() || !head()->edit())
        return;
    head()->fieldByName(QString::fromLatin1(field)).setAsInteger(0);
}

QString TTradeCardWindow::headText(const char *field) const
{
    return hasHead() ? head()->fieldByName(QString::fromLatin1(field)).asString() : QString();
}

// ---------------------------------------------------------------- shared head fields

void TTradeCardWindow::addNumberField(CardFieldPanel *panel, int column, const QString &label)
{
    OrderNumberEdit = cardEdit(m_source, QStringLiteral("ordernumber"),
                               QStringLiteral("OrderNumberEdit"), panel);
    OrderNumberEdit->setReadOnly(true);
    QFont bold = OrderNumberEdit->font();
    bold.setBold(true);
    OrderNumberEdit->setFont(bold);
    // Shown, never typed: the number is handed out when the head is saved.
    OrderNumberEdit->setFocusPolicy(Qt::ClickFocus);
    // Read-only is set again on every refresh of the field's link, so it holds whatever the
    // refresh does.
    connect(OrderNumberEdit->link(), &DbFieldLink::refreshNeeded, OrderNumberEdit,
            [this] { OrderNumberEdit->setReadOnly(true); });
    panel->addField(column, label, OrderNumberEdit);
}

void TTradeCardWindow::addOrderDateField(CardFieldPanel *panel, int column)
{
    OrderDateEdit = cardDateEdit(m_source, QStringLiteral("orderdate"),
                                 QStringLiteral("OrderDateEdit"), panel);
    panel->addField(column, QStringLiteral("Dato:"), OrderDateEdit);
}

void TTradeCardWindow::addCompanyField(CardFieldPanel *panel, int column)
{
    TDatabaseModule *m = DatabaseModule;
    CompanyCombo =
            cardLookup(m_source, QStringLiteral("companyid"), m ? m->CompanyQS : nullptr,
                       QStringLiteral("companyname"), 25, QStringLiteral("CompanyCombo"), panel);
    CompanyButton =
            cardPickButton(QStringLiteral("CompanyButton"), QStringLiteral("Vis firma"), panel);
    // Picking a company applies it to the head through ApplyHeadCompany.
    connect(CompanyCombo, &DbLookupCombo::keyChosen, this, &TTradeCardWindow::CompanyCloseUp);
    connect(CompanyButton, &QToolButton::clicked, this, [this] {
        // Opens the card of the company stored in the head, not the one shown in the combo's text.
        if (hasHead())
            ShowCompanyCardById(head()->fieldByName(QStringLiteral("companyid")).asInteger());
    });
    panel->addField(column, QStringLiteral("Firma:"), CompanyCombo, {CompanyButton});
}

void TTradeCardWindow::addUserField(CardFieldPanel *panel, int column)
{
    TDatabaseModule *m = DatabaseModule;
    UserCombo = cardLookup(m_source, QStringLiteral("userid"), m ? m->UserQS : nullptr,
                           QStringLiteral("realname"), 15, QStringLiteral("UserCombo"), panel);
    panel->addField(column, QStringLiteral("Vår kontakt:"), UserCombo);
}

void TTradeCardWindow::addContactField(CardFieldPanel *panel, int column)
{
    TDatabaseModule *m = DatabaseModule;
    ContactCombo =
            cardLookup(m_source, QStringLiteral("external_contact"), m ? m->ContactQuery : nullptr,
                       QStringLiteral("realname"), 15, QStringLiteral("ContactCombo"), panel);
    ContactClearButton = cardClearButton(QStringLiteral("ContactClearButton"), panel);
    ContactButton =
            cardPickButton(QStringLiteral("ContactButton"), QStringLiteral("Vis kontakt"), panel);
    connect(ContactCombo, &DbLookupCombo::keyChosen, this, &TTradeCardWindow::ContactCloseUp);
    KeepRowContactListed(ContactCombo, m_source, QStringLiteral("companyid"));
    connect(ContactClearButton, &QToolButton::clicked, this, &TTradeCardWindow::ContactClearClick);
    connect(ContactButton, &QToolButton::clicked, this, [this] {
        if (hasHead())
            ShowContactCardById(
                    head()->fieldByName(QStringLiteral("external_contact")).asInteger());
    });
    panel->addField(column, QStringLiteral("Deres kontakt:"), ContactCombo,
                    {ContactClearButton, ContactButton});
}

void TTradeCardWindow::addStatusField(CardFieldPanel *panel, int column,
                                      const QStringList &statuses)
{
    StatusCombo = new DbStatusCombo(statuses, panel);
    StatusCombo->setObjectName(QStringLiteral("StatusCombo"));
    // Every status fits in the drop-down without scrolling.
    StatusCombo->setMaxVisibleItems(statuses.size());
    StatusCombo->setField(m_source, QStringLiteral("status"));
    panel->addField(column, QStringLiteral("Status:"), StatusCombo);
}

void TTradeCardWindow::addAddressField(CardFieldPanel *panel, int column)
{
    DeliveryAddressMemo = new DbMemo(m_source, QStringLiteral("deliveryaddress"), panel);
    DeliveryAddressMemo->setObjectName(QStringLiteral("DeliveryAddressMemo"));
    DeliveryAddressMemo->setTabChangesFocus(true);
    DeliveryAddressMemo->setMaximumHeight(scaledPixels(84, this));
    SpeedButton9 = cardTextButton(QStringLiteral("SpeedButton9"), QStringLiteral("..."),
                                  QStringLiteral("Hent adresse fra firmaregisteret"), panel);
    connect(SpeedButton9, &QToolButton::clicked, this, &TTradeCardWindow::SpeedButton9Click);
    panel->addField(column, QStringLiteral("Leveringsadresse:"), DeliveryAddressMemo,
                    {SpeedButton9}, 3);
}

void TTradeCardWindow::addConditionField(CardFieldPanel *panel, int column)
{
    DeliveryConditionCombo =
            cardCombo(m_source, QStringLiteral("deliverycondition"), DeliveryConditionTerms, true,
                      QStringLiteral("DeliveryConditionCombo"), panel);
    IncoTermsButton = cardTextButton(QStringLiteral("IncoTermsButton"), QStringLiteral("?"),
                                     QStringLiteral("Leveringsbetingelser (Incoterms)"), panel);
    connect(IncoTermsButton, &QToolButton::clicked, this, [] { ShowIncoTermsForm(); });
    // The label receives clicks through eventFilter, which opens the Incoterms form on a mouse
    // release.
    QLabel *conditionLabel = panel->addField(column, QStringLiteral("Leveringsbetingelse:"),
                                             DeliveryConditionCombo, {IncoTermsButton});
    conditionLabel->setObjectName(QStringLiteral("DeliveryConditionLabel"));
    conditionLabel->setCursor(Qt::PointingHandCursor);
    conditionLabel->installEventFilter(this);
}

void TTradeCardWindow::addPaymentField(CardFieldPanel *panel, int column)
{
    // Offers use their own list of payment terms; every other kind shares PaymentTermText.
    PaymentCombo = cardCombo(m_source, QStringLiteral("payment"),
                             m_kind == TradeKind::Offer ? OfferPaymentTermText : PaymentTermText,
                             false, QStringLiteral("PaymentCombo"), panel);
    panel->addField(column, QStringLiteral("Betalingsbetingelse:"), PaymentCombo);
}

void TTradeCardWindow::addTextField(CardFieldPanel *panel, int column)
{
    StdTextCombo = cardCombo(m_source, QStringLiteral("subject"), {}, true,
                             QStringLiteral("StdTextCombo"), panel);
    StdTextCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    StdTextCombo->setMinimumContentsLength(30);
    // Only an editable combo has a line edit. Its default context menu is replaced by copy and
    // paste alone.
    if (QLineEdit *edit = StdTextCombo->lineEdit()) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint &at) {
            QMenu menu(this);
            QAction *copy = menu.addAction(QStringLiteral("Kopier"));
            copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
            copy->setEnabled(edit->hasSelectedText());
            QAction *paste = menu.addAction(QStringLiteral("Lim inn"));
            paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
            QAction *chosen = menu.exec(edit->mapToGlobal(at));
            if (chosen == copy)
                QGuiApplication::clipboard()->setText(edit->selectedText());
            else if (chosen == paste && StdTextCombo->link()->beginEdit()) {
                edit->insert(QGuiApplication::clipboard()->text());
                StdTextCombo->link()->write(edit->text());
            }
        });
    }
    panel->addField(column, QStringLiteral("Tekst:"), StdTextCombo);
}

void TTradeCardWindow::addTotalField(CardFieldPanel *panel, int column, const QString &label,
                                     const QString &field)
{
    OrderTotalEdit = cardEdit(m_source, field, QStringLiteral("OrderTotalEdit"), panel);
    panel->addField(column, label, OrderTotalEdit);
}

void TTradeCardWindow::addVatCodeField(CardFieldPanel *panel, int column, const QString &label,
                                       const QString &buttonHint)
{
    VatCodeEdit =
            cardEdit(m_source, QStringLiteral("vatcode"), QStringLiteral("VatCodeEdit"), panel);
    VatCodeEdit->setToolTip(QStringLiteral("Momskode: 0=Vanlig moms 1=matmoms 4=uten moms"));
    VatCodeEdit->setMaximumWidth(scaledPixels(60, this));
    SpeedButton1 =
            cardTextButton(QStringLiteral("SpeedButton1"), QStringLiteral("="), buttonHint, panel);
    connect(SpeedButton1, &QToolButton::clicked, this, &TTradeCardWindow::SpeedButton1Click);
    panel->addField(column, label, VatCodeEdit, {SpeedButton1});
}

void TTradeCardWindow::addProfitField(CardFieldPanel *panel, int column)
{
    ProfitEdit = cardEdit(m_source, QStringLiteral("profit"), QStringLiteral("ProfitEdit"), panel);
    // Profit is shown but never edited. The percent beside it is refreshed by updateLabels.
    ProfitEdit->setEnabled(false);
    profitpercent = cardValueLabel(QStringLiteral("profitpercent"), panel);
    panel->addField(column, QStringLiteral("Fortjeneste:"), ProfitEdit, {profitpercent});
}

void TTradeCardWindow::addKalkField(CardFieldPanel *panel, int column)
{
    KalkCheck = cardCheck(m_source, QStringLiteral("object_tag"), QStringLiteral("KALK"),
                          QStringLiteral("KalkCheck"), panel);
    panel->addField(column, QString(), KalkCheck);
}

QToolButton *TTradeCardWindow::clearingButton(const QString &objectName, const char *field,
                                              QWidget *parent)
{
    QToolButton *b = cardClearButton(objectName, parent);
    // field is kept as a pointer inside the lambda, so callers pass string literals that live for
    // the whole run.
    connect(b, &QToolButton::clicked, this, [this, field] { clearField(field); });
    return b;
}

QAction *TTradeCardWindow::popupEntry(const char *name) const
{
    // Looks the entry up by object name. Callers dereference the result, so buildPopupMenu must
    // have created entries with these names.
    return PopupMenu1->findChild<QAction *>(QString::fromLatin1(name));
}

void TTradeCardWindow::updateEditEntries()
{
    const bool editing = hasHead() && head()->isEditing();
    // Save and cancel are enabled only while the head is being edited; a new record only when it
    // is not.
    popupEntry("Lagre1")->setEnabled(editing);
    popupEntry("Avbryt1")->setEnabled(editing);
    popupEntry("NyPost1")->setEnabled(!editing);
}

DbLookupCombo *TTradeCardWindow::addLinkedField(CardFieldPanel *panel, int column,
                                                const QString &label, const char *field,
                                                Dataset *list, const QString &listFields, int rows,
                                                const QString &objectName, QList<QWidget *> beside)
{
    DbLookupCombo *combo = cardLookup(m_source, QString::fromLatin1(field), list, listFields, rows,
                                      objectName, panel);
    // Each linked field gets a clear button named after the combo plus "ClearButton", which sets
    // the field to 0.
    beside << clearingButton(objectName + QStringLiteral("ClearButton"), field, panel);
    panel->addField(column, label, combo, beside);
    return combo;
}

void TTradeCardWindow::addProjectFields(CardFieldPanel *panel, int column)
{
    TDatabaseModule *m = DatabaseModule;
    // The project list holds only projects with projectstatus 10 and is created on first use by
    // projectList.
    ProjectCombo = cardLookup(m_source, QStringLiteral("projectid"), m ? projectList() : nullptr,
                              QStringLiteral("projectnumber;projectname"), 20,
                              QStringLiteral("ProjectCombo"), panel);
    ProjectClearButton = clearingButton(QStringLiteral("ProjectClearButton"), "projectid", panel);
    panel->addField(column, QStringLiteral("Prosjekt:"), ProjectCombo, {ProjectClearButton});
    // The system lookup is tied to projectid, so its entries follow the head's project.
    SystemCombo = cardPartLookup(m_source, QStringLiteral("systemid"), QStringLiteral("projectid"),
                                 QStringLiteral("systemnumber;systemname"), 15,
                                 QStringLiteral("SystemCombo"), panel);
    SystemClearButton = clearingButton(QStringLiteral("SystemClearButton"), "systemid", panel);
    panel->addField(column, QStringLiteral("System:"), SystemCombo, {SystemClearButton});
}

void TTradeCardWindow::addPriceLockField(CardFieldPanel *panel, int column)
{
    PriceLockCheck = cardCheck(m_source, QStringLiteral("pricelock"), QStringLiteral("Fast pris"),
                               QStringLiteral("PriceLockCheck"), panel);
    LockedPriceEdit = cardEdit(m_source, QStringLiteral("lockedprice"),
                               QStringLiteral("LockedPriceEdit"), panel);
    panel->addField(column, PriceLockCheck, LockedPriceEdit);
}

void TTradeCardWindow::addCurrencyField(CardFieldPanel *panel, int column)
{
    CurrencyCombo = cardCombo(m_source, QStringLiteral("currency"), OrderCurrencyTexts, true,
                              QStringLiteral("CurrencyCombo"), panel);
    panel->addField(column, QStringLiteral("Valuta:"), CurrencyCombo);
}

void TTradeCardWindow::addDepartmentField(CardFieldPanel *panel, int column)
{
    DepartmentCombo = cardCombo(m_source, QStringLiteral("department"), {}, true,
                                QStringLiteral("DepartmentCombo"), panel);
    panel->addField(column, QStringLiteral("Avdeling:"), DepartmentCombo);
}

void TTradeCardWindow::addDeliveryDateField(CardFieldPanel *panel, int column)
{
    DateEdit = cardDateEdit(m_source, QStringLiteral("deliverydate"), QStringLiteral("DateEdit"),
                            panel);
    DateButton = cardPickButton(QStringLiteral("DateButton"), QStringLiteral("Velg dato"), panel);
    connect(DateButton, &QToolButton::clicked, this, [this] { PickDateInto(DateEdit); });
    panel->addField(column, QStringLiteral("Leveringsdato:"), DateEdit, {DateButton});
}

// ---------------------------------------------------------------- shared head events

void TTradeCardWindow::CompanyCloseUp()
{
    if (TDatabaseModule *m = DatabaseModule)
        ApplyHeadCompany(*m, head());
}

void TTradeCardWindow::ContactClearClick()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // The contact is cleared first. The view change is announced and ContactWhere is emptied
    // before the contact query is reopened.
    clearField("external_contact");
    AnnounceViewChange(m->ContactQuery);
    ContactWhere.clear();
    m->ReopenContactQuery();
}

void TTradeCardWindow::SpeedButton9Click()
{
    SelectCompany(CompanySelectAll);
}

void TTradeCardWindow::SpeedButton1Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !hasHead())
        return;
    // The head is posted before the VAT code is applied. If posting fails, neither the head nor
    // the lines are touched. The lines then get DefaultVatCode.
    if (!PostHeadShown(head()))
        return;
    ApplyHeadVatCode(m_kind);
    m->SetItemsVatCode(DefaultVatCode);
}

// ---- the lines

void TTradeCardWindow::ForrigePost1Click()
{
    if (hasHead())
        head()->prior();
}

void TTradeCardWindow::NestePost1Click()
{
    if (hasHead())
        head()->next();
}

void TTradeCardWindow::fillDepartments()
{
    // Filling the list would set the field to its first entry: the record keeps its own.
    const QSignalBlocker quiet(DepartmentCombo);
    // Cleared and refilled from DepartmentChoices. refresh shows the record's value again after
    // the refill.
    DepartmentCombo->clear();
    SizeApartFromEntries(DepartmentCombo);
    DepartmentCombo->addItems(DepartmentChoices());
    DepartmentCombo->refresh();
}

void TTradeCardWindow::fillTextCombo()
{
    const QString path = StandardTextsFile();
    // Without the standard-texts file the list keeps its current entries.
    if (!QFileInfo::exists(path))
        return;
    const QSignalBlocker quiet(StdTextCombo);
    StdTextCombo->clear();
    StdTextCombo->addItems(TextFileLines(path));
    StdTextCombo->refresh();
}

void TTradeCardWindow::updateLabels()
{
    // Without a head the percent label is emptied instead of computed.
    if (!hasHead()) {
        profitpercent->clear();
        return;
    }
    // The percent comes from the head's profit and ordertotal fields.
    profitpercent->setText(
            ProfitPercentText(head()->fieldByName(QStringLiteral("profit")).asFloat(),
                              head()->fieldByName(QStringLiteral("ordertotal")).asFloat()));
}

void TTradeCardWindow::saveHead()
{
    Dataset *ds = head();
    // Only a head being edited is saved. After a successful post, the row change is announced, the
    // VAT code applied and the totals recomputed.
    if (!ds || !ds->isEditing())
        return;
    if (!PostHeadShown(ds))
        return;
    TradeCardRowChanged(m_kind, headId());
    ApplyHeadVatCode(m_kind);
    recalcTotals();
}

void TTradeCardWindow::refreshHead()
{
    Dataset *ds = head();
    if (!ds || !ds->isActive())
        return;
    // Saved first and kept in the table: a status the filter hides would otherwise make the
    // refresh land on another document, whose totals would then be recomputed.
    if (!PostHeadShown(ds))
        return;
    // The refresh keeps the current row, and the totals are recomputed from it.
    ds->refreshKeepingCurrent();
    recalcTotals();
}

// numberingOff leaves the head untouched. Otherwise a row being inserted is posted first, so
// headId below is its new id.
void TTradeCardWindow::followHeadId(bool numberingOff)
{
    Dataset *ds = head();
    if (!ds || numberingOff)
        return;
    // A new head gets its id (and number) before lines are added to it.
    if (ds->state() == Dataset::State::Insert)
        ds->post();
    rowShown();
    const int id = headId();
    // The rest runs only for a visible card outside finishShow whose id differs from m_shownId.
    // Example: with m_shownId 12, id 13 goes on and is stored; a second call with 13 stops here.
    if (!isVisible() || m_inShow || id == m_shownId)
        return;
    m_shownId = id;
    TradeCardRowChanged(m_kind, id);
    ApplyHeadVatCode(m_kind);
    // Without a document (its table closed for a user who may not read it) the totals empty
    // the lines shown; a user who may not read lines has none left to empty, and is not told
    // so on a change of user.
    if (id > 0 || HasReadRight(QStringLiteral("items")))
        recalcTotals();
    applyEditRights();
    updateLabels();
}

void TTradeCardWindow::applyEditRights()
{
    // Head panels need write rights in the kind's area. Lines need those and also write rights on
    // items.
    const bool writable = HasWriteRight(TradeKindOf(m_kind).rightsArea);
    if (StdPanel)
        StdPanel->setEnabled(writable);
    if (ExtPanel)
        ExtPanel->setEnabled(writable);
    if (m_grid)
        m_grid->setLinesReadOnly(!writable || !HasWriteRight(QStringLiteral("items")));
}

void TTradeCardWindow::paintCard(const QString &placementName, int toolbarColour)
{
    // Used by a subclass's showing: the panels take the detail colour and the toolbar strip takes
    // toolbarColour.
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, placementName, WindowModeName);
    paintPanel(StdPanel, DesktopColorDetailPanel);
    paintPanel(ExtPanel, DesktopColorDetailPanel);
    paintPanel(ItemsButtonsPanel, toolbarColour);
}

void TTradeCardWindow::openLookupLists()
{
    // Requires DatabaseModule. The job and project lists are opened only if they have been
    // created.
    for (Dataset *list : {DatabaseModule->CompanyQS, DatabaseModule->UserQS})
        OpenLookupList(*DatabaseModule, list);
    openCardList(m_jobs);
    openCardList(m_projects);
}

Dataset *TTradeCardWindow::projectList()
{
    // Created on the first call only; later calls return the same dataset.
    if (!m_projects)
        m_projects = cardList(this, QStringLiteral("project"),
                              QStringLiteral("SELECT `id`, `projectnumber`, `projectname` FROM "
                                             "`project` WHERE projectstatus=10 ORDER BY "
                                             "startdate, projectnumber"));
    return m_projects;
}

Dataset *TTradeCardWindow::jobList()
{
    // Created on the first call only, holding every job sorted by its job field.
    if (!m_jobs)
        m_jobs = cardList(
                this, QStringLiteral("jobs"),
                QStringLiteral("SELECT `id`, `job`, `subject` FROM `jobs` ORDER BY `job`"));
    return m_jobs;
}

void TTradeCardWindow::finishShow()
{
    // Storing the id now keeps followHeadId from handling the same document again.
    m_shownId = headId();
    rowShown();
    updateLabels();
    UpdateButtons();
    // Focus goes to the company when the head has none and the combo can be used; otherwise it
    // goes to the total.
    if (hasHead() && head()->fieldByName(QStringLiteral("companyid")).asInteger() == 0 &&
        CompanyCombo->isEnabled())
        CompanyCombo->setFocus();
    else
        OrderTotalEdit->setFocus();
    // m_inShow makes followHeadId return early; it is cleared only here, at the end of a showing.
    m_inShow = false;
}

void TTradeCardWindow::closeCard(const QString &placementName, const std::function<void()> &ownWork)
{
    SaveGridLayout(m_grid);
    SaveWindowPlacement(this, placementName, WindowModeName);
    // When closingWithoutItsRow is true, or there is no module, the closing work and the totals
    // are skipped.
    if (DatabaseModule && !closingWithoutItsRow()) {
        // Kept in the table: the closing work below is the shown document's.
        PostHeadShown(head());
        if (ItemsPopupMenu()->isVisible())
            ItemsPopupMenu()->close();
        // The lines the closing work read last are those the totals would read again.
        ItemsReadInStep step(DatabaseModule);
        if (ownWork)
            ownWork();
        recalcTotals();
    }
    TradeCardClosed(m_kind);
    // -1 matches no id headId can return, so the next followHeadId always goes on.
    m_shownId = -1;
}

void TTradeCardWindow::UpdateButtons()
{
    Dataset *ds = head();
    MainPanel->showEditButtons(ds && ds->isEditing());
}

void TTradeCardWindow::rightsChanged()
{
    // Lines are checked again before rights, the row, labels and buttons are refreshed for the new
    // user.
    checkLines();
    applyEditRights();
    rowShown();
    updateLabels();
    UpdateButtons();
}

void TTradeCardWindow::Avbryt1Click()
{
    // Cancel acts only while the head is being edited.
    if (Dataset *ds = head(); ds && ds->isEditing())
        ds->cancel();
}

void TTradeCardWindow::ContactCloseUp()
{
    if (TDatabaseModule *m = DatabaseModule) {
        // Announces the view change and drops ContactWhere before reopening the contacts, as
        // ContactClearClick does.
        AnnounceViewChange(m->ContactQuery);
        ContactWhere.clear();
        m->ReopenContactQuery();
    }
}

void TTradeCardWindow::sourceDataChanged()
{
    // Another window's rows on the head dataset are not the card's: it keeps its document,
    // its id and its lines until its row is put back.
    if (SharedCardView::displacedIn(this))
        return;
    // Rights and the row are updated at once. Several changes in one event-loop pass lead to a
    // single queued runIdCheck.
    applyEditRights();
    rowShown();
    if (!m_idCheckQueued) {
        m_idCheckQueued = true;
        QMetaObject::invokeMethod(this, &TTradeCardWindow::runIdCheck, Qt::QueuedConnection);
    }
}

void TTradeCardWindow::runIdCheck()
{
    // The flag is cleared first, so a change made during idChanged queues a new check.
    m_idCheckQueued = false;
    if (SharedCardView::displacedIn(this))
        return;
    idChanged();
    checkLines();
}

void TTradeCardWindow::checkLines()
{
    // A hidden or displaced card does not reapply the shared list view.
    if (!isVisible() || SharedCardView::displacedIn(this))
        return;
    if (SharedListView *view = SharedListView::of(this))
        view->reapply();
}

void TTradeCardWindow::queueTotals()
{
    if (m_totalsQueued)
        return;
    m_totalsQueued = true;
    // A question still open belongs to the command that changed the lines: its work is not
    // done yet, so the sums wait for it.
    const int delay = QApplication::activeModalWidget() ? 200 : 0;
    QTimer::singleShot(delay, this, [this] {
        m_totalsQueued = false;
        if (QApplication::activeModalWidget()) {
            queueTotals();
            return;
        }
        TDatabaseModule *m = DatabaseModule;
        // Skipped without a module, when hidden, when no document of this kind is current, or
        // while the lines are still being edited.
        if (!m || !isVisible() || *TradeKindOf(m_kind).currentId <= 0 || m->ItemsQuery->isEditing())
            return;
        recalcTotals();
    });
}

void TTradeCardWindow::changeEvent(QEvent *event)
{
    BvWindow::changeEvent(event);
    // When the card becomes the active window, the module is told which of this kind's rows it
    // shows.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        TradeCardRowChanged(m_kind, headId());
}

void TTradeCardWindow::keyPressEvent(QKeyEvent *event)
{
    // Menu entries are enabled or disabled before the key is matched, so a shortcut cannot run a
    // disabled entry.
    updatePopupEntries();
    if (TriggerMenuShortcut(PopupMenu1, event)) {
        event->accept();
        return;
    }
    // Escape closes the card as its close command does (the edit is posted on the way).
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    BvWindow::keyPressEvent(event);
}

void TTradeCardWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // The card's own menu opens at the pointer.
    PopupMenu1->popup(event->globalPos());
    event->accept();
}

bool TTradeCardWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Clicking the delivery condition label opens the Incoterms form and consumes the release.
    if (event->type() == QEvent::MouseButtonRelease &&
        watched->objectName() == QLatin1String("DeliveryConditionLabel")) {
        ShowIncoTermsForm();
        return true;
    }
    // Not in a drop-down list of a head field, which is a window of its own.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->window() == this) {
        // Entries are refreshed here too, for keys that reach a field before the window.
        updatePopupEntries();
        auto *key = static_cast<QKeyEvent *>(event);
        if (TriggerMenuShortcut(PopupMenu1, key))
            return true;
        // Quick entry from the head as from the grid.
        if (key->key() == Qt::Key_F11 && key->modifiers() == Qt::NoModifier && watched != m_grid &&
            ItemsPopupMenu()->runShortcut(m_grid, key))
            return true;
    }
    return BvWindow::eventFilter(watched, event);
}

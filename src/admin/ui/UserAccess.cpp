/*
 * Edits one user row: a left panel of fields bound to the user table, and a grid of check boxes
 * with one row per area in UserAccessScreenOrder and one column per letter of UserAccessLetters.
 * Below the grid are memos for "parameter" and "inifile". ReadAccess splits the row's "parameter"
 * text into the ticks and keeps the entries outside the grid in m_kept. WriteAccess joins ticks
 * and m_kept back into that field, putting the row into edit first. Saving and creating a server
 * account both check UserAdministrationAllowed at the moment of the click. ShowUserAccess keeps
 * the single window in UserAccessForm until quit.
 */
#include "admin/ui/UserAccess.h"

#include "admin/UserAccess.h"
#include "admin/ui/KeptWindow.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/ProgramLog.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/ListMenu.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

TUserAccessForm *UserAccessForm = nullptr;

namespace {

const QString UserAccessPlacementName = QStringLiteral("UserAccessForm");

// Null when there is no database module; the constructor then passes a null table and source.
Dataset *userAccessUserTable()
{
    return DatabaseModule ? DatabaseModule->UserTable : nullptr;
}

} // namespace

TUserAccessForm::TUserAccessForm(QWidget *parent)
    : TRegisterCardForm(userAccessUserTable(),
                        DatabaseModule ? DatabaseModule->UserSource : nullptr,
                        QStringLiteral("UserAccessForm"), QStringLiteral("Brukertilgang"), parent)
{
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image2"));
    // The caption's menu button closes the window.
    connect(MainPanel, &CaptionPanel::menuRequested, this, &QWidget::close);
    // The window edits one row: no moving to others from here.
    for (const char *name : {"NyPost1", "ForrigePost1", "NestePost1"})
        PopupMenu1->findChild<QAction *>(QString::fromLatin1(name))->setVisible(false);
    PopupMenu1->addSeparator();
    // Writes the boxes into "parameter" without saving, and only for a user allowed to administer
    // users.
    addMenuEntry(this, PopupMenu1, QStringLiteral("SettTilgang1"),
                 QStringLiteral("Sett tilgangstabell"), {}, [this] {
                     if (UserAdministrationAllowed())
                         WriteAccess();
                 });

    auto *layout = new QHBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *left = new QWidget(body());
    buildFields(left);
    layout->addWidget(left);
    auto *right = new QWidget(body());
    buildGrid(right);
    layout->addWidget(right, 1);

    if (DataSource *s = source()) {
        // Another row: its own rights, never this one's boxes saved into it.
        connect(s, &DataSource::dataChanged, this, [this](const Field &field) {
            // A valid field means a single field changed. The same row id means the row did not
            // change. In either case the boxes are left as ticked. Moving from id 5 to id 7 gives
            // 7 != 5, so the boxes are reread. While hidden, formShow does the reread instead.
            if (field.isValid() || rowId() == m_readId)
                return;
            if (isVisible())
                ReadAccess();
            // A password typed for one user's account is never made for another's.
            PasswordEdit->clear();
        });
        // Saved or cancelled: the boxes show what the row holds now.
        connect(s, &DataSource::stateChanged, this, [this] {
            Dataset *ds = dataset();
            // Reached only when a post or cancel returns the row to Browse, so the ticks match
            // what was stored.
            if (isVisible() && ds && ds->state() == Dataset::State::Browse)
                ReadAccess();
        });
    }
    watchKeys();
    resize(scaledPixels(980, this), scaledPixels(720, this));
}

TUserAccessForm::~TUserAccessForm()
{
    if (UserAccessForm == this)
        UserAccessForm = nullptr;
}

void TUserAccessForm::buildFields(QWidget *parent)
{
    DataSource *s = source();
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new CardFieldPanel(QStringLiteral("FieldPanel"), 1, parent);
    layout->addWidget(panel, 1);
    // A DbEdit bound to the named field of the user source.
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    // A bound check box that stores the text on when ticked and off when cleared.
    auto check = [s, panel](const char *text, const char *field, const char *name, const char *on,
                            const char *off) {
        auto *c = new DbCheckBox(QString::fromUtf8(text), panel);
        c->setObjectName(QString::fromLatin1(name));
        c->setValues(QString::fromLatin1(on), QString::fromLatin1(off));
        c->setField(s, QString::fromLatin1(field));
        return c;
    };
    UserNameEdit = edit("username", "UserNameEdit");
    panel->addField(0, QStringLiteral("Brukernavn:"), UserNameEdit);
    ActiveCheck = check("Aktiv", "activ", "ActiveCheck", "1", "0");
    panel->addField(0, QString(), ActiveCheck);
    PasswordEdit = new QLineEdit(panel);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setMaxLength(48);
    panel->addField(0, QStringLiteral("Passord:"), PasswordEdit);
    // Inverted: ticked stores "0" and cleared stores "1" in "passwdvariant".
    CryptCheck = check("Kryptert", "passwdvariant", "CryptCheck", "0", "1");
    panel->addField(0, QString(), CryptCheck);
    GroupCombo = cardLookup(s, QStringLiteral("usergroup"),
                            DatabaseModule ? DatabaseModule->GroupTable : nullptr,
                            QStringLiteral("group_name"), 10, QStringLiteral("GroupCombo"), panel);
    // A user's group is the group's number (the group window edits it), not its row id.
    GroupCombo->setList(DatabaseModule ? DatabaseModule->GroupTable : nullptr,
                        QStringLiteral("group_id"), QStringLiteral("group_name"));
    GroupCombo->setUnlistedKeyReader({});
    panel->addField(0, QStringLiteral("Gruppe:"), GroupCombo);
    GroupAccessCheck = check("Gruppetilgang", "defaultgroup", "GroupAccessCheck", "100", "149");
    panel->addField(0, QString(), GroupAccessCheck);
    panel->addField(0, QStringLiteral("Nøkkelnr:"), edit("doorkey", "DoorKeyEdit"));
    panel->addField(0, QStringLiteral("ID:"), edit("id", "IdEdit"));
    panel->addField(0, QStringLiteral("FirmaID:"), edit("companyid", "CompanyIdEdit"));
    panel->addField(0, QStringLiteral("Sist oppdatert:"), edit("updated", "UpdatedEdit"));
    // Lastip and logoncount are shown read-only.
    DbEdit *ip = edit("lastip", "LastIpEdit");
    ip->setReadOnly(true);
    panel->addField(0, QStringLiteral("Siste IP-adresse:"), ip);
    DbEdit *count = edit("logoncount", "LogonCountEdit");
    count->setReadOnly(true);
    panel->addField(0, QStringLiteral("Pålogginger:"), count);
    SpeedButton1 = new QPushButton(QStringLiteral("Opprett bruker på server"), panel);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    connect(SpeedButton1, &QPushButton::clicked, this, &TUserAccessForm::SpeedButton1Click);
    panel->addField(0, QString(), SpeedButton1);
    panel->finish();
}

void TUserAccessForm::buildGrid(QWidget *parent)
{
    DataSource *s = source();
    auto *layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    StdPanel = new QFrame(parent);
    StdPanel->setObjectName(QStringLiteral("StdPanel"));
    auto *grid = new QGridLayout(StdPanel);
    grid->setVerticalSpacing(0);
    const QStringList &captions = UserAccessLetterCaptions();
    const QString letters = UserAccessLetters();
    // Headers sit in columns 1 onward; column 0 holds the area captions.
    for (int c = 0; c < captions.size(); ++c) {
        auto *head = new QLabel(captions.at(c), StdPanel);
        grid->addWidget(head, 0, c + 1, Qt::AlignHCenter);
    }
    // Maps area codes to their captions, since the screen order lists only codes.
    QHash<QString, QString> captionOf;
    for (const UserAccessArea &a : UserAccessAreas())
        captionOf.insert(QString::fromLatin1(a.area), QString::fromUtf8(a.caption));
    int row = 1;
    for (const QString &area : UserAccessScreenOrder()) {
        // An empty entry is a 10-pixel spacer row: no label, no boxes and no m_boxes entry.
        if (area.isEmpty()) {
            grid->setRowMinimumHeight(row++, scaledPixels(10, this));
            continue;
        }
        grid->addWidget(new QLabel(captionOf.value(area), StdPanel), row, 0);
        QList<QCheckBox *> boxes;
        for (int c = 0; c < letters.size(); ++c) {
            auto *b = new QCheckBox(StdPanel);
            // Named "CB_" + area + "_" + letter, one per letter column.
            b->setObjectName(QStringLiteral("CB_") + area + QLatin1Char('_') + letters.at(c));
            // Focus on a box reaches eventFilter, which puts the row into edit just as a click
            // does.
            b->installEventFilter(this);
            connect(b, &QCheckBox::clicked, this, &TUserAccessForm::StdPanelEnter);
            grid->addWidget(b, row, c + 1, Qt::AlignHCenter);
            boxes << b;
        }
        // Each area's boxes in letter order; box(), ReadAccess and WriteAccess index them by
        // letter position.
        m_boxes.insert(area, boxes);
        ++row;
    }
    layout->addWidget(StdPanel);

    auto *memos = new CardFieldPanel(QStringLiteral("MemoPanel"), 1, parent);
    ParmMemo = new DbMemo(s, QStringLiteral("parameter"), memos);
    ParmMemo->setObjectName(QStringLiteral("ParmMemo"));
    memos->addField(0, QStringLiteral("Tabelltilgang:"), ParmMemo, {}, 3);
    IniMemo = new DbMemo(s, QStringLiteral("inifile"), memos);
    IniMemo->setObjectName(QStringLiteral("IniMemo"));
    memos->addField(0, QStringLiteral("INIFIL:"), IniMemo, {}, 3);
    memos->finish();
    layout->addWidget(memos, 1);
}

QVariant TUserAccessForm::rowId() const
{
    Dataset *ds = dataset();
    // A null QVariant when there is no active row, so the dataChanged check compares like with
    // like.
    if (!ds || !ds->isActive() || (!hasRow() && !ds->isEditing()))
        return QVariant();
    // A row being inserted has no id yet, so "new" marks it and keeps it apart from every stored
    // row.
    if (ds->state() == Dataset::State::Insert)
        return QStringLiteral("new");
    return ds->fieldByName(QStringLiteral("id")).value();
}

QCheckBox *TUserAccessForm::box(const QString &area, QChar letter) const
{
    // Returns nullptr for a letter outside UserAccessLetters or an area without boxes, such as a
    // spacer.
    const int i = UserAccessLetters().indexOf(letter);
    const QList<QCheckBox *> boxes = m_boxes.value(area);
    return i >= 0 && i < boxes.size() ? boxes.at(i) : nullptr;
}

void TUserAccessForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, UserAccessPlacementName, WindowModeName);
    // Each show rereads the ticks from the current row and empties the password.
    ReadAccess();
    PasswordEdit->clear();
    UpdateButtons();
}

void TUserAccessForm::formClose()
{
    SaveWindowPlacement(this, UserAccessPlacementName, WindowModeName);
}

void TUserAccessForm::updateCaption()
{
    Dataset *ds = dataset();
    // Without a row the caption reads "Tilgang for " with nothing after it, and the window title
    // keeps its last text.
    const bool row = ds && ds->isActive() && (hasRow() || ds->isEditing());
    const QString initials =
            row ? ds->fieldByName(QStringLiteral("initials")).asString() : QString();
    MainPanel->setCaption(QStringLiteral("Tilgang for ") + initials);
    if (row)
        setWindowTitle(ds->fieldByName(QStringLiteral("realname")).asString() +
                       QStringLiteral(" [") + QString::number(currentId()) + QLatin1Char(']'));
}

void TUserAccessForm::ReadAccess()
{
    Dataset *ds = dataset();
    QString text;
    // No row leaves the text empty, so every box ends up cleared.
    if (ds && ds->isActive() && (hasRow() || ds->isEditing()))
        text = ds->fieldByName(QStringLiteral("parameter")).asString();
    const QString letters = UserAccessLetters();
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        // Granted letters for this area; each box is ticked when its letter appears among them.
        const QString granted = AccessLettersOf(text, it.key());
        for (int c = 0; c < letters.size(); ++c)
            it.value().at(c)->setChecked(granted.contains(letters.at(c)));
    }
    // Entries the grid does not show are held here, so WriteAccess can put them back unchanged.
    m_kept = KeptRightsEntries(text);
    // The row these ticks belong to, checked by the dataChanged handler.
    m_readId = rowId();
    updateCaption();
}

void TUserAccessForm::WriteAccess()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    const QString letters = UserAccessLetters();
    QList<QString> perArea;
    // Builds the text in UserAccessAreas order, not screen order. An area without boxes
    // contributes an empty string.
    for (const UserAccessArea &a : UserAccessAreas()) {
        QString ticked;
        const QList<QCheckBox *> boxes = m_boxes.value(QString::fromLatin1(a.area));
        for (int c = 0; c < boxes.size(); ++c) {
            if (boxes.at(c)->isChecked())
                ticked += letters.at(c);
        }
        perArea << ticked;
    }
    const QString text = BuildAccessRightsText(perArea, m_kept);
    // If the row cannot enter edit, the field is left untouched.
    if (!ds->isEditing() && !ds->edit())
        return;
    ds->fieldByName(QStringLiteral("parameter")).setAsString(text);
    ParmMemo->setFocus();
}

void TUserAccessForm::Lagre1Click()
{
    // Rights are the user administrator's to give; the window stays open across "Bytt
    // bruker", so the right is asked of the user logged on at the click.
    if (!UserAdministrationAllowed())
        return;
    WriteAccess();
    // A password an earlier version kept in the row goes with the row's next save.
    Dataset *ds = dataset();
    // Empties a non-empty "passwd" only while the row is in edit, so the save below takes the
    // change along.
    if (ds && ds->isEditing() && !ds->fieldByName(QStringLiteral("passwd")).asString().isEmpty())
        ds->fieldByName(QStringLiteral("passwd")).clear();
    TRegisterCardForm::Lagre1Click();
}

void TUserAccessForm::StdPanelEnter()
{
    Dataset *ds = dataset();
    // Puts the row into edit when a box is clicked or gets focus; WriteAccess and the save work on
    // a row in that state.
    if (ds && ds->isActive() && !ds->isEditing())
        ds->edit();
}

void TUserAccessForm::SpeedButton1Click()
{
    Dataset *ds = dataset();
    if (!DatabaseModule || !ds || !UserAdministrationAllowed())
        return;
    const QString userName = UserNameEdit->text();
    const QString password = PasswordEdit->text();
    // Stops before saving when either text is too short, leaving the row as it was.
    if (!ServerAccountTextsLongEnough(userName, password)) {
        Prompt::message(QStringLiteral("Passord eller brukernavn er for kort."), QString(),
                        MessageKind::Warning);
        return;
    }
    // What the window shows is stored first, the boxes as ticked: the account is made for the
    // rights the user sees, and a row that cannot be saved stops it with everything still
    // there to save again.
    Lagre1Click();
    // Still in edit means the save did not go through, so no account is made.
    if (ds->isEditing())
        return;
    const Result r = CreateServerAccount(DatabaseModule->MyConnection, userName, password);
    if (!r) {
        // A failed creation is reported, and the password stays in the edit for another try.
        DataUnitWrites::report(DatabaseModule->MyConnection, r);
        return;
    }
    // The server keeps the password; nothing here needs it any longer.
    PasswordEdit->clear();
    // Logs only the user name, never the password.
    LogLine(QStringLiteral("BRUKER: databasebrukeren ") + userName +
            QStringLiteral(" er opprettet"));
}

bool TUserAccessForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only the grid's children count, so focus entering other fields does not start an edit.
    if (event->type() == QEvent::FocusIn && watched->parent() == StdPanel)
        StdPanelEnter();
    return TRegisterCardForm::eventFilter(watched, event);
}

void ShowUserAccess(bool modal)
{
    // Without a database module no window is made or shown.
    if (!DatabaseModule)
        return;
    // Made once; the quit callback clears the pointer when it is freed.
    if (!UserAccessForm) {
        UserAccessForm = new TUserAccessForm;
        DeleteAtQuit(UserAccessForm, [] { UserAccessForm = nullptr; });
    }
    ShowKeptWindow(UserAccessForm, modal);
}

void CloseUserAccess()
{
    CloseKeptWindow(UserAccessForm);
}

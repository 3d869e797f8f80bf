/*
 * Checks that each admin settings window shows what the temporary store holds and writes its keys
 * back when it closes: the startup switches, the table list, the server and backup dialogs, the
 * folder setup, and the desktop setup with its colours. Modal dialogs are driven through
 * closeNextModal, which queues an action for the next modal window and then closes it, so the
 * blocking Show... call returns. init gives every test a fresh store and a scripted prompt, and
 * cleanup frees them in reverse order. Tests that read or write a section other than the default
 * one return with RegDefaultSection, since later reads use the current section.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/ServerSetup.h"
#include "admin/ui/BackupSetup.h"
#include "admin/ui/DesktopSetup.h"
#include "admin/ui/FolderSetup.h"
#include "admin/ui/ServerSetup.h"
#include "admin/ui/StartupSetup.h"
#include "admin/ui/TableSetup.h"
#include "core/BasicRoutines.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

#include <memory>

namespace {

// Acts on the next modal window of the class, then closes it as the user would.
template<class T>
void closeNextModal(std::function<void(T *)> action)
{
    // The callback is queued before the Show... call, which blocks in the modal's loop. A modal of
    // another class skips the action but is still closed, so the test cannot hang. Closing comes
    // after the action, so the window's close handling writes what the action typed.
    runOnNextModal([action](QWidget *modal) {
        if (auto *form = qobject_cast<T *>(modal))
            action(form);
        modal->close();
    });
}

} // namespace

// The settings windows keep their keys: what they show from the store and what they write
// when they close.
class TestSettingsWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void startupSwitches_data();
    void startupSwitches();
    void systemTempFollowsTemp();
    void tables();
    void serverPorts_data();
    void serverPorts();
    void serverPassword();
    void backupFolders();
    void folders_data();
    void folders();
    void desktop_data();
    void desktop();
    void desktopColors();

private:
    std::unique_ptr<TempSettings> m_settings;
    // Catches the boxes the windows show, so none waits for a user.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestSettingsWindows::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
}

void TestSettingsWindows::cleanup()
{
    // Freed in reverse order of creation.
    m_prompt.reset();
    m_settings.reset();
}

void TestSettingsWindows::startupSwitches_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("inverted");
    // A third element marks a key stored inverted to its box. For example, {"LoadReg",
    // "NotLoadParameters", "inverted"} has size 3, so inverted is true.
    const QList<QStringList> rows = {
            {"Auto", "autologon"},
            {"Debug", "VerboseLogging"},
            {"LoggFil", "LogToFile"},
            {"SlettLogg", "ClearLogFileOnStartup"},
            {"SlettTemp", "DeleteTemporaryFiles"},
            {"SlettSystemTemp", "DeleteSystemTemporaryFiles"},
            {"DirectLog", "DirectLogging"},
            {"Nimbra", "NimbraConfig"},
            {"LoadDBGridValues", "LoadDBGridValues"},
            {"LoadReg", "NotLoadParameters", "inverted"},
            {"cUpdate", "NotCheckForUpdates", "inverted"},
    };
    for (const QStringList &r : rows)
        QTest::newRow(qPrintable(r.at(0))) << r.at(0) << r.at(1) << (r.size() > 2);
}

void TestSettingsWindows::startupSwitches()
{
    QFETCH(QString, box);
    QFETCH(QString, key);
    QFETCH(bool, inverted);
    {
        // Missing keys: the inverted ones show ticked; closing at once writes every key false.
        TOppstartForm form;
        form.show();
        // With the key missing, a normal box shows unticked and an inverted box shows ticked.
        QCOMPARE(form.box(box)->isChecked(), inverted);
        form.close();
        // Closing at once still writes the key, stored false.
        QVERIFY(RegKeyExists(key));
        QCOMPARE(RegReadBool(key), false);
    }
    {
        TOppstartForm form;
        form.show();
        // Enabled first, as SlettSystemTemp starts disabled while SlettTemp is unticked (see
        // systemTempFollowsTemp).
        form.box(box)->setEnabled(true);
        // Toggling from what is shown stores true in both cases: a normal box goes from unticked
        // to ticked, an inverted one from ticked to unticked.
        form.box(box)->setChecked(!form.box(box)->isChecked());
        form.close();
        QCOMPARE(RegReadBool(key), true);
    }
    // A third window reads back the stored true, so the box shows the opposite of its first state.
    TOppstartForm form;
    form.show();
    QCOMPARE(form.box(box)->isChecked(), !inverted);
}

void TestSettingsWindows::systemTempFollowsTemp()
{
    // The system key is true while SlettTemp's key is missing: its box shows ticked but disabled.
    // Each click on SlettTemp flips whether it is enabled, and closing with it disabled keeps the
    // stored true.
    RegWriteBool(QStringLiteral("DeleteSystemTemporaryFiles"), true);
    TOppstartForm form;
    form.show();
    QCheckBox *temp = form.box(QStringLiteral("SlettTemp"));
    QCheckBox *system = form.box(QStringLiteral("SlettSystemTemp"));
    QVERIFY(!system->isEnabled());
    QVERIFY(system->isChecked());
    temp->click();
    QVERIFY(system->isEnabled());
    temp->click();
    QVERIFY(!system->isEnabled());
    form.close();
    QVERIFY(RegReadBool(QStringLiteral("DeleteSystemTemporaryFiles")));
}

void TestSettingsWindows::tables()
{
    // NO_groups is set in RAVLO_SQL, and the default section is restored before the form opens.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteBool(QStringLiteral("NO_groups"), true);
    RegDefaultSection();
    TTableSetupForm form;
    // 25 tables. Item 5 (Grupper) is ticked from NO_groups, and item 0 is unticked because its key
    // is missing.
    QCOMPARE(form.TableList()->count(), 25);
    QCOMPARE(form.TableList()->item(5)->text(), QStringLiteral("Grupper"));
    QCOMPARE(form.TableList()->item(5)->checkState(), Qt::Checked);
    QCOMPARE(form.TableList()->item(0)->checkState(), Qt::Unchecked);
    form.show();
    form.TableList()->item(24)->setCheckState(Qt::Checked);
    form.TableList()->item(5)->setCheckState(Qt::Unchecked);
    form.close();
    // The form returns the store to STANDARD after writing its own section.
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    // Item 24, ticked above, is stored as NO_unknown.
    QVERIFY(RegReadBool(QStringLiteral("NO_unknown")));
    QVERIFY(RegKeyExists(QStringLiteral("NO_groups")));
    QVERIFY(!RegReadBool(QStringLiteral("NO_groups")));
    // NO_deviations was never touched but still exists, since closing writes a key for the tables
    // beyond the two changed.
    QVERIFY(RegKeyExists(QStringLiteral("NO_deviations")));
    RegDefaultSection();
}

void TestSettingsWindows::serverPorts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("port");
    // The expected default port for each server kind; an unknown kind such as "ANNEN" has none.
    QTest::newRow("FTP") << "FTP"
                         << "21";
    QTest::newRow("HTTP") << "HTTP"
                          << "80";
    QTest::newRow("LOG") << "LOG"
                         << "80";
    QTest::newRow("CFG") << "CFG"
                         << "21";
    QTest::newRow("SMB") << "SMB"
                         << "445";
    QTest::newRow("MAIL") << "MAIL"
                          << "80";
    QTest::newRow("RDP") << "RDP"
                         << "3389";
    QTest::newRow("other") << "ANNEN"
                           << "";
}

void TestSettingsWindows::serverPorts()
{
    QFETCH(QString, name);
    QFETCH(QString, port);
    QCOMPARE(DefaultServerPort(name), port);
    // Only the host is typed, and the port is left as the window shows it.
    closeNextModal<TServerOppsettForm>([=](TServerOppsettForm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("Oppsett ") + name);
        form->server->setText(QStringLiteral("logg.example.no/sti"));
    });
    ShowServerSetting(QStringLiteral("Oppsett ") + name, name);
    RegSetSection(QStringLiteral("SERVER-SETTING-") + name);
    // The blank port is stored as the kind's default, in section SERVER-SETTING-<name>.
    QCOMPARE(RegReadString(QStringLiteral("port")), port);
    RegDefaultSection();
    // The host comes back as typed, path included.
    QCOMPARE(ServerSettingHost(name), QStringLiteral("logg.example.no/sti"));
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));
    // A port given stays.
    closeNextModal<TServerOppsettForm>(
            [](TServerOppsettForm *form) { form->port->setText(QStringLiteral("8080")); });
    ShowServerSetting(QStringLiteral("Oppsett ") + name, name);
    RegSetSection(QStringLiteral("SERVER-SETTING-") + name);
    QCOMPARE(RegReadString(QStringLiteral("port")), QStringLiteral("8080"));
    RegDefaultSection();
}

void TestSettingsWindows::serverPassword()
{
    closeNextModal<TServerOppsettForm>([](TServerOppsettForm *form) {
        form->passord->setText(QStringLiteral("hemmelig"));
        form->SSLL->setChecked(true);
        form->navn->setText(QStringLiteral("Loggtjener"));
    });
    ShowServerSetting(QStringLiteral("Oppsett loggserver"), QStringLiteral("LOG"));
    RegSetSection(QStringLiteral("SERVER-SETTING-LOG"));
    const QString stored = RegReadString(QStringLiteral("password"));
    // The password is not stored as typed; UnscramblePassword turns the stored text back into it.
    QVERIFY(stored != QStringLiteral("hemmelig"));
    QCOMPARE(UnscramblePassword(stored), QStringLiteral("hemmelig"));
    QVERIFY(RegReadBool(QStringLiteral("SSL")));
    QCOMPARE(RegReadString(QStringLiteral("name")), QStringLiteral("Loggtjener"));
    RegDefaultSection();
    // Reopened, the window shows the password as plain text in the edit, under password echo mode.
    closeNextModal<TServerOppsettForm>([](TServerOppsettForm *form) {
        QCOMPARE(form->passord->text(), QStringLiteral("hemmelig"));
        QCOMPARE(form->passord->echoMode(), QLineEdit::Password);
    });
    ShowServerSetting(QStringLiteral("Oppsett loggserver"), QStringLiteral("LOG"));
}

void TestSettingsWindows::backupFolders()
{
    closeNextModal<TBackupOppsettForm>([](TBackupOppsettForm *form) {
        form->PluventoFolder->setText(QStringLiteral("/srv/kopi/"));
        form->WindowsFolder->setText(QStringLiteral("/srv/win/"));
        form->GenBAT->setChecked(true);
    });
    ShowBackupSetup();
    RegSetSection(QStringLiteral("FOLDERS"));
    // Both folders are stored in FOLDERS, while the batch-file switch is read from the default
    // section below.
    QCOMPARE(RegReadString(QStringLiteral("backup_folder")), QStringLiteral("/srv/kopi/"));
    QCOMPARE(RegReadString(QStringLiteral("windows_backup_folder")), QStringLiteral("/srv/win/"));
    RegDefaultSection();
    QVERIFY(RegReadBool(QStringLiteral("GenerateBackupBatFile")));
}

void TestSettingsWindows::folders_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("advanced");
    // Columns: the edit's name, the section and key it is stored under, and whether the edit shows
    // only in the advanced form. Keys with "/" are data sub-folders.
    QTest::newRow("docs") << "docfolder"
                          << "FOLDERS"
                          << "data/docs_folder" << false;
    QTest::newRow("tmp") << "tempfolder"
                         << "FOLDERS"
                         << "tmp_folder" << false;
    QTest::newRow("doc") << "Documentation"
                         << "FOLDERS"
                         << "doc_folder" << false;
    QTest::newRow("pdf") << "PDFFolder"
                         << "STANDARD"
                         << "PDF-mappe" << false;
    QTest::newRow("import") << "Importfolder"
                            << "FOLDERS"
                            << "import_folder" << false;
    QTest::newRow("pipes") << "pipefolder"
                           << "FOLDERS"
                           << "data/volmi_folder" << true;
    QTest::newRow("xml") << "XMLFolder"
                         << "FOLDERS"
                         << "xml_folder" << true;
    QTest::newRow("images") << "ImagesFolder"
                            << "FOLDERS"
                            << "images_folder" << true;
}

void TestSettingsWindows::folders()
{
    QFETCH(QString, edit);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, advanced);
    // A file of the old program keeps the data sub-folders under "data\...".
    RegSetSection(section);
    QString oldKey = key;
    // For example, "data/docs_folder" becomes "data\docs_folder". A key without "/" stays the
    // same, so old and new keys coincide there.
    oldKey.replace(QLatin1Char('/'), QLatin1Char('\\'));
    RegWriteString(oldKey, QStringLiteral("/gammel/mappe/"));
    RegDefaultSection();
    {
        // The basic form hides the advanced panel and the advanced-only edits. It is destroyed at
        // the end of this scope, before the full form opens.
        TMappeOppsettForm basic(false);
        basic.show();
        QCOMPARE(basic.advancedPanel()->isVisible(), false);
        QCOMPARE(basic.edit(edit)->isVisible(), !advanced);
    }
    const QString chosen = m_settings->root() + QStringLiteral("/ny/mappe/");
    QDir().mkpath(chosen);
    TMappeOppsettForm form(true);
    form.show();
    QVERIFY(form.edit(edit)->isVisible());
    // The value written under the old key shows in the edit.
    QCOMPARE(form.edit(edit)->text(), QStringLiteral("/gammel/mappe/"));
    form.edit(edit)->setText(chosen);
    form.close();
    RegSetSection(section);
    // The chosen folder is stored under the key with "/".
    QCOMPARE(RegReadString(key), chosen);
    RegDefaultSection();
    if (key == QLatin1String("data/docs_folder"))
        QCOMPARE(pluventopath(QStringLiteral("data/docs")), chosen);
}

void TestSettingsWindows::desktop_data()
{
    QTest::addColumn<QString>("ppi");
    QTest::addColumn<int>("stored");
    QTest::addColumn<double>("scale");
    // Columns: the PPI text typed, WinPPI as stored, and the test scale. Empty or non-numeric text
    // stores 96 with scale 1.0, and "120" gives 96/120 = 0.8. 0 and -48 are stored as typed, but
    // the scale stays 1.0.
    QTest::newRow("empty") << "" << 96 << 1.0;
    QTest::newRow("text") << "mange" << 96 << 1.0;
    QTest::newRow("120") << "120" << 120 << 0.8;
    QTest::newRow("zero") << "0" << 0 << 1.0;
    QTest::newRow("negative") << "-48" << -48 << 1.0;
}

void TestSettingsWindows::desktop()
{
    QFETCH(QString, ppi);
    QFETCH(int, stored);
    QFETCH(double, scale);
    // With mode 1 stored, the size panel and its PPI are hidden and empty; choosing index 0 shows
    // them.
    RegWriteInt(QStringLiteral("ProgramWindowMode"), 1);
    TDesktopSetupForm form;
    form.show();
    QCOMPARE(form.WindowMode->currentIndex(), 1);
    QVERIFY(!form.SizePanel->isVisible());
    QCOMPARE(form.PPI->text(), QString());
    form.WindowMode->setCurrentIndex(0);
    QVERIFY(form.SizePanel->isVisible());
    form.PPI->setText(ppi);
    form.TestScale();
    QCOMPARE(form.testScale(), scale);
    form.HideIcons->setChecked(true);
    form.CM->setChecked(true);
    // A known geometry, so the stored frame width and height can be matched against the form.
    form.setGeometry(10, 20, 700, 500);
    form.close();
    QCOMPARE(RegReadInt(QStringLiteral("WinPPI")), stored);
    QCOMPARE(RegReadInt(QStringLiteral("ProgramWindowMode")), 0);
    QVERIFY(RegReadBool(QStringLiteral("ProgramWindowModeSet")));
    QVERIFY(RegReadBool(QStringLiteral("HideMenuIcons")));
    // Closing also sets the globals ShowMenuIcons and CloseMenuEnabled. They are put back
    // afterwards, so later tests see them unchanged.
    QVERIFY(!ShowMenuIcons);
    QVERIFY(RegReadBool(QStringLiteral("UseCloseMenu")));
    QVERIFY(CloseMenuEnabled);
    QCOMPARE(RegReadInt(QStringLiteral("WinFrameWidth")), form.width());
    QCOMPARE(RegReadInt(QStringLiteral("WinFrameHeight")), form.height());
    ShowMenuIcons = true;
    CloseMenuEnabled = false;
}

void TestSettingsWindows::desktopColors()
{
    LoadDesktopColors();
    const int before = DesktopColorDetailPanel;
    TDesktopSetupForm form;
    form.show();
    // Picking a colour sets the global and the stored key at once.
    form.pickColor(form.Shape4, 0x123456);
    QCOMPARE(DesktopColorDetailPanel, 0x123456);
    QCOMPARE(RegReadInt(QStringLiteral("DesktopColor_DetailPanel")), 0x123456);
    // Undo puts back the global but leaves the stored key as picked.
    form.UndoColors();
    QCOMPARE(DesktopColorDetailPanel, before);
    QCOMPARE(RegReadInt(QStringLiteral("DesktopColor_DetailPanel")), 0x123456);
    // The standard set sets both the global and the stored key.
    form.StandardColors();
    QCOMPARE(DesktopColorDetailPanel, 15780518);
    QCOMPARE(RegReadInt(QStringLiteral("DesktopColor_DetailPanel")), 15780518);
    // The olive set changes the globals only, so the stored key keeps the standard set's value.
    form.OliveColors();
    QCOMPARE(DesktopColorMenuPanel, 811128);
    QCOMPARE(DesktopColorDetailPanel, 32896);
    QCOMPARE(RegReadInt(QStringLiteral("DesktopColor_DetailPanel")), 15780518);
    // Red goes in the low byte: QColor(1, 2, 3) gives 0x030201.
    QCOMPARE(ColorNumberOf(QColor(1, 2, 3)), 0x030201);
    // Ends on the standard set, so the colour globals are left as standard.
    form.StandardColors();
}

QTEST_MAIN(TestSettingsWindows)
#include "tst_settingswindows.moc"

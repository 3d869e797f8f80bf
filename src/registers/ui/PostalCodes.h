#pragma once

#include <QDialog>

class CaptionPanel;
class QLabel;
class QLineEdit;
class QPushButton;

// "Postnummer": the place, municipality, county and category of a postal code, looked up in
// the postal-code file as soon as four characters are typed.
class TPostnummerForm : public QDialog
{
    Q_OBJECT
public:
    explicit TPostnummerForm(QWidget *parent = nullptr);
    ~TPostnummerForm() override;

    CaptionPanel *MainPanel = nullptr;
    QLineEdit *ePostNr = nullptr;
    QLabel *lPostSted = nullptr;
    QLabel *Lkommunenr = nullptr;
    QLabel *lKommune = nullptr;
    QLabel *lFylke = nullptr;
    QLabel *lKategori = nullptr;
    QPushButton *LastNedKnapp = nullptr;

    void HentPostnummer();
    void ePostNrChange(const QString &text);
    void LastNedKnappClick();

protected:
    void showEvent(QShowEvent *event) override;
};

extern TPostnummerForm *PostnummerForm;
TPostnummerForm *EnsurePostnummerForm();
// The window shown modeless with the code in its look-up field.
void ShowPostnummerForm(const QString &code);

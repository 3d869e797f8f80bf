#pragma once

#include <QDialog>
#include <QStringList>

class CaptionPanel;
class QLabel;
class QLineEdit;
class QPushButton;

// "Landsinformasjon": one country of the country file with its flag, found by its numeric
// code or by a search text.
class TCountryUnitForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCountryUnitForm(QWidget *parent = nullptr);
    ~TCountryUnitForm() override;

    CaptionPanel *MainPanel = nullptr;
    QLabel *LandLabel = nullptr;
    QLabel *Alfa2Label = nullptr;
    QLabel *Alfa3Label = nullptr;
    QLabel *KodeLabel = nullptr;
    QLabel *PrefiksLabel = nullptr;
    QLabel *ValutaLabel = nullptr;
    QLabel *FlagImage = nullptr;
    QPushButton *LastNedFlagg = nullptr;
    QPushButton *LastNedLand = nullptr;
    QPushButton *RedigerFil = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *SokKnapp = nullptr;

    // The six labels from the fields of a line (all empty for none).
    void getdata(const QStringList &fields);
    void SokClick();
    void LastNedLandClick();
    void LastNedFlaggClick();
    void RedigerFilClick();
    // "Landskode:" and "Telefonprefiks:" open their reference pages.
    void KodeTitleClick();
    void PrefiksTitleClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCountry();
    QLabel *m_codeTitle = nullptr;
    QLabel *m_prefixTitle = nullptr;
};

extern TCountryUnitForm *CountryUnitForm;
TCountryUnitForm *EnsureCountryUnitForm();
// The window on the country with the numeric code (CountryShowCode).
void ShowCountryUnitForm(const QString &code);

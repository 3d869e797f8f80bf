#pragma once

#include "core/ui/BvWindow.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class TRavlo4Import;

// "Importer i fra Brevandolin 4 CSV-format": one button per export file, "Importér Alt", the
// product options and a status bar of the file and its counters.
class TRavlo4ImportForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TRavlo4ImportForm(QWidget *parent = nullptr);
    ~TRavlo4ImportForm() override;

    TRavlo4Import &import() { return *m_import; }
    QPushButton *button(const QString &caption) const;

    QCheckBox *TomProduktliste;
    QCheckBox *VelgFil;
    QCheckBox *Prefiks;
    QCheckBox *Suffiks;
    QLineEdit *PrefiksTekst;
    QLineEdit *SuffiksTekst;
    QCheckBox *Hurtig;
    QProgressBar *Fremdrift;
    QLabel *Panels[5];

private:
    QPushButton *addButton(const QString &caption, const std::function<void()> &run);
    void runGuarded(const std::function<void()> &run);
    void showStatus();

    std::unique_ptr<TRavlo4Import> m_import;
    QList<QPushButton *> m_buttons;
    bool m_running = false;
};

extern TRavlo4ImportForm *Ravlo4ImportForm;
// Shows the import window modelessly, made on first use.
void ShowRavlo4Import();

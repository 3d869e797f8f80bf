#pragma once

#include <QStringList>
#include <QWidget>

class QGroupBox;
class QLabel;
class QRadioButton;

// "Incoterms 2011": what each of the eleven delivery terms means, for reading beside a
// document's delivery condition. It stores nothing and writes nothing into the document.
class TIncoTermsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TIncoTermsForm(QWidget *parent = nullptr);
    ~TIncoTermsForm() override;

    QGroupBox *RadioGroup1() const { return m_group; }
    QList<QRadioButton *> termButtons() const { return m_terms; }
    QList<QLabel *> termLabels() const { return m_explanations; }

private:
    QGroupBox *m_group;
    QList<QRadioButton *> m_terms;
    QList<QLabel *> m_explanations;
};

extern TIncoTermsForm *IncoTermsForm;
TIncoTermsForm *EnsureIncoTermsForm();
// Shows the one window (not modally), centred on the main window the first time.
void ShowIncoTermsForm();

// The choices of the document cards' delivery-condition field (any other text may be typed
// there); an older list than the window's.
extern const QStringList DeliveryConditionTerms;

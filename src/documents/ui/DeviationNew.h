#pragma once

#include "core/ui/BvWindow.h"

class QPushButton;

// "Registrér avvik eller uønsket hendelse": the choice of kind for a new deviation, which is
// stored at once with its defaults and shown in the card.
class TDeviationNewForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TDeviationNewForm(QWidget *parent = nullptr);

    QPushButton *NewDeviationButton = nullptr; // "Nytt Avvik"
    QPushButton *NewEventButton = nullptr; // "Ny uønsket hendelse"

    // Inserts a row of the kind (DeviationKindCode), posts it, shows the card and closes.
    void NewClick(int objectTag);
};

extern TDeviationNewForm *DeviationNewForm;
// Shows the chooser modally and frees it afterwards.
void ShowDeviationNew();

#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QLineEdit;

// The web reader's settings (per user): the home page, the web portal's address and whether
// addresses are read as the built-in reader read them. Written when it closes; no cancel.
class TWebReaderSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TWebReaderSetupForm(QWidget *parent = nullptr);
    QLineEdit *homepage;
    QLineEdit *bvweb;
    QCheckBox *standard;
    CaptionPanel *captionPanel() const { return m_caption; }

protected:
    void formShow() override;
    void formClose() override;

private:
    CaptionPanel *m_caption;
};

// Installs the window as ShowWebReaderSetup's (modal, freed afterwards).
void InstallWebReaderSetup();

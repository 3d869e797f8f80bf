#pragma once

#include "admin/ui/SettingsWindow.h"

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;

// Window mode, the custom desktop area (this window's own bounds when it closes), the PPI
// value, menu icons, the close button and the eight desktop colours.
class TDesktopSetupForm : public TSettingsWindow
{
    Q_OBJECT
public:
    explicit TDesktopSetupForm(QWidget *parent = nullptr);
    ~TDesktopSetupForm() override;

    QComboBox *WindowMode;
    QWidget *SizePanel;
    QLineEdit *PPI;
    QCheckBox *HideIcons;
    QCheckBox *CM;
    QFrame *Shape1; // caption panels
    QFrame *Shape2; // side command panel
    QFrame *Shape3; // window background
    QFrame *Shape4; // detail panels
    QFrame *Shape5; // frames
    QFrame *Shape9; // small panels

    // A picked colour for the sample: into the sample, the colour in force and its key.
    void pickColor(QFrame *sample, int colorNumber);
    void UndoColors(); // "Angre fargevalg"
    void StandardColors(); // "Standardfarger"
    void PreviewStandardColors(); // the highlight-coloured square
    void OliveColors(); // the olive square
    // "Test": the contents scaled by 96 / PPI (96 when the text is no number above 0).
    void TestScale();
    double testScale() const { return m_testScale; }

protected:
    void loadKeys() override;
    void saveKeys() override;
    void menuRequested() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int *colorOf(QFrame *sample) const;
    void paintSamples();
    void reshow();

    std::array<int, 8> m_shownColors {};
    double m_testScale = 1.0;
};

extern TDesktopSetupForm *DesktopSetupForm;
void ShowDesktopSetup();
// The colour number of a picked colour (red in the low byte).
int ColorNumberOf(const QColor &color);

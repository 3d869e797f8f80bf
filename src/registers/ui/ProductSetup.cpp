/*
 * A settings window for the product register, plus a frame of code search fields. On show, the
 * window loads its check boxes and six code captions from the settings store. It writes them back,
 * and sets the two rounding globals, only on close. The code frame shows the same six captions,
 * read from the ProductCodeText keys the window writes, above six code edits and a standard edit.
 * The edits' texts are kept under separate keys.
 */
#include "registers/ui/ProductSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TProductSetupForm *ProductSetupForm = nullptr;

namespace {

// The key under which the window's position and size are saved.
const QString ProductSetupPlacementName = QStringLiteral("ProductSetupForm");

// i runs from 1 to 6, so codeTextKey(3) is "ProductCodeText3". The setup window writes these keys,
// and TProductCodeFrame::LoadProductCodeCaptions reads them.
QString codeTextKey(int i)
{
    return QStringLiteral("ProductCodeText") + QString::number(i);
}

} // namespace

TProductSetupForm::TProductSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProductSetupForm"));
    setWindowTitle(QStringLiteral("Innstillinger vareregister"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Innstillinger vareregister"));
    MainPanel->menuButton()->hide();
    QToolButton *closeButton = MainPanel->addCloseButton(QStringLiteral("Image1"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);

    auto *body = new QVBoxLayout;
    const int pad = scaledPixels(16, this);
    body->setContentsMargins(pad, pad, pad, pad);
    // Each box is appended to the body in call order, so the four calls below fix the order on
    // screen.
    auto box = [this, body](const char *name, const char *text) {
        auto *b = new QCheckBox(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        body->addWidget(b);
        return b;
    };
    KroneAvrunding = box("KroneAvrunding", "Krone avrunding (opp)");
    Krone4Avrunding = box("Krone4Avrunding", "Avrund 4 kroner");
    OpenProductsEmpty = box("OpenProductsEmpty", "Alltid åpne vareregisteret med tom liste");
    UseProductCode = box("UseProductCode", "Bruk kodefelt til søk");
    CodeTextPanel = new QWidget(this);
    CodeTextPanel->setObjectName(QStringLiteral("CodeTextPanel"));
    auto *codes = new QFormLayout(CodeTextPanel);
    // Edit i, for i from 1 to 6, sits at list index i-1 and is stored under codeTextKey(i).
    for (int i = 1; i <= 6; ++i) {
        auto *e = new QLineEdit(CodeTextPanel);
        e->setObjectName(codeTextKey(i));
        codes->addRow(QStringLiteral("CODE") + QString::number(i), e);
        CodeTextEdits << e;
    }
    body->addWidget(CodeTextPanel);
    body->addStretch(1);
    layout->addLayout(body, 1);
    // The code captions are visible only while code search is ticked.
    connect(UseProductCode, &QCheckBox::toggled, CodeTextPanel, &QWidget::setVisible);
    resize(scaledPixels(460, this), scaledPixels(460, this));
}

TProductSetupForm::~TProductSetupForm()
{
    if (ProductSetupForm == this)
        ProductSetupForm = nullptr;
}

void TProductSetupForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, ProductSetupPlacementName, WindowModeName);
    KroneAvrunding->setChecked(RegReadBool(QStringLiteral("KroneAvrunding")));
    Krone4Avrunding->setChecked(RegReadBool(QStringLiteral("Krone4Avrunding")));
    OpenProductsEmpty->setChecked(RegReadBool(QStringLiteral("OpenProductsEmpty")));
    UseProductCode->setChecked(RegReadBool(QStringLiteral("UseProductCode")));
    for (int i = 0; i < CodeTextEdits.size(); ++i)
        CodeTextEdits[i]->setText(RegReadString(codeTextKey(i + 1)));
    // Set directly, because setChecked above does not emit toggled when the state does not change.
    CodeTextPanel->setVisible(UseProductCode->isChecked());
}

void TProductSetupForm::formClose()
{
    SaveWindowPlacement(this, ProductSetupPlacementName, WindowModeName);
    // Nothing is written while the window is open; closing it is the only save.
    RegWriteBool(QStringLiteral("KroneAvrunding"), KroneAvrunding->isChecked());
    RegWriteBool(QStringLiteral("Krone4Avrunding"), Krone4Avrunding->isChecked());
    RegWriteBool(QStringLiteral("OpenProductsEmpty"), OpenProductsEmpty->isChecked());
    RegWriteBool(QStringLiteral("UseProductCode"), UseProductCode->isChecked());
    for (int i = 0; i < CodeTextEdits.size(); ++i)
        RegWriteString(codeTextKey(i + 1), CodeTextEdits[i]->text());
    // The rounding globals follow the boxes only after a close.
    RoundPriceToKrone = KroneAvrunding->isChecked();
    RoundPriceToKrone4 = Krone4Avrunding->isChecked();
}

TProductSetupForm *EnsureProductSetupForm()
{
    // Built on the first call and reused. The DeleteAtQuit callback sets the pointer back to null.
    if (!ProductSetupForm) {
        ProductSetupForm = new TProductSetupForm;
        DeleteAtQuit(ProductSetupForm, [] { ProductSetupForm = nullptr; });
    }
    return ProductSetupForm;
}

void ShowProductSetupForm()
{
    EnsureProductSetupForm()->showModal();
}

// ---------------------------------------------------------------- the code frame

TProductCodeFrame::TProductCodeFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ProductCodeFrame"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    // Row 0 holds the captions and row 1 the edits, one column per code. The standard takes column
    // 6.
    for (int i = 1; i <= 6; ++i) {
        const QString n = QString::number(i);
        auto *label = new QLabel(QStringLiteral("CODE") + n, this);
        label->setObjectName(QStringLiteral("Code") + n);
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Data") + n);
        grid->addWidget(label, 0, i - 1);
        grid->addWidget(edit, 1, i - 1);
        Codes << label;
        Data << edit;
    }
    StandardLabel = new QLabel(QStringLiteral("STANDARD"), this);
    StandardLabel->setObjectName(QStringLiteral("StandardLabel"));
    Standard = new QLineEdit(this);
    Standard->setObjectName(QStringLiteral("Standard"));
    grid->addWidget(StandardLabel, 0, 6);
    grid->addWidget(Standard, 1, 6);
}

void TProductCodeFrame::LoadProductCodeCaptions()
{
    for (int i = 0; i < Codes.size(); ++i)
        Codes[i]->setText(RegReadString(codeTextKey(i + 1)));
}

void TProductCodeFrame::LoadProductCodes()
{
    // The codes are kept under ProductCodeData1 to ProductCodeData6, separate from the
    // ProductCodeText captions.
    for (int i = 0; i < Data.size(); ++i)
        Data[i]->setText(RegReadString(QStringLiteral("ProductCodeData") + QString::number(i + 1)));
    Standard->setText(RegReadString(QStringLiteral("ProductStandard")));
}

void TProductCodeFrame::SaveProductCodes()
{
    for (int i = 0; i < Data.size(); ++i)
        RegWriteString(QStringLiteral("ProductCodeData") + QString::number(i + 1), Data[i]->text());
    RegWriteString(QStringLiteral("ProductStandard"), Standard->text());
}

/*
 * Shows a frameless modal picker over a product query and hands back the product code of the row
 * the user takes. PickProductCode drives it: it clears PickedProductCode, opens the query for the
 * condition, binds it to the shared dialog through setRows, centres the dialog and runs it.
 * ChooseCurrent writes the chosen code and accepts; the close picture clears it and rejects.
 * EnsureProductSelectForm makes the dialog once and keeps it until the application quits, so each
 * call reuses the same grid and model.
 */
#include "trade/ui/ProductSelect.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "trade/ProductSelect.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

// The one dialog PickProductCode reuses; null until EnsureProductSelectForm makes it, and null
// again once it is deleted.
TProductSelectForm *ProductSelectForm = nullptr;

TProductSelectForm::TProductSelectForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ProductSelectForm"));
    setWindowTitle(QStringLiteral("Velg produkt"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new CaptionPanel(this);
    m_caption->setCaption(QStringLiteral("Velg produkt"));
    m_caption->captionLabel()->setObjectName(QStringLiteral("TopLabel"));
    m_caption->menuButton()->hide();
    m_close = m_caption->addCloseButton(QStringLiteral("Image2"));
    connect(m_close, &QToolButton::clicked, this, &TProductSelectForm::Image2Click);
    layout->addWidget(m_caption);

    // The model starts without a dataset; setRows binds one each time the picker runs, and only
    // these two columns are shown.
    m_model = new DatasetModel(nullptr, this);
    m_model->setEditable(false);
    m_model->setColumns({QStringLiteral("productcode"), QStringLiteral("producttext")});
    m_model->setColumnTitle(0, QStringLiteral("Varenummer"));
    m_model->setColumnTitle(1, QStringLiteral("Varetekst"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // The filter sees the grid's key presses before the grid handles them, so Enter can choose the
    // row.
    m_grid->installEventFilter(this);
    // The clicked index is not passed on: ChooseCurrent reads the grid's current index instead.
    connect(m_grid, &QTableView::doubleClicked, this, &TProductSelectForm::ChooseCurrent);
    layout->addWidget(m_grid, 1);

    resize(scaledPixels(560, this), scaledPixels(480, this));
}

TProductSelectForm::~TProductSelectForm()
{
    // The global is cleared only when it still points at this dialog, so deleting any other
    // instance leaves it alone.
    if (ProductSelectForm == this)
        ProductSelectForm = nullptr;
}

QLabel *TProductSelectForm::TopLabel() const
{
    return m_caption->captionLabel();
}

void TProductSelectForm::setRows(Dataset *query)
{
    m_model->setDataset(query);
    SetGridColumnWidth(m_grid, 0, 150);
    // The first row is made current so Enter picks something at once; with an empty result no row
    // is current and ChooseCurrent does nothing.
    if (m_model->rowCount() > 0)
        m_grid->selectionModel()->setCurrentIndex(m_model->index(0, 0),
                                                  QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
}

void TProductSelectForm::showEvent(QShowEvent *event)
{
    PaintCaptionPanel(m_caption);
    // The grid gets focus so the arrow keys and Enter work without a click.
    m_grid->setFocus();
    QDialog::showEvent(event);
}

bool TProductSelectForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Plain Return and keypad Enter pick the row and are consumed; Shift+Enter is passed on
        // unhandled.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier)) {
            ChooseCurrent();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TProductSelectForm::ChooseCurrent()
{
    Dataset *ds = m_model->dataset();
    const int row = m_grid->currentIndex().row();
    // Without an active dataset or a current row nothing is set and the dialog stays open.
    if (!ds || !ds->isActive() || row < 0)
        return;
    const Field code = ds->findField(QStringLiteral("productcode"));
    // A dataset without a productcode column still accepts the dialog, with an empty code.
    PickedProductCode = code.isValid() ? ds->valueAt(row, code.index()).toString() : QString();
    accept();
}

void TProductSelectForm::Image2Click()
{
    PickedProductCode.clear();
    reject();
}

TProductSelectForm *EnsureProductSelectForm()
{
    if (!ProductSelectForm) {
        ProductSelectForm = new TProductSelectForm;
        // The dialog has no parent, so it is deleted by hand when the application quits, and the
        // global is reset with it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete ProductSelectForm;
            ProductSelectForm = nullptr;
        });
    }
    return ProductSelectForm;
}

QString PickProductCode(const QString &caption, const QString &condition)
{
    // The code is cleared up front, so every early return gives an empty code, and so does a
    // dialog closed with Escape through QDialog's reject.
    PickedProductCode.clear();
    TDatabaseModule *module = DatabaseModule;
    if (!module)
        return QString();
    TProductSelectForm *form = EnsureProductSelectForm();
    form->TopLabel()->setText(caption);
    // When the query for the condition cannot be opened, the dialog is not shown at all.
    if (!OpenProductPick(module, condition))
        return QString();
    form->setRows(module->ProductMiniQuery);
    // The dialog is centred on the primary screen's usable area on every call; without a screen it
    // keeps its position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = form->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        form->move(r.topLeft());
    }
    // exec blocks until ChooseCurrent accepts or the dialog is rejected; PickedProductCode then
    // holds the result.
    form->exec();
    return PickedProductCode;
}

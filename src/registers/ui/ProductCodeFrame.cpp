/*
 * Builds a frame of seven columns, each a caption label over an edit: six product code fields and
 * one standard field. Captions start as CODE1 … CODE6 and STANDARD, and LoadProductCodeCaptions
 * replaces a code caption only when its registry text is non-empty. LoadProductCodes and
 * SaveProductCodes move the values to and from registry keys. codes() and standard() read the
 * current text.
 */
#include "registers/ui/ProductCodeFrame.h"

#include "core/ui/WindowPlacement.h"
#include "core/zb_reg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

TProductCodeFrame::TProductCodeFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ProductCodeFrame1"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    // Puts the label in row 0 and the edit in row 1 of the given column. textEdited fires only for
    // user edits, never for setText, so changed() reports typing only.
    auto add = [this, grid](int column, const QString &name, const QString &caption, QLabel **label,
                            QLineEdit **edit) {
        *label = new QLabel(caption, this);
        (*label)->setObjectName(name + QStringLiteral("Label"));
        *edit = new QLineEdit(this);
        (*edit)->setObjectName(name);
        (*edit)->setMaximumWidth(scaledPixels(90, this));
        connect(*edit, &QLineEdit::textEdited, this, &TProductCodeFrame::changed);
        grid->addWidget(*label, 0, column);
        grid->addWidget(*edit, 1, column);
    };
    // Edits are named Data1 … Data6 and show the captions CODE1 … CODE6 until
    // LoadProductCodeCaptions runs.
    for (int i = 0; i < 6; ++i)
        add(i, QStringLiteral("Data%1").arg(i + 1), QStringLiteral("CODE%1").arg(i + 1), &Code[i],
            &Data[i]);
    add(6, QStringLiteral("Standard"), QStringLiteral("STANDARD"), &StandardLabel, &Standard);
    // The lambda named these labels "Data1Label" and so on; they are renamed here, so i = 0 gives
    // "Code1".
    for (int i = 0; i < 6; ++i)
        Code[i]->setObjectName(QStringLiteral("Code%1").arg(i + 1));
}

void TProductCodeFrame::LoadProductCodeCaptions()
{
    for (int i = 0; i < 6; ++i) {
        const QString caption = RegReadString(QStringLiteral("ProductCodeText%1").arg(i + 1));
        // An empty or unset registry text keeps the caption from construction, e.g. "CODE3".
        if (!caption.isEmpty())
            Code[i]->setText(caption);
    }
}

void TProductCodeFrame::LoadProductCodes()
{
    for (int i = 0; i < 6; ++i) {
        // Each edit's signals are blocked only while its stored value is written.
        const QSignalBlocker quiet(Data[i]);
        Data[i]->setText(RegReadString(QStringLiteral("ProductCodeData%1").arg(i + 1)));
    }
    const QSignalBlocker quiet(Standard);
    Standard->setText(RegReadString(QStringLiteral("ProductStandard")));
}

void TProductCodeFrame::SaveProductCodes() const
{
    for (int i = 0; i < 6; ++i)
        RegWriteString(QStringLiteral("ProductCodeData%1").arg(i + 1), Data[i]->text());
    RegWriteString(QStringLiteral("ProductStandard"), Standard->text());
}

QStringList TProductCodeFrame::codes() const
{
    QStringList list;
    // Always six entries in the order Data1 … Data6, with empty strings kept, so positions match
    // the code numbers.
    for (QLineEdit *edit : Data)
        list << edit->text();
    return list;
}

QString TProductCodeFrame::standard() const
{
    return Standard->text();
}

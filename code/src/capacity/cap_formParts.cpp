#include "capacity/cap_formParts.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QVariant>

namespace CapForm {

void setFieldText(QLabel *label, const QString &text)
{
    label->setText(text);
    QString tip = text.trimmed();
    if (tip.endsWith(QLatin1Char(':')))
        tip.chop(1);
    label->setToolTip(tip);
}

void fillRaidBox(QComboBox *box)
{
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(
        {QStringLiteral("RAID 0"), QStringLiteral("RAID 1"), QStringLiteral("RAID 5"), QStringLiteral("RAID 6")});
    box->setCurrentIndex(0);
}

void applyUnitRange(QSpinBox *sizeBox, bool gb)
{
    const QSignalBlocker blocker(sizeBox);
    if (gb) {
        sizeBox->setRange(1, 1024);
        return;
    }
    const int before = sizeBox->value();
    sizeBox->setRange(1, 100);
    if (before > 100)
        sizeBox->setValue(2);
}

void setState(QWidget *widget, const QString &state)
{
    widget->setProperty("state", state);
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

double diskSizeGb(const QSpinBox *sizeBox, bool gb)
{
    return double(sizeBox->value()) * (gb ? 1.0 : 1000.0);
}

} // namespace CapForm

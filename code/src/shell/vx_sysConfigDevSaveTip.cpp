/*
 * Builds the page with the "Ask Every Time" box and moves its state between the screen and the
 * IsAsk/IsAsk entry of the configuration file. The constructor loads the stored state last, once
 * the box is in place; after that a click changes the box alone until saveAskState is called.
 */
#include "shell/vx_sysConfigDevSaveTip.h"

#include "common/common_func.h"
#include "shell/vx_sysConfigSection.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>

SysConfigDevSaveTip::SysConfigDevSaveTip(QWidget *parent)
    : QWidget(parent)
    , m_pAskBox(new QCheckBox(this))
{
    setObjectName(QStringLiteral("SysConfigDevSaveTip"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(20, 10, 20, 0);
    QLabel *labHint = makeSectionMarker(this);
    QLabel *labTipHint = makeSectionHeading(this, tr("Don't Show Again"), QStringLiteral("labTipHint"));
    m_pAskBox->setObjectName(QStringLiteral("cbxAskState"));
    m_pAskBox->setText(tr("Ask Every Time"));
    grid->addWidget(labHint, 0, 0);
    grid->addWidget(labTipHint, 0, 1);
    grid->addWidget(m_pAskBox, 1, 1);
    const QStringList notes = {
        tr("1.When enabled, you'll be asked whether to save the device(s) in the default project each time before "
           "exiting."),
        tr("2.When disabled, you won't be asked, and the device(s) in the default project won't be saved when "
           "exiting.")};
    int row = 2;
    for (const QString &note : notes) {
        auto *label = new QLabel(note, this);
        label->setObjectName(QStringLiteral("TipText"));
        label->setWordWrap(true);
        grid->addWidget(label, row++, 1);
    }
    // The two notes take rows 2 and 3, so row is 4 here; this empty row absorbs the spare height
    // and keeps the content at the top.
    grid->setRowStretch(row, 1);
    loadAskState();
}

SysConfigDevSaveTip::~SysConfigDevSaveTip() = default;

void SysConfigDevSaveTip::loadAskState()
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    // A missing entry leaves the box unchecked.
    m_pAskBox->setChecked(settings.value(QStringLiteral("IsAsk/IsAsk"), false).toBool());
}

int SysConfigDevSaveTip::saveAskState()
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("IsAsk/IsAsk"), m_pAskBox->isChecked());
    // sync writes at once, so that status() below reports the outcome of this write.
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

/*
 * Shows the folder for exception files and lets the user pick another one in a folder dialog. The
 * text of the line edit is the page's only state: loading and browsing set it, and saveFilePath
 * writes it to the configuration file. A chosen folder therefore has no lasting effect until the
 * page is saved.
 */
#include "shell/vx_sysConfigFilePath.h"

#include "common/common_func.h"
#include "shell/vx_sysConfigSection.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

SysConfigFilePath::SysConfigFilePath(QWidget *parent)
    : QWidget(parent)
    , m_pPathEdit(new QLineEdit(this))
    , m_pBrowseBtn(new QPushButton(this))
{
    setObjectName(QStringLiteral("SysConfigFilePath"));
    auto *grid = new QGridLayout(this);
    grid->setSpacing(10);
    grid->setContentsMargins(20, 10, 20, 0);
    QLabel *labHint = makeSectionMarker(this);
    QLabel *labNumHint = makeSectionHeading(this, tr("Exception File Storage Path"));
    auto *labNumState = new QLabel(tr("File Path:"), this);
    labNumState->setObjectName(QStringLiteral("labNumState"));
    m_pPathEdit->setObjectName(QStringLiteral("oBrowseLineEdit"));
    m_pPathEdit->setFixedHeight(30);
    // Without focus the edit takes no typing, so the user changes the path through the Browse
    // button.
    m_pPathEdit->setFocusPolicy(Qt::NoFocus);
    m_pBrowseBtn->setObjectName(QStringLiteral("oBrowseBtn"));
    m_pBrowseBtn->setText(tr("Browse"));
    m_pBrowseBtn->setFixedSize(80, 30);
    grid->addWidget(labHint, 0, 0);
    // The heading spans columns 1 to 3, above the label, the edit and the button.
    grid->addWidget(labNumHint, 0, 1, 1, 3);
    grid->addWidget(labNumState, 1, 1);
    grid->addWidget(m_pPathEdit, 1, 2);
    grid->addWidget(m_pBrowseBtn, 1, 3);
    grid->setRowStretch(2, 1);
    connect(m_pBrowseBtn, &QPushButton::clicked, this, &SysConfigFilePath::slotChooseFilePath);
    loadFilePath();
}

SysConfigFilePath::~SysConfigFilePath() = default;

void SysConfigFilePath::loadFilePath()
{
    const QString stored = getCfgValue(QStringLiteral("AbnormalFilePath")).toString();
    // With nothing stored, the folder the program itself uses for these files.
    m_pPathEdit->setText(stored.isEmpty() ? getAppDirPath() + QStringLiteral("AbnormalFilePath") : stored);
}

// Writes whatever the edit shows, including the default folder when nothing was stored before.
int SysConfigFilePath::saveFilePath()
{
    QSettings settings(cfgFilePath(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("AbnormalFilePath/AbnormalFilePath"), m_pPathEdit->text());
    settings.sync();
    return settings.status() == QSettings::NoError ? 0 : 1;
}

void SysConfigFilePath::slotChooseFilePath()
{
    const QString folder =
        QFileDialog::getExistingDirectory(this, tr("Select folder"), m_pPathEdit->text(), QFileDialog::ShowDirsOnly);
    // A cancelled dialog returns an empty string, which leaves the current path as it is.
    if (!folder.isEmpty())
        m_pPathEdit->setText(folder);
}

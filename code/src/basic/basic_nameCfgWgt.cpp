/*
 * Shows the name of the first device in an editable field and returns the typed text on request.
 * The constructor builds the row, initDevList fills the field and getDevName reads it back;
 * nothing here checks the text or writes it into the kept list.
 */
#include "basic/basic_nameCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "widgets/vxlineedit.h"

#include <QGridLayout>
#include <QLabel>

CNameCfgWgt::CNameCfgWgt(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CNameCfgWgt"));
    setFixedSize(basicpage::kPageWidth, basicpage::kPageHeight);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(30, 20, 0, 10);
    grid->setSpacing(10);
    m_pDevNameLbl = basicpage::makeLabel(tr("Device Name"), "oDevNameLbl", this, QSize(110, 25));
    m_pDevNamEdt = new CVXLineEdit(this);
    m_pDevNamEdt->setObjectName(QStringLiteral("oDevNamEdt"));
    m_pDevNamEdt->setMinimumSize(160, 30);
    m_pDevNamEdt->setFixedHeight(30);
    grid->addWidget(m_pDevNameLbl, 0, 0);
    grid->addWidget(m_pDevNamEdt, 0, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnMinimumWidth(1, 300);
}

CNameCfgWgt::~CNameCfgWgt() = default;

void CNameCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    m_lstDev = list;
    // An empty list clears the field, since first() must not be called on it.
    m_pDevNamEdt->setText(m_lstDev.isEmpty() ? QString() : m_lstDev.first().m_strDevName);
}

QString CNameCfgWgt::getDevName() const
{
    return m_pDevNamEdt->text();
}

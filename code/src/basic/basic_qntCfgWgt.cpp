#include "basic/basic_qntCfgWgt.h"

#include "basic/basic_pageUtil.h"
#include "common/vx_logThread.h"
#include "widgets/ipwidget.h"
#include "widgets/msgdlg.h"
#include "widgets/vxlineedit.h"

#include "orvexsdk.h"
#include "widgets/vxstylesheet.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QRadioButton>

namespace {

// The service's page is 20 pixels taller than the other pages.
constexpr int kZivPageHeight = 376;
// What the reserved field holds before the read, so that a device that leaves it says so.
constexpr int32_t kReservedBeforeRead = 255;

} // namespace

CQNTCfgWgt::CQNTCfgWgt(QWidget *parent)
    : QWidget(parent)
    , m_oRecord(ORVEX_ZIV_CFG_SIZE)
{
    setObjectName(QStringLiteral("CQNTCfgWgt"));
    setFixedSize(basicpage::kPageWidth, kZivPageHeight);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(30, 20, 30, 10);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);

    const auto label = [this](const QString &text, const char *name) {
        QLabel *l = basicpage::makeLabel(text, name, this, QSize(100, 25));
        m_lstLabels.append(l);
        return l;
    };
    const auto radioPair = [this](QRadioButton *&first, const QString &firstText, const char *firstName,
                                  QRadioButton *&second, const QString &secondText, const char *secondName) {
        first = new QRadioButton(firstText, this);
        first->setObjectName(QString::fromLatin1(firstName));
        second = new QRadioButton(secondText, this);
        second->setObjectName(QString::fromLatin1(secondName));
        auto *group = new QButtonGroup(this);
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        for (QRadioButton *radio : {first, second}) {
            radio->setToolTip(radio->text());
            radio->setMinimumWidth(75);
            group->addButton(radio);
            row->addWidget(radio);
        }
        row->addStretch();
        return row;
    };
    const auto edit = [this](const char *name) {
        auto *e = new CVXLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setFixedSize(160, 30);
        return e;
    };

    grid->addWidget(label(tr("ZIV Service"), "oZivLbl"), 0, 0);
    grid->addLayout(radioPair(m_pOpenRbtn, tr("On"), "oOpenRbtn", m_pCloseRbtn, tr("Off"), "oCloseRbtn"), 0, 1);
    grid->addWidget(label(tr("Server Address"), "oServerAddrLbl"), 1, 0);
    m_pServerAddrWgt = new IpWidget(this);
    m_pServerAddrWgt->setObjectName(QStringLiteral("oServerAddrWgt"));
    m_pServerAddrWgt->setFixedSize(160, 30);
    grid->addWidget(m_pServerAddrWgt, 1, 1);
    grid->addWidget(label(tr("Server Port"), "oServerPortLbl"), 2, 0);
    m_pServerPortEdt = edit("oServerPortEdt");
    m_pServerPortEdt->setStyleSheet(
        styleSheetWithNamedColours(QStringLiteral("QLineEdit:disabled { color: @disabledPort@; }")));
    m_pServerPortEdt->setRange(65535, 1, CVXLineEdit::InputPort);
    grid->addWidget(m_pServerPortEdt, 2, 1);
    grid->addWidget(label(tr("Authenticate"), "oIdLbl"), 3, 0);
    grid->addLayout(radioPair(m_pIdeYesRbtn, tr("Yes"), "oIdeYesRbtn", m_pIdFalseRbtn, tr("No"), "oIdFalseRbtn"), 3, 1);
    m_pUserLbl = label(tr("Username"), "oUserLbl");
    m_pUseEdt = edit("oUseEdt");
    grid->addWidget(m_pUserLbl, 4, 0);
    grid->addWidget(m_pUseEdt, 4, 1);
    m_pPswdLbl = label(tr("Password"), "oPswdLbl");
    m_pPswdEdt = edit("oPswdEdt");
    m_pPswdEdt->setEchoMode(QLineEdit::Password);
    grid->addWidget(m_pPswdLbl, 5, 0);
    grid->addWidget(m_pPswdEdt, 5, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(6, 1);

    connect(m_pIdeYesRbtn, &QRadioButton::clicked, this, &CQNTCfgWgt::onAuthentiOpenClicked);
    connect(m_pIdFalseRbtn, &QRadioButton::clicked, this, &CQNTCfgWgt::onAuthentiCloseClicked);
}

CQNTCfgWgt::~CQNTCfgWgt() = default;

void CQNTCfgWgt::initDevList(QList<CUIDeviceBean> &list)
{
    if (list.isEmpty())
        return;
    m_oDev = list.first();
    readZivCfg();
}

void CQNTCfgWgt::readZivCfg()
{
    m_oRecord.clear();
    m_oRecord.setInt32(ORVEX_ZIV_OFF_RESERVED, kReservedBeforeRead);
    UINT32 returned = 0;
    m_bLoaded = ORVEX_GetDevConfig(m_oDev.m_lpUserID, INT32(m_oDev.m_lChannelId), ORVEX_GET_ZIV_CFG, m_oRecord.data(),
                                   UINT32(m_oRecord.size()), &returned) != 0;
    if (!m_bLoaded)
        LOG_ERROR(
            QStringLiteral("%1 ORVEX_GetDevConfig failed,ErrorCode:%2").arg(m_oDev.m_strIP).arg(ORVEX_GetLastError()));
    (m_oRecord.int32At(ORVEX_ZIV_OFF_ENABLE) != 0 ? m_pOpenRbtn : m_pCloseRbtn)->setChecked(true);
    m_pServerAddrWgt->setText(m_oRecord.textAt(ORVEX_ZIV_OFF_SERVER, ORVEX_ZIV_SERVER_LEN));
    const bool auth = m_oRecord.int32At(ORVEX_ZIV_OFF_AUTH) != 0;
    (auth ? m_pIdeYesRbtn : m_pIdFalseRbtn)->setChecked(true);
    m_pUseEdt->setText(m_oRecord.textAt(ORVEX_ZIV_OFF_USER, ORVEX_ZIV_USER_LEN));
    m_pPswdEdt->setText(m_oRecord.textAt(ORVEX_ZIV_OFF_PASSWORD, ORVEX_ZIV_PASSWORD_LEN));
    m_pServerPortEdt->setText(QString::number(m_oRecord.int32At(ORVEX_ZIV_OFF_PORT)));
    setAccountRowsVisible(auth);
    // The device's port, even 0, is shown and sent as it is.
    m_pServerPortEdt->setValidator(new QIntValidator(0, 65535, m_pServerPortEdt));
}

bool CQNTCfgWgt::checkCfgLoaded()
{
    if (!m_bLoaded)
        basicpage::showMsg(this, tr("Error"), tr("Failed to get ZIV configurations."), CMsgDlg::MsgError);
    for (QLabel *l : qAsConst(m_lstLabels))
        l->setEnabled(m_bLoaded);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pOpenRbtn, m_pCloseRbtn, m_pIdeYesRbtn, m_pIdFalseRbtn,
                                                       m_pServerAddrWgt, m_pServerPortEdt, m_pUseEdt, m_pPswdEdt})
        w->setEnabled(m_bLoaded);
    return m_bLoaded;
}

void CQNTCfgWgt::setAccountRowsVisible(bool visible)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_pUserLbl, m_pUseEdt, m_pPswdLbl, m_pPswdEdt})
        w->setVisible(visible);
}

void CQNTCfgWgt::onAuthentiOpenClicked()
{
    setAccountRowsVisible(true);
}

void CQNTCfgWgt::onAuthentiCloseClicked()
{
    setAccountRowsVisible(false);
}

QByteArray CQNTCfgWgt::getZivCfg()
{
    m_oRecord.setInt32(ORVEX_ZIV_OFF_ENABLE, m_pOpenRbtn->isChecked() ? 1 : 0);
    m_oRecord.setText(ORVEX_ZIV_OFF_SERVER, ORVEX_ZIV_SERVER_LEN, m_pServerAddrWgt->text());
    m_oRecord.setInt32(ORVEX_ZIV_OFF_PORT, m_pServerPortEdt->text().toInt());
    if (m_pIdeYesRbtn->isChecked()) {
        m_oRecord.setInt32(ORVEX_ZIV_OFF_AUTH, 1);
        m_oRecord.setText(ORVEX_ZIV_OFF_USER, ORVEX_ZIV_USER_LEN, m_pUseEdt->text());
        m_oRecord.setText(ORVEX_ZIV_OFF_PASSWORD, ORVEX_ZIV_PASSWORD_LEN, m_pPswdEdt->text());
    } else {
        m_oRecord.setInt32(ORVEX_ZIV_OFF_AUTH, 0);
        m_oRecord.zero(ORVEX_ZIV_OFF_USER, ORVEX_ZIV_USER_LEN + ORVEX_ZIV_PASSWORD_LEN);
    }
    return m_oRecord.bytes();
}

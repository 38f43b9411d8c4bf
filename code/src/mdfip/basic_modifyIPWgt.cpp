/*
 * Builds two touching buttons and a menu with one action, and passes clicks on as signals. The
 * wide button and the menu action each lead to a signal, while the narrow button only opens the
 * menu, placed and sized from the buttons' geometry at that moment.
 */
#include "mdfip/basic_modifyIPWgt.h"

#include "widgets/hoverimgbtn.h"
#include "widgets/vxstylesheet.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

CModifyIPWgt::CModifyIPWgt(QWidget *parent)
    : QWidget(parent)
{
    resize(200, 47);
    auto *layout = new QHBoxLayout(this);
    // No spacing and no margins, so that the two buttons touch and look like one control.
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    m_pModifyBtn = new CHoverImgBtn(this);
    m_pModifyBtn->setObjectName(QStringLiteral("oModifyBtn"));
    m_pModifyBtn->setIcon(QIcon(QStringLiteral(":/images/edit_ip_normal.png")));
    m_pModifyBtn->setImages(QStringLiteral(":/images/edit_ip_hover.png"),
                            QStringLiteral(":/images/edit_ip_normal.png"));
    m_pModifyBtn->setIconSize(QSize(24, 24));
    m_pModifyBtn->setMinimumSize(170, 30);
    m_pModifyBtn->setMaximumHeight(30);
    m_pModifyBtn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // An object has one name, so this replaces the earlier one: style sheet selectors and
    // findChild match BasicBtn.
    m_pModifyBtn->setObjectName(QStringLiteral("BasicBtn"));

    m_pMenuBtn = new QPushButton(this);
    m_pMenuBtn->setObjectName(QStringLiteral("oMenuBtn"));
    m_pMenuBtn->setFlat(true);
    m_pMenuBtn->setStyleSheet(QString());
    m_pMenuBtn->setFixedSize(30, 30);
    m_pMenuBtn->setObjectName(QStringLiteral("oSearchMenuBtn"));

    layout->addWidget(m_pModifyBtn);
    layout->addWidget(m_pMenuBtn);

    // The page's style sheet may restyle the pair; this keeps them flat and joined on their own.
    setStyleSheet(namedStyleSheet(QStringLiteral("modifyIpBar")));

    m_pMenu = new QMenu(this);
    // QMenu does not show its actions' tool tips unless told to.
    m_pMenu->setToolTipsVisible(true);
    m_pMenu->setWindowFlags(m_pMenu->windowFlags() | Qt::NoDropShadowWindowHint);
    m_pImportAct = new QAction(m_pMenu);
    m_pMenu->addAction(m_pImportAct);
    // Must come after both buttons and the action exist, since it writes to all three.
    retranslateUi();

    connect(m_pModifyBtn, &QPushButton::clicked, this, &CModifyIPWgt::sigMdfIPBtnClick);
    connect(m_pImportAct, &QAction::triggered, this, [this](bool) { emit sigImportClick(); });
    connect(m_pMenuBtn, &QPushButton::clicked, this, &CModifyIPWgt::slotMenuBtnClick);
}

CModifyIPWgt::~CModifyIPWgt() = default;

void CModifyIPWgt::retranslateUi()
{
    m_pModifyBtn->setText(tr("Modify Network Parameters"));
    m_pModifyBtn->setToolTip(m_pModifyBtn->text());
    m_pMenuBtn->setText(QString());
    m_pImportAct->setText(tr("Batch Import Modifications"));
}

void CModifyIPWgt::slotMenuBtnClick()
{
    // Measured at each click because the wide button stretches with the layout: widths of 170 and
    // 30 give a menu at least 200 wide.
    m_pMenu->setMinimumWidth(m_pModifyBtn->width() + m_pMenuBtn->width());
    // The wide button's lower left corner on the screen: a button 30 high at (100, 50) puts the
    // menu at (100, 80).
    const QPoint at = m_pModifyBtn->mapToGlobal(QPoint(0, 0)) + QPoint(0, m_pModifyBtn->height());
    m_pMenu->popup(at);
}

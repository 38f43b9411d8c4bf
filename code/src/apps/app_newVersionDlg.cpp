/*
 * Builds a small dialog with an icon, a version line, a read-only text and one close button, and
 * fills it through three setters that the caller uses before showing it. The close button is tied
 * to its slot by object name, not by an explicit connect, which makes the order of the last
 * constructor steps matter.
 */
#include "apps/app_newVersionDlg.h"

#include "widgets/formstyle.h"
#include "widgets/vxstylesheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

CNewVersionDlg::CNewVersionDlg(QWidget *parent)
    : DialogEx(parent)
{
    setObjectName(QStringLiteral("CNewVersionDlg"));
    resize(472, 336);
    setMinimumSize(408, 242);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(10, 46, 10, 0);
    layout->addSpacing(6);
    m_pIconLbl = new QLabel(this);
    m_pIconLbl->setObjectName(QStringLiteral("oIconLbl"));
    m_pIconLbl->setFixedSize(66, 66);
    m_pIconLbl->setScaledContents(true);
    layout->addWidget(m_pIconLbl, 0, Qt::AlignHCenter);
    layout->addSpacing(10);
    auto *versionRow = new QHBoxLayout();
    versionRow->addStretch(1);
    m_pCaptionLbl = new QLabel(this);
    m_pCaptionLbl->setObjectName(QStringLiteral("label"));
    m_pCaptionLbl->setFixedHeight(15);
    m_pVersionNumLbl = new QLabel(this);
    m_pVersionNumLbl->setObjectName(QStringLiteral("oVersionNumLbl"));
    m_pVersionNumLbl->setFixedHeight(15);
    // Qt style sheets do not know the @name@ notation, so the text must pass through
    // styleSheetWithNamedColours before it is set.
    m_pVersionNumLbl->setStyleSheet(styleSheetWithNamedColours(QStringLiteral("color: @appUpgrade@;")));
    versionRow->addWidget(m_pCaptionLbl);
    versionRow->addWidget(m_pVersionNumLbl);
    versionRow->addStretch(1);
    layout->addLayout(versionRow);
    layout->addSpacing(10);
    m_pVersionLogTxt = new QTextEdit(this);
    m_pVersionLogTxt->setObjectName(QStringLiteral("oVersionLogTxt"));
    m_pVersionLogTxt->setReadOnly(true);
    // This affects only what a user could paste or drop; that the notes appear as plain text comes
    // from setPlainText in setVersionLog.
    m_pVersionLogTxt->setAcceptRichText(false);
    layout->addWidget(m_pVersionLogTxt, 1);
    auto *closeFrame = new QFrame(this);
    closeFrame->setObjectName(QStringLiteral("oCloseFrame"));
    closeFrame->setFixedHeight(50);
    closeFrame->setFrameShape(QFrame::StyledPanel);
    closeFrame->setFrameShadow(QFrame::Raised);
    auto *buttons = new QHBoxLayout(closeFrame);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    m_pCloseBtn = new QPushButton(closeFrame);
    m_pCloseBtn->setObjectName(QStringLiteral("oCloseBtn"));
    m_pCloseBtn->setFixedSize(120, 30);
    buttons->addWidget(m_pCloseBtn);
    layout->addWidget(closeFrame);

    m_pCaptionLbl->setText(tr("New Version:"));
    m_pCloseBtn->setText(tr("Close"));
    // Looks for children whose names match slots of the form on_name_signal. The button must exist
    // and still be called oCloseBtn here, or on_oCloseBtn_clicked is never connected.
    QMetaObject::connectSlotsByName(this);
    setWindowTitle(tr("New features"));
    setMaxBtnVisible(false);
    // Renamed after its slot was connected by name; the style sheet addresses it by the new one.
    m_pCloseBtn->setObjectName(QStringLiteral("oDetailBtn"));
    m_pCloseBtn->setToolTip(m_pCloseBtn->text());
    // Applied after the rename, so the look is worked out with the button's final name.
    applyVxFormLook(this);
}

CNewVersionDlg::~CNewVersionDlg() = default;

void CNewVersionDlg::setIcon(const QString &path)
{
    m_pIconLbl->setPixmap(QPixmap(path));
}

void CNewVersionDlg::setVersion(const QString &version)
{
    m_pVersionNumLbl->setText(version);
}

void CNewVersionDlg::setVersionLog(const QString &log)
{
    m_pVersionLogTxt->setPlainText(log);
}

// Reached through the connection by name in the constructor; closing also ends a running exec().
void CNewVersionDlg::on_oCloseBtn_clicked()
{
    close();
}

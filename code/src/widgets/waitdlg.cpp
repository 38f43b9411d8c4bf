#include "widgets/waitdlg.h"

#include "common/common_def.h"
#include "widgets/vxstylesheet.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

CWaitDlg::CWaitDlg(QWidget *parent)
    : QDialog(parent)
{
    if (objectName().isEmpty()) {
        setObjectName(QStringLiteral("CWaitDlg"));
    }
    resize(400, 200);
    setMinimumSize(400, 200);
    setMaximumSize(400, 200);
    setStyleSheet(namedStyleSheet(QStringLiteral("busyOverlay")));
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_pTextLabel = new QLabel(this);
    m_pTextLabel->setObjectName(QStringLiteral("oTextLabel"));
    m_pTextLabel->setMaximumHeight(40);
    m_pTextLabel->setWordWrap(true);
    m_pTextLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_pLayout->addWidget(m_pTextLabel);
    m_pGifLabel = new QLabel(this);
    m_pGifLabel->setObjectName(QStringLiteral("oGifLabel"));
    m_pGifLabel->setAlignment(Qt::AlignCenter);
    m_pLayout->addWidget(m_pGifLabel);
    m_pStopBtn = new QPushButton(tr("Stop"), this);
    // Styled as the busy overlay's Stop button.
    m_pStopBtn->setObjectName(QStringLiteral("btnStopWaitWidget"));
    m_pStopBtn->setFixedSize(100, 30);
    m_pStopBtn->setCursor(Qt::PointingHandCursor);
    m_pStopBtn->hide();
    connect(m_pStopBtn, &QPushButton::clicked, this, &CWaitDlg::sigStop);
    m_pLayout->addWidget(m_pStopBtn, 0, Qt::AlignHCenter);
    setWindowTitle(QString());
    m_pTextLabel->setText(tr("Processing... Please wait."));
    m_pGifLabel->setText(QString());

    // No translucent background: without a compositing manager its clear pixels would be drawn black.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);

    m_pMovie = new QMovie(QStringLiteral(":/gif/loading.gif"), QByteArray(), this);
    m_pGifLabel->setMovie(m_pMovie);
    m_pMovie->start();

    m_pTextLabel->hide();
}

CWaitDlg::~CWaitDlg()
{
    m_pGifLabel->setMovie(nullptr);
}

void CWaitDlg::setWaitText(const QString &text)
{
    m_pTextLabel->setText(text);
    m_pTextLabel->setVisible(!text.isEmpty());
}

QString CWaitDlg::waitText() const
{
    return m_pTextLabel->isHidden() ? QString() : m_pTextLabel->text();
}

void CWaitDlg::setStopVisible(bool visible)
{
    m_pStopBtn->setVisible(visible);
}

bool CWaitDlg::isStopVisible() const
{
    return !m_pStopBtn->isHidden();
}

void CWaitDlg::showEvent(QShowEvent *)
{
    // Deliberately empty: the dialog keeps the place its owner gives it.
}

void CWaitDlg::keyPressEvent(QKeyEvent *event)
{
    // Escape stops the wait where the owner can end it, and never rejects the dialog.
    if (event->key() == Qt::Key_Escape && isStopVisible()) {
        event->accept();
        emit sigStop();
        return;
    }
    event->ignore();
}

void CWaitDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), COLOR_WHITE);
    painter.setPen(COLOR_BORDER_GRAY);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CWaitDlg::closeEvent(QCloseEvent *)
{
    // Inside a running close this does nothing; the event stays accepted and the dialog hides without
    // the dialog base's reject handling, so no finished() is emitted.
    close();
}

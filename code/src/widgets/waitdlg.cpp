#include "widgets/waitdlg.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMovie>
#include <QPainter>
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
    setStyleSheet(QString());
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
    setWindowTitle(QString());
    m_pTextLabel->setText(tr("Processing... Please wait."));
    m_pGifLabel->setText(QString());

    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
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

void CWaitDlg::showEvent(QShowEvent *)
{
    // Deliberately empty: the dialog keeps the place its owner gives it.
}

void CWaitDlg::keyPressEvent(QKeyEvent *event)
{
    event->ignore();
}

void CWaitDlg::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 0));
}

void CWaitDlg::closeEvent(QCloseEvent *)
{
    // Inside a running close this does nothing; the event stays accepted and the dialog hides without
    // the dialog base's reject handling, so no finished() is emitted.
    close();
}

#include "nvr/nvr_livePreviewDlg.h"

#include "device/dev_deviceBean.h"
#include "nvr/dev_videoWidget.h"
#include "widgets/msgdlg.h"

#include <QGridLayout>

#include <utility>

struct CLivePreviewDlg::Form
{
    QGridLayout *gridLayout = nullptr;
    CVideoWidget *oLivePlayWidget = nullptr;

    void setupUi(QDialog *dlg)
    {
        if (dlg->objectName().isEmpty())
            dlg->setObjectName(QStringLiteral("CLivePreviewDlg"));
        dlg->resize(600, 430);
        dlg->setMinimumHeight(420);
        dlg->setMaximumSize(600, 430);

        gridLayout = new QGridLayout(dlg);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));
        gridLayout->setSpacing(0);
        // Room for the dialog base's 30-px title bar along the top edge.
        gridLayout->setContentsMargins(0, 30, 0, 0);

        oLivePlayWidget = new CVideoWidget(dlg);
        oLivePlayWidget->setObjectName(QStringLiteral("oLivePlayWidget"));
        oLivePlayWidget->setMinimumHeight(400);
        oLivePlayWidget->setMaximumSize(600, 400);
        oLivePlayWidget->setStyleSheet(QString());
        gridLayout->addWidget(oLivePlayWidget, 0, 0);

        dlg->setWindowTitle(CLivePreviewDlg::tr("Preview Live Video"));
        QMetaObject::connectSlotsByName(dlg);
    }
};

CLivePreviewDlg::CLivePreviewDlg(QWidget *parent)
    : DialogEx(parent)
    , m_pForm(new Form)
{
    m_pForm->setupUi(this);
    setMaxBtnVisible(false);
    m_pForm->oLivePlayWidget->setPreviewOnly();
    // Queued: the widget's emission has ended before the opener acts on the result.
    connect(
        m_pForm->oLivePlayWidget, &CVideoWidget::sigRealPlayStarted, this,
        [this](bool played) {
            if (!played)
                showOpenFailure();
            if (m_onStarted)
                std::exchange(m_onStarted, nullptr)(played);
        },
        Qt::QueuedConnection);
}

CLivePreviewDlg::~CLivePreviewDlg()
{
    // The video widget is a child of the dialog and goes with it, stopping its stream.
    delete m_pForm;
}

bool CLivePreviewDlg::startRealPlay(CUIDeviceBean &device)
{
    if (device.m_lChannelNum > 1)
        device.m_lChannelId = 1;
    if (m_pForm->oLivePlayWidget->startRealPlay(device) == 0)
        return true;
    showOpenFailure();
    return false;
}

void CLivePreviewDlg::startRealPlay(CUIDeviceBean &device, std::function<void(bool)> done)
{
    if (device.m_lChannelNum > 1)
        device.m_lChannelId = 1;
    m_onStarted = std::move(done);
    m_pForm->oLivePlayWidget->startRealPlayAsync(device);
}

void CLivePreviewDlg::showOpenFailure()
{
    CMsgDlg box(tr("Error"), tr("Failed to open media stream!"), CMsgDlg::MsgError, this);
    // The preview is never shown when its stream fails, so the box would stand where this hidden dialog
    // lies (the corner of the screen); it stands over the window the user is looking at instead.
    if (!isVisible() && parentWidget()) {
        box.adjustSize();
        box.move(parentWidget()->window()->frameGeometry().center() - box.rect().center());
    }
    box.exec();
}

bool CLivePreviewDlg::stopRealPlay()
{
    return m_pForm->oLivePlayWidget->stopRealPlay() == 0;
}

CVideoWidget *CLivePreviewDlg::videoWidget() const
{
    return m_pForm->oLivePlayWidget;
}

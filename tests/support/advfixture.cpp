#include "support/advfixture.h"

#include "device/common_devfunc.h"
#include "support/enginefixture.h"
#include "support/simfleet.h"
#include "widgets/msgdlg.h"

#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QTest>

#include <cstring>

namespace {

QList<CUIDeviceBean> g_loggedIn;
QStringList g_messages;

} // namespace

int32_t int32Of(const QByteArray &record, int offset)
{
    int32_t value = 0;
    if (offset >= 0 && offset + int(sizeof(value)) <= record.size())
        std::memcpy(&value, record.constData() + offset, sizeof(value));
    return value;
}

bool pageLoadsEnded(const CAdvCfgDlg *dlg)
{
    return QTest::qWaitFor([dlg] { return !dlg->isPageLoading(); }, 20000);
}

bool openAdvDialog(CAdvCfgDlg *dlg, const QList<CUIDeviceBean> &devices)
{
    bool answered = false;
    bool prepared = false;
    dlg->initAdvCfg(devices, [&answered, &prepared](bool ok) {
        answered = true;
        prepared = ok;
    });
    return QTest::qWaitFor([&answered] { return answered; }, 20000) && prepared && pageLoadsEnded(dlg);
}

void openAdvPage(CAdvCfgDlg *dlg, AdvPage page)
{
    switch (page) {
    case AdvPageImage:
        dlg->on_oImageBtn_clicked();
        break;
    case AdvPageEncode:
        dlg->on_oEncodeBtn_clicked();
        break;
    case AdvPageOSD:
        dlg->on_oOSDBtn_clicked();
        break;
    case AdvPageAudio:
        dlg->on_oAudioBtn_clicked();
        break;
    case AdvPageMotion:
        dlg->slotMotionBtnClicked();
        break;
    case AdvPageServer:
        dlg->slotServerBtnClicked();
        break;
    default:
        break;
    }
}

bool loadAdvTestFleet()
{
    return loadSimFleet(withShippedRecordSets(testDataFile(QStringLiteral("advfleet.json"))));
}

CUIDeviceBean loggedInAdvDevice(const QString &ip, qint64 type)
{
    CUIDeviceBean bean = simDevice(ip, type);
    bean.m_lpUserID = devLogin(bean);
    if (bean.m_lpUserID) {
        bean.m_nLoginState = 1;
        g_loggedIn.append(bean);
    }
    return bean;
}

void logoutAllAdvDevices()
{
    for (CUIDeviceBean &bean : g_loggedIn)
        devLogout(bean);
    g_loggedIn.clear();
}

CAdvMessages::CAdvMessages()
{
    g_messages.clear();
    CMsgDlg::setExecHook([](CMsgDlg *box) {
        g_messages.append(box->windowTitle() + QStringLiteral(": ") + box->messageLabel()->text());
        return 1;
    });
}

CAdvMessages::~CAdvMessages()
{
    CMsgDlg::setExecHook(nullptr);
}

QStringList CAdvMessages::take()
{
    QStringList out;
    out.swap(g_messages);
    return out;
}

CAdvDlgSpy::CAdvDlgSpy(CAdvCfgDlg *dlg)
    : QObject(dlg)
{
    auto add = [this](const char *name, std::function<void(stAdvEmitted &)> fill) {
        stAdvEmitted e;
        e.signal = QString::fromLatin1(name);
        if (fill)
            fill(e);
        emitted.append(e);
    };
    connect(dlg, &CAdvCfgDlg::sigSetImageCfg, this,
            [add](ULONG kind, const QByteArray &rec, CUIDeviceBean &bean, const QByteArray &caps) {
                add("SetImageCfg", [&](stAdvEmitted &e) {
                    e.kind = kind;
                    e.records = {rec, caps};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetEncodeCfg, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetEncodeCfg", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetEncodeAndMode, this,
            [add](const QByteArray &mode, const QByteArray &streams, CUIDeviceBean &bean) {
                add("SetEncodeAndMode", [&](stAdvEmitted &e) {
                    e.records = {mode, streams};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetOSDCfg, this, [add](ULONG kind, const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetOSDCfg", [&](stAdvEmitted &e) {
            e.kind = kind;
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetOSDCopyCfg, this,
            [add](const QByteArray &content, const QByteArray &style, CUIDeviceBean &bean) {
                add("SetOSDCopyCfg", [&](stAdvEmitted &e) {
                    e.records = {content, style};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetOSDPicCfg, this, [add](QString path, CUIDeviceBean &bean) {
        add("SetOSDPicCfg", [&](stAdvEmitted &e) {
            e.records = {path.toUtf8()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetAudioCfg, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetAudioCfg", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetNVRMotionCfg, this,
            [add](const QByteArray &grid, const QByteArray &plan, const QByteArray &link, CUIDeviceBean &bean) {
                add("SetNVRMotionCfg", [&](stAdvEmitted &e) {
                    e.records = {grid, plan, link};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetIPCMotionCfg, this,
            [add](const QByteArray &mode, const QByteArray &area, const QByteArray &grid, const QByteArray &interval,
                  const QByteArray &plan, CUIDeviceBean &bean) {
                add("SetIPCMotionCfg", [&](stAdvEmitted &e) {
                    e.records = {mode, area, grid, interval, plan};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetSceneCfg, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetSceneCfg", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetEncodeCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetEncodeCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetEncodeAndModeShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetEncodeAndModeShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetAudioCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetAudioCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetOSDCfgShown, this,
            [add](quint32 kind, const CDevShownFields &shown, CUIDeviceBean &bean) {
                add("SetOSDCfgShown", [&](stAdvEmitted &e) {
                    e.kind = kind;
                    e.records = {shown.record()};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetOSDCopyShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetOSDCopyShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetNVRMotionCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetNVRMotionCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetIPCMotionCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetIPCMotionCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetSceneCfgShown, this, [add](const CDevShownFields &shown, CUIDeviceBean &bean) {
        add("SetSceneCfgShown", [&](stAdvEmitted &e) {
            e.records = {shown.record()};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetImageCfgShown, this,
            [add](quint32 kind, const CDevShownFields &shown, CUIDeviceBean &bean, const QByteArray &caps) {
                add("SetImageCfgShown", [&](stAdvEmitted &e) {
                    e.kind = kind;
                    e.records = {shown.record(), caps};
                    e.bean = bean;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigSetServerCfg, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetServerCfg", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigSetCaptureMode, this, [add](const QByteArray &rec, CUIDeviceBean &bean) {
        add("SetCaptureMode", [&](stAdvEmitted &e) {
            e.records = {rec};
            e.bean = bean;
        });
    });
    connect(dlg, &CAdvCfgDlg::sigChnCopyCfg, this,
            [add](QList<CUIDeviceBean> &targets, const QMap<ULONG, QByteArray> &params,
                  const QMap<ULONG, QByteArray> &caps) {
                add("ChnCopyCfg", [&](stAdvEmitted &e) {
                    e.targets = targets;
                    e.params = params;
                    e.caps = caps;
                });
            });
    connect(dlg, &CAdvCfgDlg::sigMotionMode, this,
            [add](const QByteArray &mode) { add("MotionMode", [&](stAdvEmitted &e) { e.records = {mode}; }); });
    connect(dlg, &CAdvCfgDlg::sigCfgChnTotalNum, this,
            [add](int total) { add("CfgChnTotalNum", [&](stAdvEmitted &e) { e.total = total; }); });
    connect(dlg, &CAdvCfgDlg::sigStartBatchCfg, this, [add]() { add("StartBatchCfg", nullptr); });
    connect(dlg, &CAdvCfgDlg::sigCloseWindow, this, [add]() { add("CloseWindow", nullptr); });
    connect(dlg, &CAdvCfgDlg::sigFinishedResult, this, [add](CUIDeviceBean &bean, bool result) {
        add("FinishedResult", [&](stAdvEmitted &e) {
            e.bean = bean;
            e.result = result;
        });
    });
}

QStringList CAdvDlgSpy::names() const
{
    QStringList out;
    for (const stAdvEmitted &e : emitted)
        out << e.signal;
    return out;
}

stAdvEmitted CAdvDlgSpy::last(const QString &signal) const
{
    for (int i = emitted.size() - 1; i >= 0; --i) {
        if (emitted.at(i).signal == signal)
            return emitted.at(i);
    }
    return stAdvEmitted();
}
